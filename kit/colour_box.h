// A legend's colour box: a button painted in its colour; a click opens the colour picker and
// a colour chosen there paints the box and is announced (the list repaints its rows). The
// choice lasts while the window is open.
#pragma once

#include <QColor>
#include <QPushButton>

namespace jx::kit {

class ColourBox : public QPushButton {
  Q_OBJECT

 public:
  ColourBox(const QColor& colour, QWidget* parent = nullptr);
  QColor colour() const { return colour_; }
  void setColour(const QColor& colour);

 signals:
  void colourChanged(const QColor& colour);

 private:
  void pick();

  QColor colour_;
};

}  // namespace jx::kit
