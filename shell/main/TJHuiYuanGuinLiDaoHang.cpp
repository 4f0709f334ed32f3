// The navigation page: painted pictures on a chart with lanes and arrows.
#include "shell/main/TJHuiYuanGuinLiDaoHang.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>

#include <cmath>

#include "shell/main/menu_commands.h"

namespace {

// Side of each drawn picture in logical pixels. The arrow gap (kTile/2 + 6 = 48), the icon size
// and the vertical placement of each button all derive from it.
constexpr int kTile = 84;                      // picture size
// Wider and taller than kTile so the label fits under the icon (ToolButtonTextUnderIcon).
constexpr QSize kButton{112, 118};             // picture with its label

// Centres of the pictures on the chart.
const QPoint kQuick(100, 100), kSale(290, 100), kSuspend(480, 100), kReturn(660, 100);
// All centres are chart coordinates inside kChartSize (760x510). kCount and kWarn form a third row
// at y 430, which the lower lane covers.
const QPoint kStockIn(100, 300), kStock(290, 300), kTransfer(480, 300), kCount(480, 430), kWarn(100, 430);

// Draws at the application's device pixel ratio so the icon stays sharp on high-density screens,
// using 1.0 when no application object exists. It paints three layers: a shadow disc shifted 3 px
// right and 5 px down, the gradient disc (lighter at the top-left), and a translucent highlight,
// with the glyph centred on the disc.
QPixmap tile(const QString& glyph, const QColor& colour) {
  const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(kTile, kTile) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, kTile, kTile);
  g.setColorAt(0, colour.lighter(135));
  g.setColorAt(1, colour);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawEllipse(QRectF(6, 8, kTile - 10, kTile - 10));
  p.setBrush(g);
  p.drawEllipse(QRectF(3, 3, kTile - 10, kTile - 10));
  p.setBrush(QColor(255, 255, 255, 60));
  // The highlight is 84 - 34 = 50 px wide and 74 / 2.5 = 29.6 px tall, lying in the upper part of
  // the 74 px disc.
  p.drawEllipse(QRectF(14, 8, kTile - 34, (kTile - 10) / 2.5));
  QFont f = QApplication::font();
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(3, 3, kTile - 10, kTile - 10), Qt::AlignCenter, glyph);
  return pm;
}

// Its size is fixed so margins() can centre it from the page size alone.
class Chart final : public QWidget {
 public:
  explicit Chart(QWidget* parent) : QWidget(parent) {
    setObjectName("chart");
    setFixedSize(TJHuiYuanGuinLiDaoHang::kChartSize);
  }

 protected:
  // The lanes are painted first so the arrows lie on top of them. The picture buttons are child
  // widgets, so they draw over both.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // This lane spans y 16..206 around the top row (y 100). The next spans y 224..504 around rows
    // 300 and 430.
    lane(p, QRectF(8, 16, width() - 16, 190), QStringLiteral("消费收银"), QColor(0x2f, 0x6f, 0xc0));
    lane(p, QRectF(8, 224, width() - 16, 280), QStringLiteral("库存管理"), QColor(0x16, 0xa0, 0x85));
    const QColor ink(0x5d, 0x6d, 0x7e);
    arrow(p, kStockIn, kStock, ink);
    arrow(p, kStock, kTransfer, ink);
    arrow(p, kStock, kCount, ink);
    arrow(p, kStock, kWarn, ink);
    // Worked example: from kStock (290,300) straight up to kSale (290,100), u = (0,-1) and e = 100
    // + 48 + 34 = y 182. The kSale button ends at y 54 + 118 = 172, so the tip stops 10 px below
    // it.
    arrow(p, kStock, kSale, ink, false, 34);  // ends below the label
    arrow(p, kSale, kSuspend, ink);
    arrow(p, kSuspend, kReturn, ink);
    arrow(p, kQuick, kSale, ink, true);
  }

 private:
  // The fill uses alpha 18 of the lane colour and the dashed border alpha 90. The title sits
  // inside the rounded rectangle, inset 12 px left and 6 px down.
  static void lane(QPainter& p, const QRectF& r, const QString& title, const QColor& c) {
    QColor fill = c;
    fill.setAlpha(18);
    p.setPen(QPen(QColor(c.red(), c.green(), c.blue(), 90), 1.5, Qt::DashLine));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    QFont f = QApplication::font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r.adjusted(12, 6, 0, 0), Qt::AlignLeft | Qt::AlignTop, title);
  }

  // From the edge of one picture to the edge of the other.
  static void arrow(QPainter& p, QPoint from, QPoint to, const QColor& c, bool dashed = false, int extraEnd = 0) {
    const QPointF a(from), b(to);
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    // Coincident points would divide by zero when forming the unit vector, so nothing is drawn.
    if (len < 1) return;
    const QPointF u = d / len;
    const double gap = kTile / 2.0 + 6;
    // Worked example: kStockIn (100,300) to kStock (290,300) gives len 190, s = (148,300) and e =
    // (242,300).
    const QPointF s = a + u * gap, e = b - u * (gap + extraEnd);
    p.setPen(QPen(c, 2.5, dashed ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap));
    // The shaft stops 8 px before the tip so its round cap stays inside the 12 px long, 12 px wide
    // head.
    p.drawLine(s, e - u * 8);
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(e);
    head.lineTo(e - u * 12 + n * 6);
    head.lineTo(e - u * 12 - n * 6);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
  }
};

}  // namespace

TJHuiYuanGuinLiDaoHang::TJHuiYuanGuinLiDaoHang(QWidget* parent) : QWidget(parent) {
  setObjectName("TJHuiYuanGuinLiDaoHang");
  Panel_Top = new QWidget(this);
  Panel_Left = new QWidget(this);
  chart = new Chart(this);

  // Each row fully describes one picture: where to store its button pointer, object name, label,
  // glyph, centre, colour and click slot.
  const struct {
    QToolButton** button;
    const char* name;
    const char* label;
    const char* glyph;
    QPoint centre;
    QColor colour;
    void (TJHuiYuanGuinLiDaoHang::*click)();
  } pictures[] = {
      {&Image7, "Image7", "快速消费", "快", kQuick, QColor(0xe6, 0x7e, 0x22), &TJHuiYuanGuinLiDaoHang::Image7Click},
      {&Image13, "Image13", "销售退货", "退", kReturn, QColor(0xc0, 0x39, 0x2b), &TJHuiYuanGuinLiDaoHang::Image13Click},
      {&Image1, "Image1", "商品消费", "售", kSale, QColor(0x2f, 0x6f, 0xc0), &TJHuiYuanGuinLiDaoHang::Image1Click},
      {&Image3, "Image3", "消费挂单", "挂", kSuspend, QColor(0x8e, 0x44, 0xad), &TJHuiYuanGuinLiDaoHang::Image3Click},
      {&Image4, "Image4", "商品库存", "库", kStock, QColor(0x16, 0xa0, 0x85), &TJHuiYuanGuinLiDaoHang::Image4Click},
      {&Image26, "Image26", "产品调拨", "调", kTransfer, QColor(0x27, 0xae, 0x60), &TJHuiYuanGuinLiDaoHang::Image26Click},
      {&Image22, "Image22", "产品入库", "入", kStockIn, QColor(0x29, 0x80, 0xb9), &TJHuiYuanGuinLiDaoHang::Image22Click},
      {&Image6, "Image6", "库存盘点", "盘", kCount, QColor(0xd3, 0x54, 0x00), &TJHuiYuanGuinLiDaoHang::Image6Click},
      {&Image8, "Image8", "库存预警", "警", kWarn, QColor(0xb0, 0x3a, 0x2e), &TJHuiYuanGuinLiDaoHang::Image8Click},
  };
  for (const auto& pic : pictures) {
    // The parent is the chart, so move() below works in the same coordinates as the arrows.
    auto* b = new QToolButton(chart);
    b->setObjectName(QString::fromUtf8(pic.name));
    b->setText(QString::fromUtf8(pic.label));
    b->setToolTip(QString::fromUtf8(pic.label));
    b->setIcon(QIcon(tile(QString::fromUtf8(pic.glyph), pic.colour)));
    b->setIconSize(QSize(kTile, kTile));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(kButton);
    // The button is centred horizontally on the point, and its top lies 46 px (half a picture plus
    // 4) above it. For example, kQuick (100,100) puts the button at (44,54).
    b->move(pic.centre - QPoint(kButton.width() / 2, kTile / 2 + 4));
    connect(b, &QToolButton::clicked, this, pic.click);
    *pic.button = b;
  }
  setWindowTitle(QStringLiteral("系统导航"));
  // The initial size leaves 40 px of width and 80 px of height around the chart.
  resize(kChartSize + QSize(40, 80));
}

QSize TJHuiYuanGuinLiDaoHang::margins(QSize page, QSize chartSize) {
  // Worked example: a 1000 px page gives (1000 - 760) / 2 = 120. A 700 px page gives -30, which is
  // clamped to 0.
  const int left = qMax(0, (page.width() - chartSize.width()) / 2);  // integer division rounds toward zero
  int top = page.height() / 8;
  // Worked example: a page 600 high gives top 75, and 75 + 510 = 585 fits. A page 560 high gives
  // 70 + 510 > 560, so top = 560 / 18 = 31. The fallback is not checked again.
  if (top + chartSize.height() > page.height()) top = page.height() / 18;
  return {left, top};
}

void TJHuiYuanGuinLiDaoHang::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TJHuiYuanGuinLiDaoHang::FormResize() {
  const QSize m = margins(size(), kChartSize);
  Panel_Top->setGeometry(0, 0, width(), m.height());
  // The left panel fills the strip below the top margin. qMax keeps its height at 0 or more.
  Panel_Left->setGeometry(0, m.height(), m.width(), qMax(0, height() - m.height()));
  chart->move(m.width(), m.height());
}

// Each handler passes only a command name to jx::shell::clickCommand. Changing a name here changes
// what the picture fires, independent of its label in the constructor's table.
void TJHuiYuanGuinLiDaoHang::Image7Click() { jx::shell::clickCommand(QStringLiteral("N40")); }
void TJHuiYuanGuinLiDaoHang::Image13Click() { jx::shell::clickCommand(QStringLiteral("N41")); }
void TJHuiYuanGuinLiDaoHang::Image1Click() { jx::shell::clickCommand(QStringLiteral("ShangPinXiaoFei")); }
void TJHuiYuanGuinLiDaoHang::Image3Click() { jx::shell::clickCommand(QStringLiteral("N44")); }
void TJHuiYuanGuinLiDaoHang::Image4Click() { jx::shell::clickCommand(QStringLiteral("N48")); }
void TJHuiYuanGuinLiDaoHang::Image26Click() { jx::shell::clickCommand(QStringLiteral("N53")); }
void TJHuiYuanGuinLiDaoHang::Image22Click() { jx::shell::clickCommand(QStringLiteral("N51")); }
void TJHuiYuanGuinLiDaoHang::Image6Click() { jx::shell::clickCommand(QStringLiteral("N52")); }
void TJHuiYuanGuinLiDaoHang::Image8Click() { jx::shell::clickCommand(QStringLiteral("N97")); }
