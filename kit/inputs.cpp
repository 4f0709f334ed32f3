// See inputs.h.
#include "kit/inputs.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QtMath>

namespace jx::kit {

namespace {

// The style sheet gives every input the least height of one line when it polishes the box,
// overriding any set before; the box sets its own again after each polish and font change.
class NoteBox final : public QPlainTextEdit {
 public:
  NoteBox(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {}

 protected:
  bool event(QEvent* e) override {
    const bool done = QPlainTextEdit::event(e);
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) {
      const QMargins m = contentsMargins();
      setMinimumHeight(qCeil(lines_ * fontMetrics().lineSpacing() + 2 * document()->documentMargin()) + m.top() +
                       m.bottom());
    }
    return done;
  }

 private:
  int lines_;
};

}  // namespace

void takeOnly(QLineEdit* box, Digits digits) {
  static const QRegularExpression whole(QStringLiteral("[0-9]*")), decimal(QStringLiteral("[0-9.]*")),
      onePoint(QStringLiteral("[0-9]*\\.?[0-9]*"));
  const QRegularExpression& re = digits == Digits::Whole ? whole : digits == Digits::Decimal ? decimal : onePoint;
  box->setValidator(new QRegularExpressionValidator(re, box));
}

QLineEdit* numberBox(QWidget* parent, const QString& text, Digits digits) {
  auto* box = new QLineEdit(text, parent);
  takeOnly(box, digits);
  return box;
}

QComboBox* textBox(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItems(items);
  return box;
}

QLineEdit* readOnlyBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  return box;
}

void showValue(QLineEdit* box, const QString& value) {
  box->setText(value);
  box->setCursorPosition(0);
}

void showFromStart(QComboBox* box) {
  if (QLineEdit* line = box->lineEdit()) line->setCursorPosition(0);
}

QPlainTextEdit* noteBox(QWidget* parent, int lines) { return new NoteBox(lines, parent); }

}  // namespace jx::kit
