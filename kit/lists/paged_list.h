// The paged list every list window uses: a window describes its table, key, columns, texts
// and permission name once (PagedListSetup) and gets the rows (a ListModel in a ListView) with
// check boxes, the status line, the page buttons and boxes, counting, fetching through
// PageShowOne, filling, colours, sorting, tick-all, the row buttons' enabling, the one-shot
// start ChuShi and "更新". A list described as not paged loads every match with one select and
// hides the page controls. Windows read the rows by a column's source, never by position.
// What the main window supplies (settings, GO_Data, GengXin_Data, function checks) comes
// through the client context so the list can be driven without the whole shell.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "kit/client_context.h"
#include "kit/deferred.h"
#include "kit/lists/list_model.h"
#include "kit/lists/list_view.h"
#include "kit/lists/paged_list_core.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QHBoxLayout;
class QTreeWidget;
class QVBoxLayout;

namespace jx::remote {
class TClientDataSet;
class TSQLConnection;
}  // namespace jx::remote

namespace jx::kit {

struct ListColumn {
  QString source = {};  // field of the page's select list; cells are read by it
  QString caption = {};  // the list header, the export header
  int width = 100;  // the least width; a wider content widens the column
  ColumnFormat format = ColumnFormat::Text;
  bool hidden = false;
  bool stretch = false;  // takes the width the others leave, never less than `width`; cut
                         // there, rather than pushing the columns after it out of view
  bool exported = true;  // a value of every exported line (and printed one, unless `printed` says)
  // The cell's text from the stored value, in place of `format` (e.g. a tick for a state).
  std::function<QString(const QString& value)> shown = {};
  // A cell computed from the row's fields (read by source, untrimmed) instead of read from
  // `source`, e.g. a subtotal of two columns.
  std::function<QString(const std::function<QString(const QString&)>& field)> derive = nullptr;
  QString exportCaption = {};  // the export header's text where it differs from the caption
  // A value of every printed line where that differs from `exported` (a column the print
  // leaves out, or one it shows that the workbook does not); unset: as `exported`.
  std::optional<bool> printed = std::nullopt;
};

// A query of the window: its condition (count and page use the same one) and its status line
// from the row count N, the page count M and the page size K.
struct ListQuery {
  Condition condition = {};
  std::function<QString(int n, int m, int k)> status = {};
  bool keepPage = false;  // fetch the page that was current instead of page 1 (a few searches do)
  // This query's count table when it counts the same rows faster than the list's (e.g. the
  // stock rows alone instead of their join with products); the list's when empty.
  QString countTable = {};
  bool scoped = true;  // false: the condition names its own company scope (or none)
  // The count as this expression over the count table, for a table that keeps counts (e.g.
  // the sum of per-day row counts); count(key) when empty.
  QString countExpression = {};
  // A failure shows this warning and starts no reconnection; empty: GengXin_Data.
  QString failText = {};
  // The page fetch's own warning where it differs from the count's; empty: failText.
  QString fetchFailText = {};
  // After failText's warning, reconnect at once (SW_GengXin) rather than not at all.
  bool reconnectOnFailure = false;
  // A failure is only logged: no warning, no reconnection (a full load the window keeps quiet).
  bool silent = false;
};

// A status line from a pattern: {n} rows, {m} pages, {k} rows a page, and any {name} of
// `values` (the dates of a query). Unknown names stay as written.
std::function<QString(int n, int m, int k)> statusFrom(const QString& pattern, const QVariantMap& values = {});

class PagedList;

struct PagedListSetup {
  QString windowName = {};  // caption after loading; the function checks' window name
  bool paged = true;        // false: every query loads all matches, no page controls
  bool ticks = true;        // false: no check boxes (nothing is done to several rows at once)
  QString provider = QStringLiteral("SQL");
  QString countTable = {};  // table (with joins) of the count query
  QString fromStr = {};     // @FromStr; the count table when empty
  QString pageJoin = {};    // put in front of every page condition when the page joins in WHERE
  QString key = {};         // identity: counted, @FdName, order key desc
  // @OrderByStr; key + " desc" when empty (not paged: no order). It must place every row: when
  // a join repeats the key, the joined table's identity follows the key.
  QString orderBy = {};
  QString selectStr = {};   // @SelectStr; the columns' sources joined when empty
  QString keyCaption = QStringLiteral("ID");
  QString numberCaption = QStringLiteral("序号");  // the running number's column title
  std::vector<ListColumn> columns = {};  // sub-items 2, 3, ...
  int highestColoured = 10;
  std::map<int, QColor> colourOverrides = {};  // the few windows that differ from sub-item 11 on
  // Colour n (and highestColoured, colourOverrides) counts list columns from the check column,
  // so "序号" takes colour 1: the windows whose own colour tables number columns that way.
  bool coloursByColumn = false;
  // 序号 takes colour 1 too, the sub-items after it keeping theirs (the member list's table).
  bool numberColoured = false;
  bool alternateOnly = false;  // rows alternate whatever XianShi says (the staff list)
  bool pauseAfterJump = false;  // page buttons disable themselves and wait YanChi
  bool pageSizeBox = true;
  QString pageSizeUnit = QStringLiteral("条");  // the caption after the page-size box ("位" for members)
  bool pageSizeUnbounded = false;  // any size above 0 is taken, not only those below ZuiDaXianShi
  int startDelayMs = 300;       // ChuShi
  QString loadingCaption = QStringLiteral("数据正在获取中，请等待。。。。");
  QString refreshingCaption = QStringLiteral("数据正在更新中，请等待。。。。");
  // Every query's condition is put behind this one (the own company); none when empty.
  std::function<Condition()> scope = {};
  // The query ChuShi and "更新" run; when empty, the scope alone with `startStatus`.
  std::function<ListQuery()> startQuery = {};
  QString startStatus = {};
  QString startFailText = {};  // the start's failure warning (where its query names none); empty: GengXin_Data
  // A page button's or the page box's failed fetch shows this warning and starts no
  // reconnection; empty: GengXin_Data.
  QString pageFailText = {};
  bool quietPages = false;  // a page button's or the page box's failed fetch is only logged
  QString printTitle = {}, printQuestion = {}, printTemplate = {};
  QString printFailText = {};  // a print that could not be staged: this warning; empty: the general failure
  bool printReconnects = false;  // a print that could not be staged calls GengXin_Data instead
  bool printLastFirst = false;   // the lines from the last row to the first
  bool printAllRows = false;     // a line per row, ticked or not
  QString printNumberPrefix = {};  // the request's ShuJu1 is this followed by the print number
  QString exportPermission = QStringLiteral("导出");  // the function checked before an export
  bool exportTitleRow = true;  // false: no header row; row i at sheet row i + 1
  QString exportQuestion = QStringLiteral("数据导出成功，是否打开当前数据");  // offers to open the file
  QString exportDoneText = {};  // in place of the question: this information, the file not opened
  // Rows painted in a colour of their own (e.g. by a type column) in place of the column or
  // alternating colours; an invalid colour leaves the row as usual.
  std::function<QColor(const PagedList& list, int row)> rowColour = {};
  QString toolTip = {};  // over the rows, e.g. what a double click does
};

class PagedList : public QWidget {
  Q_OBJECT

 public:
  // `window` is the docked window whose caption the start sets; `connection` must outlive this.
  PagedList(PagedListSetup setup, jx::remote::TSQLConnection& connection, QWidget* window,
            jx::kit::ClientContext& host, QWidget* parent = nullptr);
  ~PagedList() override;

  const PagedListSetup& setup() const { return setup_; }
  jx::kit::ClientContext& host() { return host_; }
  jx::remote::TClientDataSet& dataset() { return *dataset_; }  // the window's own dataset
  const PageState& state() const { return state_; }
  ListView* view() const { return view_; }    // for the kit and tests; windows ask the list
  ListModel* model() const { return model_; }
  QLabel* statusLine() const { return status_; }
  QLineEdit* pageBox() const { return pageBox_; }
  QLineEdit* pageSizeBox() const { return pageSizeBox_; }
  QCheckBox* tickAllBox() const { return tickAll_; }
  QPushButton* firstButton() const { return first_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* lastButton() const { return last_; }
  QPushButton* jumpButton() const { return jump_; }
  jx::kit::Deferred* ChuShi() const { return chuShi_.get(); }

  // Buttons and menu items that need a selected row; JinYongAnNiu disables them.
  void addRowButton(QAbstractButton* b);
  void addRowAction(QAction* a);
  void setDetailsButton(QAbstractButton* b) { details_ = b; }  // a double click clicks it
  // A widget of the window between the list and the status line (e.g. a 说明 box).
  void insertBelowList(QWidget* w);
  // The menu a right click on the rows opens (the command bar's popup, or a window's own).
  void setPopup(QMenu* menu);

  // Queries. run() is the pattern of every query button: JinYongAnNiu, count, status, first
  // page (not paged: every match); false (list unchanged, GengXin_Data called) when the server
  // failed. The scope is put in front of the query's condition.
  bool run(const ListQuery& q);
  bool FenYeTongJi();   // count the current condition; page 1
  // GO_Data, fetch the current page, TianChongLieBiao. Rows queried for a company another
  // operator has since signed in to are not paged on: the start query runs again for the
  // company signed in now.
  bool FenYeChaXun();
  void TianChongLieBiao();
  void JinYongAnNiu();
  void GengXin();       // "更新": caption, then ChuShi again
  // The one-shot start: own-company query, caption the window's name; `starting` first, so a
  // window's trees are loaded before the count. False when the server failed the query.
  bool ChuShiTimer();
  void setStatus(const QString& text);

  // The page buttons and boxes, as clicking them does.
  void goTo(PageMove move);
  void jumpFromBox();
  void pageSizeEdited(const QString& text);

  // Rows: how many the list shows, and the text of the column whose source is `source` (the
  // key's too), untrimmed.
  int rowCount() const { return model_->rowCount(); }
  QString cell(int row, const QString& source) const;
  // Rewrites one cell (a row refreshed from its record), formatted as the column says.
  void setCell(int row, const QString& source, const QString& value);
  // Reads row `row` again from its record, the one whose `column` is `value`, in place: the
  // query, the page and the other rows stay; the `keep` columns too. False when the server
  // failed (`failText` shown when given, else GengXin_Data; `quiet`: GO_Data alone, nothing
  // shown), false too when the record is gone.
  bool refreshRow(int row, const QString& column, const QString& value, const QStringList& keep = {},
                  const QString& failText = {}, bool quiet = false);
  // The exported columns' values of the ticked rows, top to bottom; their captions.
  QStringList exportHeader() const;
  QStringList exportValues(int row) const;
  std::vector<bool> exportNumbers() const;  // by exported column: it holds amounts or quantities
  QStringList printValues(int row) const;  // the printed columns' values, untrimmed
  bool ticked(int row) const;
  void setTicked(int row, bool on);
  std::vector<int> tickedRows() const { return model_->tickedRows(); }  // top to bottom
  int selectedRow() const;  // -1 without a selection
  void selectRow(int row);  // as a click on it; -1 clears the selection
  // Rows gone from the database leave the page without a reload (the status line stays).
  void removeRow(int row) { model_->removeRow(row); }
  void removeRows(const std::vector<int>& rows) { model_->removeRows(rows); }
  void clearRows();
  void sortByColumn(int column);
  void recolour();
  // Secondary panes of a window alternate their rows whatever XianShi says.
  static void alternateRows(QTreeWidget* list);

 signals:
  void rowSelected(int row);   // -1 when the selection went
  void rowClicked(int row);
  void rowDoubleClicked(int row);
  void tickChanged(int row);
  void starting();  // a full load (the start, "更新") is about to count
  void pageLoaded();

 private:
  void buildWidgets();
  // The view's column rule from the description (ListView::fitColumns): the view fits its
  // columns by it as its rows and width change.
  void fitColumns();
  void onSelectionChanged();
  void setRowButtonsEnabled(bool on);
  void pageButtonDone(QPushButton* b);
  bool loadAll();  // the not-paged fetch
  bool open(jx::remote::TClientDataSet& ds);  // reported as failText_ says
  Condition scoped(const Condition& c) const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  // The status beside the page buttons while both fit on one line, on a line above them
  // otherwise, so a narrow page shows the whole text instead of its first word.
  void placeStatus();

  PagedListSetup setup_;
  jx::kit::ClientContext& host_;
  QPointer<QWidget> window_;
  std::unique_ptr<jx::remote::TClientDataSet> dataset_;
  PageState state_;
  Condition TiaoJian;  // the current condition
  std::optional<QString> companyOfRows_;  // the signed-in company TiaoJian was made for
  QString failText_;   // the running step's failure warning; empty: GengXin_Data
  bool silent_ = false;  // the running query's failures are only logged
  QString countTable_;       // the current query's count table
  QString countExpression_;  // and its count expression
  ListModel* model_ = nullptr;
  ListView* view_ = nullptr;
  QCheckBox* tickAll_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr, *jump_ = nullptr;
  QLineEdit* pageBox_ = nullptr;
  QLineEdit* pageSizeBox_ = nullptr;
  std::unique_ptr<jx::kit::Deferred> chuShi_;
  QVBoxLayout* layout_ = nullptr;
  QHBoxLayout* bar_ = nullptr;        // the page buttons, and the status when it fits there
  QHBoxLayout* statusLine_ = nullptr;  // the status's own line above them
  QList<QPointer<QAbstractButton>> rowButtons_;
  QList<QPointer<QAction>> rowActions_;
  QPointer<QAbstractButton> details_;
};

// The narrow bar at the right edge of a query panel: collapses the panel to 1 pixel and
// expands it to `expandedWidth` again.
class CollapseBar : public QToolButton {
  Q_OBJECT
 public:
  CollapseBar(QWidget* panel, int expandedWidth = 268, QWidget* parent = nullptr);
  bool collapsed() const { return collapsed_; }
  void toggle();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int openWidth() const;
  QWidget* panel_;
  int expandedWidth_;
  bool collapsed_ = false;
};

// "退出": asks "是否确定退出" + caption and closes `window` on Yes.
void confirmClose(QWidget* window);

}  // namespace jx::kit
