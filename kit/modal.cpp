// See modal.h.
#include "kit/modal.h"

#include <QDialog>
#include <QPointer>

namespace jx::kit {

int execModal(QDialog* dialog, const std::function<void(int)>& read) {
  QPointer<QDialog> guard(dialog);
  // Kept alive until `read` has run: the kit deletes it below, not the close.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = dialog->exec();
  if (!guard) return QDialog::Rejected;
  if (read) read(result);
  delete guard.data();
  return result;
}

}  // namespace jx::kit
