// The row at the foot of a document dialog: an option at the left (the print check box, or
// nothing), the buttons at the right.
#pragma once

#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace jx::kit {

QHBoxLayout* buttonRow(QWidget* left, std::initializer_list<QWidget*> right);

}  // namespace jx::kit
