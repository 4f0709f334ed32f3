// See required_inputs.h.
#include "kit/dialogs/required_inputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <algorithm>

#include "platform/ui/services.h"
#include "kit/texts.h"

namespace jx::kit {
namespace {

// A QPointer makes the focus step do nothing once the widget is destroyed, instead of touching a
// deleted object.
std::function<void()> focusOn(QWidget* w) {
  return [w = QPointer<QWidget>(w)] {
    if (w) w->setFocus();
  };
}

}  // namespace

Required required(QLineEdit* box, const QString& warning, QWidget* focus, bool trimmed) {
  // The box is read when checkRequired runs, so the row tests the text as it is at save time, not
  // when the row was made.
  return {[box] { return box->text(); }, warning, focusOn(focus ? focus : box), trimmed};
}

Required required(QComboBox* box, const QString& warning, QWidget* focus, bool trimmed) {
  return {[box] { return box->currentText(); }, warning, focusOn(focus ? focus : box), trimmed};
}

// No trimmed argument here, so Required's default applies and blanks alone count as empty.
Required required(QPlainTextEdit* box, const QString& warning, QWidget* focus) {
  return {[box] { return box->toPlainText(); }, warning, focusOn(focus ? focus : box)};
}

// Only an exact "0" after trimming counts as no amount: " 0 " is refused, while "0.0" and "00"
// pass.
Required requiredAmount(QLineEdit* box, const QString& warning) {
  return {[box] {
            const QString t = box->text().trimmed();
            return t == QStringLiteral("0") ? QString() : t;
          },
          warning, focusOn(box)};
}

Required required(std::function<QString()> value, const QString& warning, std::function<void()> then) {
  return {std::move(value), warning, std::move(then)};
}

// Rows are tested in the given order, and the first empty one stops the check, so later rows are
// not reached. A row without a text reader always counts as empty, and an empty list passes.
bool checkRequired(QWidget* parent, const std::vector<Required>& rows) {
  for (const Required& r : rows) {
    if (!r.empty(r.text ? r.text() : QString())) continue;
    jx::ui::warning(parent, kHello, r.warning);
    if (r.then) r.then();
    return false;
  }
  return true;
}

bool checkSearchText(QWidget* parent, QLineEdit* box, const QString& refusedCharacters) {
  // Goes through checkRequired, so a box holding only blanks counts as nothing typed.
  if (!checkRequired(parent, {required(box, QStringLiteral("请输入查询信息"))})) return false;
  const QString typed = box->text().trimmed();
  // The trimmed text is tested; with the default set, "a-b" is refused for its "-".
  if (std::none_of(typed.begin(), typed.end(), [&](QChar c) { return refusedCharacters.contains(c); })) return true;
  jx::ui::warning(parent, QStringLiteral("警告"), QStringLiteral("输入有非法字符"));
  box->setFocus();
  return false;
}

bool refused(QWidget* parent, const QString& refusal) {
  if (refusal.isEmpty()) return false;
  jx::ui::warning(parent, kHello, refusal);
  return true;
}

}  // namespace jx::kit
