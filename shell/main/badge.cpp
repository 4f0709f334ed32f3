// Draws the badge on a 96-unit square scaled to the size asked for.
#include "shell/main/badge.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QPixmap programBadge(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // All drawing below uses 96-unit coordinates. Scaling by size/96 draws, for example, a size of
  // 32 at one third.
  p.scale(size / 96.0, size / 96.0);
  QLinearGradient g(0, 0, 96, 96);
  g.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  g.setColorAt(1, QColor(0x1f, 0x4e, 0x8c));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
  QPainterPath star;
  // Ten points alternate between radius 36 and radius 15, 36° apart, starting at -90° (straight
  // up). This makes a five-pointed star.
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2) ? 15 : 36;
    const double a = (i * 36 - 90) * M_PI / 180.0;
    const QPointF pt(48 + r * std::cos(a), 51 + r * std::sin(a));
    i ? star.lineTo(pt) : star.moveTo(pt);
  }
  star.closeSubpath();
  p.setBrush(QColor(0xff, 0xd7, 0x4a));
  p.drawPath(star);
  return pm;
}
