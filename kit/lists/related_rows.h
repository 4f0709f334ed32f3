// The side panes of a list window: each tab shows rows related to the selected row (an
// operator's latest log rows, its cash rows, a member's contacts), loaded a moment after the
// selection settles (TongJi) for the visible tab only. A pane is described by its select, whose
// :n is the selected row's value of one list column, and its columns, read by name. A pane may
// carry a search box over its rows (the typed text matched literally), a count in its status
// and a command bar of its own in the corner of its tab.
#pragma once

#include <QString>
#include <QTabWidget>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

#include "kit/lists/paged_list.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace jx::kit {

// A command of a pane's bar: enabled while the list has a selected row and, with
// `needsPaneRow`, the pane too; it asks `permission` of the pane's window before it runs.
struct PaneAction {
  QString text;
  QString permission;  // empty: none asked
  bool needsPaneRow = true;
  std::function<void()> run;
  bool onDoubleClick = false;  // a double click on a pane row runs it
  QString popupText = {};       // set: the pane's popup menu has it as this item, enabled as the button
};

struct RelatedRows {
  QString caption = {};                         // the tab
  QString sql = {};                             // select ...; :n is the key's value
  QString key = {};                             // the list column whose trimmed value is :n
  std::vector<jx::kit::ListColumn> columns = {};  // after "序号"; a stretching one takes the rest
  QString status = {};                          // the line under the pane
  QString order = {};                           // " order by <order>", after a search's test too
  QStringList searchColumns = {};  // run together, they contain the typed text; none: no search box
  QString searchHint = {};     // the box's hint, and the warning when it is searched empty
  // After each load, "{n}" the rows, and `status` again when the selection goes; empty:
  // `status` stays.
  QString loadedStatus = {};
  QString searchFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");  // told alone
  // A failed load on the selection: this warning; empty: GengXin_Data.
  QString loadFailed = {};
  bool quietLoad = false;  // a failed load on the selection calls GO_Data and shows nothing
  QString permissionWindow = {};     // the window name the pane's commands' permissions belong to
  std::vector<PaneAction> actions = {};  // the pane's command bar; none: no bar
  QVariantMap binds = {};            // further values of the select (a kind, a state)
  // The lists' row tools: a check box on every row with the tick-all box above them, and
  // sorting by a column header.
  bool listTools = false;
};

class RelatedPanes : public QTabWidget {
  Q_OBJECT

 public:
  // `list` must outlive the panes.
  RelatedPanes(jx::kit::PagedList& list, std::vector<RelatedRows> panes, int delayMs = 500,
               QWidget* parent = nullptr);

  ListView* pane(int i) const { return views_.at(i); }
  // The trimmed value of `source` in pane `i`'s selected row; empty without one.
  QString selected(int i, const QString& source) const;
  QToolButton* button(int i, const QString& text) const;  // a command of pane `i`'s bar
  QMenu* popup(int i) const { return popups_.at(i); }    // null without popup items
  QCheckBox* tickAll(int i) const { return tickAlls_.at(i); }  // null without list tools
  QLabel* statusLine(int i) const { return statuses_.at(i); }
  QLineEdit* searchBox(int i) const { return searches_.at(i).box; }         // null without search
  QToolButton* searchButton(int i) const { return searches_.at(i).button; }  // "查询"; null without
  // A page of the window's own in front of the panes (a form of the selected row); the panes
  // keep their numbers.
  void insertPage(QWidget* page, const QString& caption);
  int currentPane() const;  // the pane shown; -1 while the window's own page is shown
  // Pane `i`'s rows of the selected row that contain the typed text; nothing without a
  // selected row, a warning (the hint) when the box is empty.
  void search(int i);
  Deferred* TongJi() const { return tongJi_.get(); }
  void TongJiTimer();  // loads the visible pane for the selected row

 private:
  void rowSelected(int row);
  QWidget* buildBar(int i);
  void enableCommands();
  // `typed` non-empty: only the rows containing it; false when the server refused.
  // `searching`: a search of `typed`, whose failure the search tells.
  bool load(int i, const QString& value, const QString& typed = {}, bool searching = false);
  void fit(int i);

  jx::kit::PagedList& list_;
  std::vector<RelatedRows> panes_;
  std::vector<ListView*> views_;
  std::vector<QWidget*> pages_;  // each pane's tab
  std::vector<QLabel*> statuses_;
  struct Search {
    QLineEdit* box = nullptr;
    QToolButton* button = nullptr;
  };
  std::vector<Search> searches_;
  std::vector<std::vector<QToolButton*>> buttons_;  // each pane's bar
  std::vector<std::vector<QAction*>> items_;        // each pane's popup items, by action (null: none)
  std::vector<QMenu*> popups_;
  std::vector<QCheckBox*> tickAlls_;
  std::unique_ptr<Deferred> tongJi_;
};

}  // namespace jx::kit
