#include "kit/button_row.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/window_setup.h"

namespace jx::kit {

QPushButton* commandButton(const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setAutoDefault(false);
  return b;
}

QHBoxLayout* buttonRow(QWidget* left, std::initializer_list<QWidget*> right) {
  auto* row = new QHBoxLayout;
  if (left) row->addWidget(left);
  row->addStretch();
  for (QWidget* w : right) row->addWidget(w);
  return row;
}

namespace {

class EnterPresses : public QObject {
 public:
  EnterPresses(QObject* owner, std::function<void()> press, std::function<bool()> when)
      : QObject(owner), press_(std::move(press)), when_(std::move(when)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & Qt::ShiftModifier))
      return QObject::eventFilter(watched, event);
    if (when_ && !when_()) return QObject::eventFilter(watched, event);
    press_();
    return true;
  }

 private:
  std::function<void()> press_;
  std::function<bool()> when_;
};

// An editable combo box takes the keys itself and hands them to its line edit directly, past
// any filter there: Enter is caught at the box as well as at its line edit.
void catchEnter(QWidget* input, std::function<void()> press, std::function<bool()> when) {
  auto* combo = qobject_cast<QComboBox*>(input);
  if (!combo) combo = qobject_cast<QComboBox*>(input->parentWidget());
  QList<QWidget*> at{input};
  if (combo) at = QList<QWidget*>{combo, combo->lineEdit()};
  auto* filter = new EnterPresses(input, std::move(press), std::move(when));
  for (QWidget* w : at) {
    if (!w) continue;
    jx::ui::keepEnter(w);  // not taken for Tab by the window's Enter handling
    w->installEventFilter(filter);
  }
}

}  // namespace

void enterPresses(QWidget* input, QAbstractButton* button, std::function<bool()> when) {
  catchEnter(
      input,
      [b = QPointer<QAbstractButton>(button)] {
        if (b && b->isVisible() && b->isEnabled()) b->click();
      },
      std::move(when));
}

void enterRuns(QWidget* input, std::function<void()> run) { catchEnter(input, std::move(run), {}); }

}  // namespace jx::kit
