// The input grid of a record dialog: captions and their inputs two (or more) pairs a row, a wide
// input over a whole row, a group across the grid. A dialog lists its cells in reading order instead of
// placing every caption and input by row and column.
#pragma once

#include <QHBoxLayout>  // withButton's row goes straight into an InputCell
#include <QString>
#include <Qt>

#include <vector>

class QAbstractButton;
class QGridLayout;
class QLayout;
class QWidget;

namespace jx::kit {

struct InputCell {
  QString caption;
  QWidget* widget = nullptr;
  QLayout* layout = nullptr;
  bool wideCell = false;    // the input spans the rest of its row
  bool acrossCell = false;  // no caption: the input spans every column
  bool markedCell = false;  // the caption in the colour of a required input

  InputCell(QString c, QWidget* w) : caption(std::move(c)), widget(w) {}
  InputCell(QString c, QLayout* l) : caption(std::move(c)), layout(l) {}
  InputCell wide() const { auto r = *this; r.wideCell = true; return r; }
  InputCell marked() const { auto r = *this; r.markedCell = true; return r; }
  // An empty half row (the cell pair at the left stays blank).
  static InputCell gap() { return InputCell(QString(), static_cast<QWidget*>(nullptr)); }
  static InputCell across(QWidget* w) { auto r = InputCell(QString(), w); r.acrossCell = true; return r; }
  static InputCell across(QLayout* l) { auto r = InputCell(QString(), l); r.acrossCell = true; return r; }
};

// Lays `cells` out in a new grid on `parent`, `pairs` caption/input pairs a row, captions made as
// its children; the input columns are at least `inputWidth` wide. A caption beside a memo stands
// at its top; a cell without a caption puts its input in the caption's column too.
QGridLayout* inputGrid(QWidget* parent, const std::vector<InputCell>& cells, int inputWidth, int pairs = 2);

// A box and the "…" button that fills it, side by side; the box takes the width.
QHBoxLayout* withButton(QWidget* box, QAbstractButton* button, int spacing = -1);

}  // namespace jx::kit
