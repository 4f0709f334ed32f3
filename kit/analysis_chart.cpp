#include "kit/analysis_chart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QComboBox>
#include <QEvent>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QMenu>
#include <QCursor>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/lists/paged_list.h"

namespace jx::kit {

const std::vector<ChartKindItem>& standardChartKinds() {
  static const std::vector<ChartKindItem> k{{QStringLiteral("条形图"), ChartKind::Bar},
                                            {QStringLiteral("饼型图"), ChartKind::Pie},
                                            {QStringLiteral("拆线图"), ChartKind::Line},
                                            {QStringLiteral("区域图"), ChartKind::Area},
                                            {QStringLiteral("点型图"), ChartKind::Point},
                                            {QStringLiteral("水平图"), ChartKind::HorizontalLine}};
  return k;
}

const std::vector<ChartKindItem>& growthChartKinds() {
  static const std::vector<ChartKindItem> k{{QStringLiteral("条形图"), ChartKind::Bar},
                                            {QStringLiteral("横条图"), ChartKind::HorizontalBar},
                                            {QStringLiteral("饼型图"), ChartKind::Pie},
                                            {QStringLiteral("拆线图"), ChartKind::Line},
                                            {QStringLiteral("水平图"), ChartKind::HorizontalLine},
                                            {QStringLiteral("区域图"), ChartKind::Area},
                                            {QStringLiteral("点型图"), ChartKind::Point}};
  return k;
}

void fillChartKinds(QComboBox* box, const std::vector<ChartKindItem>& kinds) {
  box->clear();
  for (const auto& k : kinds) box->addItem(k.caption);
  box->setEditable(false);
  box->setCurrentIndex(0);
}

ChartKind chosenKind(const QComboBox* box, const std::vector<ChartKindItem>& kinds) {
  const int i = box->currentIndex();
  return i >= 0 && i < static_cast<int>(kinds.size()) ? kinds[i].kind : kinds.front().kind;
}

AnalysisChart::AnalysisChart(QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->setVisible(false);
  QFont f = chart()->titleFont();
  f.setPixelSize(16);
  chart()->setTitleFont(f);
  chart()->setTitleBrush(QBrush(Qt::red));
}

namespace {

QStringList labels(const std::vector<ChartPoint>& points) {
  QStringList l;
  for (const auto& p : points) l << p.label;
  return l;
}

// Bars coloured point by point: one set per point, holding a value only at its own category,
// stacked so each bar keeps its full width. Still one series.
template <class Series>
Series* colouredBars(const std::vector<ChartPoint>& points) {
  auto* s = new Series;
  const bool ownColours = std::any_of(points.begin(), points.end(), [](const ChartPoint& p) { return p.colour.isValid(); });
  if (!ownColours) {
    auto* set = new QBarSet(QString());
    for (const auto& p : points) set->append(p.value);
    s->append(set);
    return s;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    auto* set = new QBarSet(points[i].label);
    for (size_t j = 0; j < points.size(); ++j) set->append(i == j ? points[i].value : 0.0);
    if (points[i].colour.isValid()) set->setColor(points[i].colour);
    s->append(set);
  }
  return s;
}

void colourPoints(QXYSeries* s, const std::vector<ChartPoint>& points) {
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i].colour.isValid())
      s->setPointConfiguration(static_cast<int>(i), {{QXYSeries::PointConfiguration::Color, points[i].colour}});
}

QValueAxis* valueAxis(const std::vector<ChartPoint>& points) {
  auto* a = new QValueAxis;
  double lo = 0, hi = 0;
  for (const auto& p : points) {
    lo = std::min(lo, p.value);
    hi = std::max(hi, p.value);
  }
  if (lo == hi) hi = lo + 1;
  a->setRange(lo, hi);
  a->applyNiceNumbers();
  return a;
}

}  // namespace

void AnalysisChart::draw(const QString& title, ChartKind kind, const std::vector<ChartPoint>& points) {
  points_ = points;
  QChart* c = chart();
  c->removeAllSeries();
  for (QAbstractAxis* a : c->axes()) {
    c->removeAxis(a);
    delete a;
  }
  c->setTitle(title);
  const QStringList cats = labels(points);
  auto categoryAxis = [&] {
    auto* a = new QBarCategoryAxis;
    a->append(cats);
    if (cats.size() > 12) a->setLabelsAngle(-90);  // a month's 31 labels stay whole
    return a;
  };
  auto xyPoints = [&](QXYSeries* s, bool swapped) {
    for (size_t i = 0; i < points.size(); ++i)
      swapped ? s->append(points[i].value, double(i)) : s->append(double(i), points[i].value);
  };
  auto attach = [&](QAbstractSeries* s, QAbstractAxis* x, QAbstractAxis* y) {
    c->addSeries(s);
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
  };
  switch (kind) {
    case ChartKind::Bar:
      attach(colouredBars<QStackedBarSeries>(points), categoryAxis(), valueAxis(points));
      break;
    case ChartKind::HorizontalBar:
      attach(colouredBars<QHorizontalStackedBarSeries>(points), valueAxis(points), categoryAxis());
      break;
    case ChartKind::Pie: {
      auto* s = new QPieSeries;
      for (const auto& p : points) {
        QPieSlice* slice = s->append(p.label, std::max(0.0, p.value));  // a pie has no negative slices
        // An empty slice has no width: its label would sit on its neighbours' labels.
        slice->setLabelVisible(p.value > 0);
        if (p.colour.isValid()) slice->setColor(p.colour);
      }
      if (threeD_) s->setPieSize(0.7);
      c->addSeries(s);
      break;
    }
    case ChartKind::Line:
    case ChartKind::Point:
    case ChartKind::HorizontalLine: {
      QXYSeries* s = kind == ChartKind::Point ? static_cast<QXYSeries*>(new QScatterSeries) : new QLineSeries;
      if (kind != ChartKind::Point) s->setPointsVisible(true);
      const bool swapped = kind == ChartKind::HorizontalLine;
      xyPoints(s, swapped);
      colourPoints(s, points);
      if (swapped) attach(s, valueAxis(points), categoryAxis());
      else attach(s, categoryAxis(), valueAxis(points));
      break;
    }
    case ChartKind::Area: {
      auto* upper = new QLineSeries;
      xyPoints(upper, false);
      auto* s = new QAreaSeries(upper);
      attach(s, categoryAxis(), valueAxis(points));
      break;
    }
  }
}

int AnalysisChart::seriesCount() const { return static_cast<int>(chart()->series().size()); }

QString AnalysisChart::title() const { return chart()->title(); }

void AnalysisChart::renderStretched(QPainter& painter, const QRect& page) {
  const int mx = page.width() * 8 / 100, my = page.height() * 8 / 100;
  const QRect target = page.adjusted(mx, my, -mx, -my);
  chart()->scene()->render(&painter, target, chart()->sceneBoundingRect().toRect(), Qt::IgnoreAspectRatio);
}

bool AnalysisChart::printChart(ClientContext& ctx, const QString& question) {
  if (!jx::ui::question(this, jx::kit::kHello, question)) return false;
  QPrinter printer;
  if (!ctx.ui().choosePrinter(this, printer)) return false;
  QPainter painter(&printer);
  if (!painter.isActive()) return false;
  renderStretched(painter, painter.viewport());
  return true;
}

BusyPanel::BusyPanel(QWidget* over, const QString& text, int above, QWidget* parent)
    : QLabel(parent ? parent : over->parentWidget() ? over->parentWidget() : over), over_(over), above_(above) {
  setText(text);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  setMinimumSize(260, 60);
  hide();
  over_->installEventFilter(this);
}

void BusyPanel::showBusy() {
  place();
  show();
  raise();
  repaint();  // the run that follows blocks the event loop
}

void BusyPanel::during(const std::function<void()>& work) {
  showBusy();
  try {
    work();
  } catch (...) {
    hide();
    throw;
  }
  hide();
}

void BusyPanel::place() {
  adjustSize();
  const QPoint centre = over_->mapTo(parentWidget(), over_->rect().center());
  move(centre.x() - width() / 2, centre.y() - height() / 2 - above_);
}

bool BusyPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == over_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) place();
  return QLabel::eventFilter(watched, event);
}

ChartWindow::ChartWindow(ClientContext& ctx, const QString& caption, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  toolBar_ = new QToolBar(this);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  body_ = new QWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(toolBar_);
  layout->addWidget(body_, 1);
  busy_ = new BusyPanel(body_);
}

QToolButton* ChartWindow::button(const QString& text) const {
  for (QToolButton* b : toolBar_->findChildren<QToolButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

QToolButton* ChartWindow::addButton(const QString& text, std::function<void()> fn) {
  QAction* a = toolBar_->addAction(text);
  connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
  return qobject_cast<QToolButton*>(toolBar_->widgetForAction(a));
}

void ChartWindow::addExitButton() {
  addButton(QStringLiteral("退出"), [this] { jx::kit::confirmClose(this); });
}

void ChartWindow::startRun(int ms, std::function<void()> count) {
  busy_->showBusy();
  body_->setEnabled(false);
  ctx_.later(ms, this, [this, count = std::move(count)] {
    try {
      count();
    } catch (const std::exception&) {
      ctx_.dataFailed();  // the points drawn so far stay
    }
    busy_->hide();
    body_->setEnabled(true);
  });
}

std::vector<AnalysisChart*> ChartWindow::addChartPages(const std::vector<ChartPage>& pages) {
  chartPages_ = new QTabWidget(body_);
  printMenu_ = new QMenu(this);
  std::vector<AnalysisChart*> charts;
  for (const ChartPage& p : pages) {
    auto* chart = new AnalysisChart;
    chartPages_->addTab(chart, p.caption);
    connect(printMenu_->addAction(p.printItem), &QAction::triggered, this,
            [this, chart] { chart->printChart(ctx_, QStringLiteral("是否打印当前分析图")); });
    charts.push_back(chart);
  }
  addButton(QStringLiteral("打印"), [this] { printMenu_->popup(QCursor::pos()); });
  addExitButton();
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(chartPages_);
  return charts;
}

}  // namespace jx::kit
