// See inputs.h.
#include "kit/inputs.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextDocument>
#include <QtMath>

#include "common/money.h"
#include "kit/texts.h"
#include "platform/ui/services.h"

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

// What an amount box last held within the range, given back when a typed text leaves it.
class AmountGuard final : public QObject {
 public:
  explicit AmountGuard(QLineEdit* box) : QObject(box), box_(box), held_(box->text()) {
    // textEdited comes before textChanged: the box holds its last amount again before anyone
    // reads the refused text.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& typed) {
      if (holdable(typed)) return;
      box_->setText(held_);
      jx::ui::warning(box_, kHello, QStringLiteral("金额超出范围，整数部分最多14位"));
    });
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
      if (holdable(text)) held_ = text;
    });
  }

 private:
  // Empty, or an amount within the range (a point typed last, or alone, on its way to one).
  static bool holdable(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t.isEmpty() || jx::Money::parse(t.toStdString()).has_value();
  }
  QLineEdit* box_;
  QString held_;
};

}  // namespace

void takeAmount(QLineEdit* box) {
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]{0,4}")), box));
  new AmountGuard(box);
}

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
