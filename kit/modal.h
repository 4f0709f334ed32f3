// The one way a window opens a picker or a dialog: the kit shows it modally and owns it from
// then on. A dialog made on the stack and deleting itself on close (WA_DeleteOnClose) frees
// memory it never allocated; here the caller makes the dialog with new, sets it up, hands it
// over, and the kit deletes it once exec() has returned, whether or not it deletes itself. The
// kit's own dialogs (TreePicker, ChooserDialog, DetailsDialog and the windows built on them)
// have no public destructor, so writing one on the stack does not compile.
#pragma once

#include <functional>

class QDialog;

namespace jx::kit {

// Shows `dialog` modally and deletes it before returning; answers its exec() result, or
// QDialog::Rejected when something else deleted it meanwhile (its parent window closing).
// `dialog` must come from new and is not the caller's after the call. `read`, when given, runs
// after exec() with the result while the dialog still exists: the one place to read what the
// operator left in the dialog's own widgets (most pickers answer through ShuJuID/LinShi).
int execModal(QDialog* dialog, const std::function<void(int result)>& read = {});

}  // namespace jx::kit
