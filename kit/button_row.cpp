#include "kit/button_row.h"

#include <QHBoxLayout>
#include <QWidget>

namespace jx::kit {

QHBoxLayout* buttonRow(QWidget* left, std::initializer_list<QWidget*> right) {
  auto* row = new QHBoxLayout;
  if (left) row->addWidget(left);
  row->addStretch();
  for (QWidget* w : right) row->addWidget(w);
  return row;
}

}  // namespace jx::kit
