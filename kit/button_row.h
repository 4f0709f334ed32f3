// The row at the foot of a document dialog: an option at the left (the print check box, or
// nothing), the buttons at the right; and Enter in a dialog's input pressing its button.
#pragma once

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

namespace jx::kit {

// A dialog's command button that Enter in an input never presses on its own (not auto-default):
// Enter belongs to the input, or to the button enterPresses names.
QPushButton* commandButton(const QString& caption, QWidget* parent);

QHBoxLayout* buttonRow(QWidget* left, std::initializer_list<QWidget*> right);

// Enter in `input` (a memo, a line edit) clicks `button` while the button is shown and enabled,
// instead of breaking the line (Shift+Enter still breaks a memo's). Both must live as long as
// each other. With `when`, only while it answers true; otherwise Enter is the input's own.
// An editable combo box (or its line edit) counts as one input.
void enterPresses(QWidget* input, QAbstractButton* button, std::function<bool()> when = {});
// Enter in `input` runs `run`, whatever state a button of the same action is in (the call
// records' note asks and reports even with no call chosen, where the button is off).
void enterRuns(QWidget* input, std::function<void()> run);

}  // namespace jx::kit
