// The chart of the analysis windows: a window gives the kind, the title and the points (label,
// value, colour); drawing, axes and printing are this component's. A run replaces the one
// series. Also the busy panel those windows show over their charts while a run is counting.
#pragma once

#include <QChartView>
#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QMenu;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace jx::kit {

class ClientContext;

enum class ChartKind { Bar, HorizontalBar, Pie, Line, Area, Point, HorizontalLine };

struct ChartKindItem {
  QString caption;
  ChartKind kind;
};
// 条形图 饼型图 拆线图 区域图 点型图 水平图
const std::vector<ChartKindItem>& standardChartKinds();
// 条形图 横条图 饼型图 拆线图 水平图 区域图 点型图
const std::vector<ChartKindItem>& growthChartKinds();
// Fills a drop-down list with `kinds` and chooses the first.
void fillChartKinds(QComboBox* box, const std::vector<ChartKindItem>& kinds);
ChartKind chosenKind(const QComboBox* box, const std::vector<ChartKindItem>& kinds);

struct ChartPoint {
  QString label;
  double value = 0;  // drawn only; the figures behind it are exact
  QColor colour;     // invalid: the series' own colour
};

class AnalysisChart : public QChartView {
  Q_OBJECT

 public:
  explicit AnalysisChart(QWidget* parent = nullptr);

  // Empties the chart and draws one series of `kind` with `points` under a red 16-pixel title.
  void draw(const QString& title, ChartKind kind, const std::vector<ChartPoint>& points);
  // The points last drawn.
  const std::vector<ChartPoint>& points() const { return points_; }
  int seriesCount() const;
  QString title() const;
  void setThreeD(bool on) { threeD_ = on; }  // drawn with depth where the kind allows (pies)

  // Asks `question` (Yes/No); on Yes prints the chart stretched to the page with 8 % margins
  // on the printer the operator chose. False when nothing was printed.
  bool printChart(ClientContext& ctx, const QString& question);
  // Renders the chart into `painter`'s page rectangle less the margins (the print itself).
  void renderStretched(QPainter& painter, const QRect& page);

 private:
  std::vector<ChartPoint> points_;
  bool threeD_ = false;
};

// A busy text ("系统正在统计中，请等待......") kept centred over `over`, `above` pixels above its
// centre. It is a child of `parent` (an ancestor of `over`; by default its parent), never a
// widget of a layout, so it lies over what is there.
class BusyPanel : public QLabel {
  Q_OBJECT
 public:
  explicit BusyPanel(QWidget* over, const QString& text = QStringLiteral("系统正在统计中，请等待......"), int above = 20,
                     QWidget* parent = nullptr);
  void showBusy();
  // Runs `work` with the panel shown; the panel goes when `work` returns or throws.
  void during(const std::function<void()>& work);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QWidget* over_;
  int above_;
};

// The frame of an analysis window: a toolbar, the body the window fills, the busy panel over the
// body and the run: the panel shows, the body is disabled, and `ms` later (the context's clock)
// the count runs; a failure of it calls GengXin_Data; the panel goes and the body comes back
// either way. "退出" asks "是否确定退出" + caption and closes.
class ChartWindow : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window. The window frees itself when closed.
  ChartWindow(ClientContext& ctx, const QString& caption, QWidget* parent = nullptr);

  ClientContext& context() const { return ctx_; }
  QToolBar* toolBar() const { return toolBar_; }
  QWidget* body() const { return body_; }
  BusyPanel* busy() const { return busy_; }
  QToolButton* button(const QString& text) const;

  // A toolbar button named `text` running `fn`.
  QToolButton* addButton(const QString& text, std::function<void()> fn);
  void addExitButton();
  void startRun(int ms, std::function<void()> count);

  // The body as tabs, one chart a page named `caption`; then the toolbar's "打印", a menu whose
  // `printItem`s print their page's chart once "是否打印当前分析图" is answered yes, and "退出".
  struct ChartPage {
    QString caption, printItem;
  };
  std::vector<AnalysisChart*> addChartPages(const std::vector<ChartPage>& pages);
  QTabWidget* chartPages() const { return chartPages_; }
  QMenu* printMenu() const { return printMenu_; }

 private:
  ClientContext& ctx_;
  QToolBar* toolBar_;
  QWidget* body_;
  BusyPanel* busy_;
  QTabWidget* chartPages_ = nullptr;
  QMenu* printMenu_ = nullptr;
};

}  // namespace jx::kit
