// The small inputs the windows build again and again, made once: a box that takes digits (and a
// point) only, an editable text box with offered items, a read-only box for a chosen value, a
// note box of several lines.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace jx::kit {

enum class Digits {
  Whole,     // digits only (counts, page numbers, points)
  Decimal,   // digits and "." while typing (amounts; checked as numbers on saving)
  OnePoint,  // digits with at most one "." (a fraction typed as stored)
};

// Makes `box` refuse every other key as it is typed.
void takeOnly(QLineEdit* box, Digits digits);
// Makes `box` an amount box: digits with one point and at most four decimals as typed, other
// keys dropped; a text beyond the range of amounts (more than fourteen whole digits, typed or
// pasted) is refused where it is typed, the operator told ("金额超出范围，整数部分最多14位")
// over the box's window, and the box keeps what it held: nothing is computed from an amount
// the system cannot hold.
void takeAmount(QLineEdit* box);
QLineEdit* numberBox(QWidget* parent, const QString& text = {}, Digits digits = Digits::Decimal);
QComboBox* textBox(QWidget* parent, const QStringList& items = {});  // editable; the first item shown
QLineEdit* readOnlyBox(QWidget* parent);
// Shows a value read from a record in `box` from its beginning: setText leaves the cursor, and
// with it the view of a text longer than the box, at the end (an address would show its
// house number, not its city). For an editable combo box, its line.
void showValue(QLineEdit* box, const QString& value);
void showFromStart(QComboBox* box);
// A multi-line box that a layout short of room squeezes no lower than `lines` lines of its font,
// whatever least height the style sheet gives inputs (one line's).
QPlainTextEdit* noteBox(QWidget* parent, int lines = 3);

}  // namespace jx::kit
