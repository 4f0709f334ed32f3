// The row at the foot of a document dialog: an option at the left (the print check box, or
// nothing), the buttons at the right; and Enter in a dialog's input pressing its button.
#pragma once

#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QWidget;

namespace jx::kit {

QHBoxLayout* buttonRow(QWidget* left, std::initializer_list<QWidget*> right);

// Enter in `input` (a memo, a line edit) clicks `button` while the button is shown and enabled,
// instead of breaking the line (Shift+Enter still breaks a memo's). Both must live as long as
// each other.
void enterPresses(QWidget* input, QAbstractButton* button);

}  // namespace jx::kit
