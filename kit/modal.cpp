// See modal.h.
#include "kit/modal.h"

#include <QDialog>
#include <QPointer>

#include "platform/ui/window_setup.h"

namespace jx::kit {

int execModal(QDialog* dialog, const std::function<void(int)>& read) {
  QPointer<QDialog> guard(dialog);
  // Kept alive until `read` has run: the kit deletes it below, not the close.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  jx::ui::centreWhenShown(dialog);
  const int result = dialog->exec();
  if (!guard) return QDialog::Rejected;
  if (read) read(result);
  delete guard.data();
  return result;
}

}  // namespace jx::kit
