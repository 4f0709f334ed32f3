#include "kit/colour_box.h"

#include <QColorDialog>

#include "kit/modal.h"

namespace jx::kit {

ColourBox::ColourBox(const QColor& colour, QWidget* parent) : QPushButton(parent) {
  setFixedWidth(60);
  setColour(colour);
  connect(this, &QPushButton::clicked, this, &ColourBox::pick);
}

void ColourBox::setColour(const QColor& colour) {
  colour_ = colour;
  // The box alone: a bare rule would paint every widget under it in the colour too.
  setStyleSheet(QStringLiteral("jx--kit--ColourBox{background:%1}").arg(colour.name()));
}

void ColourBox::pick() {
  // Over the box's window, not a child of the box: it keeps the program's own look.
  auto* dialog = new QColorDialog(colour_, window());
  QColor chosen;
  execModal(dialog, [&](int result) {
    if (result == QDialog::Accepted) chosen = dialog->selectedColor();
  });
  if (!chosen.isValid() || chosen == colour_) return;
  setColour(chosen);
  emit colourChanged(chosen);
}

}  // namespace jx::kit
