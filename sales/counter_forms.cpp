// See counter_forms.h.
#include "sales/counter_forms.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/window_registry.h"
#include "staff/public/company_chooser.h"
#include "stock/public/supplier_chooser.h"

namespace jx::sales {

QLineEdit* amountBox(QWidget* parent) {
  // The text starts at "0". The validator, owned by the box, accepts only digits and dots and also
  // accepts the empty text.
  auto* e = new QLineEdit(QStringLiteral("0"), parent);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
  return e;
}


namespace {

// Handles Enter for the widgets of one window; it is parented to that window and is deleted with
// it.
class EnterFilter : public QObject {
 public:
  EnterFilter(QWidget* window, std::map<QWidget*, std::function<void()>> own)
      : QObject(window), window_(window), own_(std::move(own)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only widgets whose top-level window is the given one are handled; keys in other windows pass
    // through.
    if (!w || w->window() != window_) return false;
    if (auto it = own_.find(w); it != own_.end()) {
      it->second();
      return true;
    }
    // Walks the focus chain to the next enabled, visible widget that takes Tab focus, and stops if
    // the chain comes back to w; Enter is consumed even when no such widget is found.
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
      if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    return true;
  }

 private:
  QWidget* window_;
  std::map<QWidget*, std::function<void()>> own_;
};

}  // namespace

void enterMovesFocus(QWidget* window, std::map<QWidget*, std::function<void()>> own) {
  auto* filter = new EnterFilter(window, std::move(own));
  // The filter goes only on the children that exist now, so widgets added later get no Enter
  // handling.
  for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(filter);
}

bool chooseAccount(jx::kit::ClientContext& ctx, QWidget* parent, Account kind) {
  // Both fields are cleared before any chooser opens, so values from an earlier choice are not
  // left in them.
  ctx.fields().ShuJuID.clear();
  ctx.fields().LinShi.clear();
  switch (kind) {
    case Account::Company:
      return jx::staff::openCompanyChooser(ctx, parent);
    case Account::Operator:
      // The operator chooser is looked up by name, and with none registered the choice returns
      // false.
      if (const auto open = jx::kit::registeredChooser(QStringLiteral("操作员工选择"))) return open(ctx, parent);
      return false;
    case Account::Supplier:
      return jx::stock::chooseSupplier(ctx, parent);
  }
  return false;
}

}  // namespace jx::sales
