// The query panel of the list windows, built from a description. Its first page holds what the
// window asks for: a month calendar (a click queries that day) and a start/end date range with
// "查询"; the group "查询方式查询 " with an optional exact/fuzzy pair, the choice list and a
// search box, or a one-box quick search; and a form of inputs (the advanced or conditions
// query) with "查询" and "重置", there or on a page of its own. Further pages hold trees whose
// nodes list their rows. Each query comes out as a condition with bound values; the column
// names come from the description, never from input, and typed text is matched literally
// (LIKE with ESCAPE). The date and text rules are plain functions, tested without widgets.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kit/lists/paged_list.h"
#include "kit/trees/tree_view.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QTabWidget;
class QTreeWidgetItem;

namespace jx::kit {

class ClientContext;
class TreePanel;

// One item of the choice list: the columns the typed text is compared with (any one matches).
struct TextChoice {
  QString caption;
  QStringList columns;
};

// A query to run, or the warning that refuses it (with its title).
struct QueryOutcome {
  jx::kit::ListQuery query;
  QString error;
  QString errorTitle = QStringLiteral("您好");
  bool handled = false;  // the window ran its own search (a quick search's): nothing more to run
  bool refused() const { return !error.isEmpty(); }
};

// The one-box search ("快速查询"): a group with the box and "查询".
struct QuickSearch {
  QString caption = QStringLiteral("快速查询");
  QString hint;      // the box's placeholder
  QString toolTip;
  std::function<QueryOutcome(const QString& typed)> query;
};

// One input of a query form.
struct QueryField {
  enum class Kind {
    Text,    // typed
    Digits,  // typed, digits only
    Choice,  // one of `choices`, none at first
    Date,    // a day, today at first
    Pick,    // read-only, filled by `pick` (its "…" button)
  };
  QString name = {};  // how the query reads the input
  QString label = {};
  Kind kind = Kind::Text;
  QStringList choices = {};
  bool editable = false;  // Choice: a text may be typed too
  // Pick: opens a chooser or picker; true with the choice in the context's ShuJuID (the id)
  // and LinShi (what the box shows). False (given up) keeps the earlier choice.
  std::function<bool(QWidget* parent)> pick = {};
  QString hint = {};  // Text and Pick: the grey text of the empty box
  // Pick: instead of `pick`, this tree laid in the panel under the box (GO_Data first): "选择"
  // or a double click fills the box with the node's text and takes its id; "放弃" keeps the
  // earlier choice. `treeEmpty` is said when the tree has no node.
  std::optional<TreeSource> tree = {};
  QString treeEmpty = {};
};

// The form's inputs as they stood when "查询" was pressed, by field name.
struct QueryInputs {
  QHash<QString, QString> texts;  // typed, chosen or picked caption, trimmed
  QHash<QString, QString> ids;    // Pick: the id picked
  QHash<QString, int> choices;    // Choice: the item's index, -1 when none
  QHash<QString, QDate> dates;
  QString text(const QString& name) const { return texts.value(name); }
  QString id(const QString& name) const { return ids.value(name); }
  int choice(const QString& name) const { return choices.value(name, -1); }
  QDate date(const QString& name) const { return dates.value(name); }
};

struct QueryForm {
  enum class Place {
    Group,          // a group of the first page, after the text query (as addGroup places it)
    Page,           // a page of its own after the first
    PageInFront,    // a page of its own in front of the first, shown at the start
  };
  QString caption;  // the group's or the page's
  Place place = Place::Group;
  std::vector<QueryField> fields;
  // The query of the inputs; nothing when it is refused (the function told the operator).
  std::function<std::optional<ListQuery>(const QueryInputs& inputs)> query;
  bool reset = true;  // a "重置" beside "查询"
  int columns = 1;    // inputs side by side in a row (a group that must stay low)
  QString pickText = QStringLiteral("…");  // the pick fields' buttons
};

// A page holding a tree: a node chosen (clicked, or made current) lists its rows.
struct TreePage {
  QString caption = {};
  // An id/pid table, loaded at each full load of the list (the start and "更新")...
  TreeSource source = {};
  // ...or, without a table, fixed nodes: groups and their leaves, the leaves' ids "0", "1", ...
  // in order and a group's id empty.
  std::vector<std::pair<QString, QStringList>> fixed = {};
  bool loadWhenShown = false;  // a table loaded each time the page is shown instead
  QString emptyWarning = {};   // shown when the page is shown and the table gave no node
  // The query of the node `id` captioned `caption`; nothing: none runs.
  std::function<std::optional<ListQuery>(const QString& id, const QString& caption)> query = {};
};

struct QueryPanelSetup {
  QString tabCaption = {};          // "员工查询", "记录查询"; empty with one page: no tab bar
  QString dateColumn = {};          // what the day and the range compare ("yyyy-MM-dd" text); empty: no dates
  int maxRangeDays = 0;             // a longer range is refused ("查询日期最多为N天"); 0: any
  std::vector<TextChoice> fuzzy = {};  // LIKE '%text%', the text taken literally
  std::vector<TextChoice> exact = {};  // equal to the text; with items, "精确查询" and "模糊查询"
  int fuzzyDefault = 0;             // the fuzzy item selected when the fuzzy choices are shown
  QString emptyText = QStringLiteral("请输入查询信息");  // nothing typed
  QString textHint = {};  // the text box's hint
  QString textToolTip = {};  // and its tool tip
  bool doubleClickClears = false;  // a double click on the text box (or the quick search's) empties it
  bool emptyListsAll = false;       // nothing typed is no refusal: the text query lists every row
  QString refusedCharacters = {};   // typed text holding one is refused ("输入有非法字符")
  // Status lines (statusFrom patterns: {n} {m} {k}, {day}, {from}, {to}).
  QString dayStatus = {}, rangeStatus = {}, exactStatus = {}, fuzzyStatus = {};
  // A failed text or date query shows this warning and starts no reconnection; empty:
  // GengXin_Data.
  QString textFailText = {}, dateFailText = {};
  // A fixed choice beside the text query (a type): a labelled box, nothing chosen at first;
  // choosing an item queries `choiceColumn` equal to it on the page that is current. No items:
  // no box.
  QString choiceLabel = {}, choiceColumn = {}, choiceStatus = {}, choiceFailText = {};
  QStringList choiceItems = {};
  // The page's layout: the month calendar (the day query) or none; the text query above the
  // dates or below; the groups' captions and the date labels.
  bool calendar = true;
  bool textFirst = false;
  QString textCaption = QStringLiteral("查询方式查询 ");
  QString dateCaption = {};  // the dates (and the calendar) in a group of this caption; empty: no group
  QString fromLabel = QStringLiteral("开始"), toLabel = QStringLiteral("结束");
  std::optional<QuickSearch> quick = {};  // in place of the choice group
  std::optional<QueryForm> form = {};     // as a group, right after the text query
  std::vector<TreePage> trees = {};
  int width = 0;  // the panel's width; 0: as wide as its calendar needs
};

QueryOutcome dayQuery(const QueryPanelSetup& s, const QDate& day);
QueryOutcome rangeQuery(const QueryPanelSetup& s, const QDate& from, const QDate& to);
// `choice` indexes the exact or the fuzzy items; out of range: "请选择查询条件".
QueryOutcome textQuery(const QueryPanelSetup& s, bool exact, int choice, const QString& typed);
// The checks of textQuery alone: the refusal of `typed` (empty, or holding a refused
// character), or an outcome without error when it may be searched.
QueryOutcome checkTyped(const QueryPanelSetup& s, const QString& typed);

class QueryPanel : public QWidget {
  Q_OBJECT

 public:
  // `context` must outlive the panel; trees and pickers use it.
  QueryPanel(QueryPanelSetup setup, ClientContext& context, QWidget* parent = nullptr);

  const QueryPanelSetup& setup() const { return setup_; }
  // The width the collapse bar expands the panel to: the description's, or the whole calendar.
  int expandedWidth() const;

  QTabWidget* PageControl1 = nullptr;
  QCalendarWidget* MonthCalendar1 = nullptr;  // null without dates
  QDateEdit* DateTimePicker1 = nullptr;   // 开始
  QDateEdit* DateTimePicker2 = nullptr;   // 结束
  QPushButton* Button1 = nullptr;         // 查询 (dates)
  QRadioButton* RadioButton1 = nullptr;   // 精确查询; null without exact items
  QRadioButton* RadioButton2 = nullptr;   // 模糊查询
  QComboBox* ComboBox1 = nullptr;         // null with a quick search
  QLineEdit* Edit1 = nullptr;             // the search box; null without a text search
  QPushButton* Button2 = nullptr;         // 查询 (text)
  QComboBox* ChoiceBox = nullptr;         // the fixed choice; null without items

  // The form's inputs (QLineEdit, QComboBox or QDateEdit) by field name, its buttons, and a
  // pick field's "…"; null when there is none.
  QWidget* field(const QString& name) const;
  QPushButton* formQueryButton() const { return formQuery_; }
  QPushButton* formResetButton() const { return formReset_; }
  QPushButton* pickButton(const QString& name) const;
  TreePanel* pickPanel(const QString& name) const;  // a tree pick's panel; null for another field
  QueryInputs inputs() const;
  void resetForm();

  IdTreeView* tree(int i) const { return trees_.at(i); }
  // Loads the trees read at each full load (the list calls it before its count).
  void loadTrees();

  void MonthCalendar1Click(const QDate& day);
  void Button1Click();
  void Button2Click();
  void RadioButtonClick();  // refills the choices, the first one selected
  void ChoiceBoxChange(int index);
  // A window's own group on the query page, after the text query (textFirst) or the dates.
  void addGroup(QWidget* group);

 signals:
  void starting();  // a query was asked for, before its check: GO_Data, row buttons off
  void queried(const jx::kit::ListQuery& query);

 private:
  QWidget* buildFirstPage();
  QGroupBox* buildForm(QWidget* parent);
  void buildTree(int i);
  void loadTree(int i);
  void nodeChosen(int i, QTreeWidgetItem* node);
  bool exact() const;
  void submit(const QueryOutcome& q, QWidget* focus);
  // Enter in the choice list; a double click on the text box
  bool eventFilter(QObject* watched, QEvent* event) override;

  QueryPanelSetup setup_;
  ClientContext& context_;
  struct Input {
    QWidget* widget = nullptr;
    QPushButton* pick = nullptr;
    TreePanel* panel = nullptr;  // a tree pick's
    QString id;  // a pick's choice
  };
  QHash<QString, Input> inputs_;
  QPushButton* formQuery_ = nullptr;
  QPushButton* formReset_ = nullptr;
  std::vector<IdTreeView*> trees_;
  std::vector<QTreeWidgetItem*> justChosen_;  // per tree: made current by the press of a click
  QVBoxLayout* page_ = nullptr;  // the query page's column
  int groupAt_ = 0;              // where addGroup puts the next group
};

}  // namespace jx::kit
