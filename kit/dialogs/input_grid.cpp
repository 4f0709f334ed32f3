// See input_grid.h.
#include "kit/dialogs/input_grid.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace jx::kit {

// Walks the cells with a cursor of row and pair, each pair taking two grid columns, caption then
// input. With pairs = 2 the grid has columns 0..3, and a plain cell at pair 1 lands in columns 2
// and 3, after which the next cell starts a new row.
QGridLayout* inputGrid(QWidget* parent, const std::vector<InputCell>& cells, int inputWidth, int pairs) {
  auto* grid = new QGridLayout(parent);
  const int columns = pairs * 2;
  int row = 0, pair = 0;  // the next free place: its row and its pair in the row
  const auto place = [grid](const InputCell& c, int r, int column, int span) {
    if (c.widget) grid->addWidget(c.widget, r, column, 1, span);
    else if (c.layout) grid->addLayout(c.layout, r, column, 1, span);
  };
  for (const InputCell& c : cells) {
    // A wide or across cell must begin its own row, so a half-filled row is closed first and its
    // right pair stays empty.
    if ((c.wideCell || c.acrossCell) && pair > 0) ++row, pair = 0;
    const int column = pair * 2;
    if (c.acrossCell) {
      place(c, row, 0, columns);
    } else if (c.caption.isEmpty()) {
      // A gap cell has neither widget nor layout, so place adds nothing and that half row stays
      // blank.
      place(c, row, column, c.wideCell ? columns - column : 2);
    } else {
      auto* label = new QLabel(c.caption, parent);
      if (c.markedCell) label->setStyleSheet(QStringLiteral("color: #c00000;"));
      const bool memo = qobject_cast<QPlainTextEdit*>(c.widget) != nullptr;
      grid->addWidget(label, row, column, memo ? Qt::AlignTop : Qt::Alignment());
      // A wide input at pair 0 with two pairs spans columns − 0 − 1 = 3 columns, from 1 to 3.
      place(c, row, column + 1, c.wideCell ? columns - column - 1 : 1);
    }
    if (c.wideCell || c.acrossCell || ++pair == pairs) ++row, pair = 0;
  }
  // Only the odd columns, which hold the inputs, get the least width; caption columns size to
  // their text.
  for (int column = 1; column < columns; column += 2) grid->setColumnMinimumWidth(column, inputWidth);
  return grid;
}

QHBoxLayout* withButton(QWidget* box, QAbstractButton* button, int spacing) {
  auto* row = new QHBoxLayout;
  // A negative spacing keeps the layout's default spacing.
  if (spacing >= 0) row->setSpacing(spacing);
  row->addWidget(box, 1);
  row->addWidget(button);
  return row;
}

}  // namespace jx::kit
