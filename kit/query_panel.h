// The query panel of the list windows, built from a description: a month calendar (a click
// queries that day), a start/end date range with "查询", and the group "查询方式查询 " with
// an optional exact/fuzzy pair, the choice list and a search box. Each query comes out as a
// condition with bound values; the column names come from the description, never from input,
// and typed text is matched literally (LIKE with ESCAPE). The rules are plain functions so
// they are tested without widgets; the widget shows their refusals.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "kit/paged_list.h"

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QTabWidget;

namespace jx::kit {

// One item of the choice list: the columns the typed text is compared with (any one matches).
struct TextChoice {
  QString caption;
  QStringList columns;
};

struct QueryPanelSetup {
  QString tabCaption;               // "员工查询", "记录查询"
  QString dateColumn;               // what the day and the range compare ("yyyy-MM-dd" text)
  int maxRangeDays = 0;             // a longer range is refused ("查询日期最多为N天"); 0: any
  std::vector<TextChoice> fuzzy;    // LIKE '%text%', the text taken literally
  std::vector<TextChoice> exact;    // equal to the text; with items, "精确查询" and "模糊查询"
  int fuzzyDefault = 0;             // the fuzzy item selected when the fuzzy choices are shown
  QString emptyText = QStringLiteral("请输入查询信息");  // nothing typed
  QString textHint = {};  // the text box's hint
  bool emptyListsAll = false;       // nothing typed is no refusal: the text query lists every row
  QString refusedCharacters;        // typed text holding one is refused ("输入有非法字符")
  // Status lines (statusFrom patterns: {n} {m} {k}, {day}, {from}, {to}).
  QString dayStatus, rangeStatus, exactStatus, fuzzyStatus;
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
  QString dateCaption = {};  // the dates in a group of this caption; empty: no group
  QString fromLabel = QStringLiteral("开始"), toLabel = QStringLiteral("结束");
};

// A query to run, or the warning that refuses it (with its title).
struct QueryOutcome {
  jx::kit::ListQuery query;
  QString error;
  QString errorTitle = QStringLiteral("您好");
  bool refused() const { return !error.isEmpty(); }
};

QueryOutcome dayQuery(const QueryPanelSetup& s, const QDate& day);
QueryOutcome rangeQuery(const QueryPanelSetup& s, const QDate& from, const QDate& to);
// `choice` indexes the exact or the fuzzy items; out of range: "请选择查询条件".
QueryOutcome textQuery(const QueryPanelSetup& s, bool exact, int choice, const QString& typed);

class QueryPanel : public QWidget {
  Q_OBJECT

 public:
  explicit QueryPanel(QueryPanelSetup setup, QWidget* parent = nullptr);

  const QueryPanelSetup& setup() const { return setup_; }
  // The width that shows the whole calendar; the collapse bar expands the panel to it.
  int expandedWidth() const;

  QTabWidget* PageControl1 = nullptr;
  QCalendarWidget* MonthCalendar1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;   // 开始
  QDateEdit* DateTimePicker2 = nullptr;   // 结束
  QPushButton* Button1 = nullptr;         // 查询 (dates)
  QRadioButton* RadioButton1 = nullptr;   // 精确查询; null without exact items
  QRadioButton* RadioButton2 = nullptr;   // 模糊查询
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button2 = nullptr;         // 查询 (text)
  QComboBox* ChoiceBox = nullptr;         // the fixed choice; null without items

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
  bool exact() const;
  void submit(const QueryOutcome& q, QWidget* focus);
  bool eventFilter(QObject* watched, QEvent* event) override;  // Enter in the choice list

  QueryPanelSetup setup_;
  QVBoxLayout* page_ = nullptr;  // the query page's column
  int groupAt_ = 0;              // where addGroup puts the next group
};

}  // namespace jx::kit
