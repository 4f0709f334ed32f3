#include "kit/button_row.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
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
  EnterPresses(QWidget* input, QAbstractButton* button, std::function<bool()> when)
      : QObject(input), button_(button), when_(std::move(when)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & Qt::ShiftModifier))
      return QObject::eventFilter(watched, event);
    if (when_ && !when_()) return QObject::eventFilter(watched, event);
    if (button_ && button_->isVisible() && button_->isEnabled()) button_->click();
    return true;
  }

 private:
  QPointer<QAbstractButton> button_;
  std::function<bool()> when_;
};

}  // namespace

void enterPresses(QWidget* input, QAbstractButton* button, std::function<bool()> when) {
  jx::ui::keepEnter(input);  // not taken for Tab by the window's Enter handling
  input->installEventFilter(new EnterPresses(input, button, std::move(when)));
}

}  // namespace jx::kit
