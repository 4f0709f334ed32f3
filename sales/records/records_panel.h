// The query panel the company journal and the consumption records share: a quick query over a
// few columns run together, and a condition query (operator, one choice, a date range), plus
// the records' member query. The rules are plain functions; the widget shows their refusals.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "kit/lists/paged_list.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace jx::sales {

struct RecordsPanelSetup {
  QString quickHint;          // "请输入单号、名称或类型"
  QStringList quickColumns;   // run together, LIKE '%text%' taken literally
  QString operatorColumn;     // LS_YuanGongID / XF_CaoZuoYuanID
  QString choiceColumn;       // LS_JSFangShi / XF_LeiXing
  QString choiceLabel, choiceHint;
  QStringList choices;
  QString dateColumn;         // LS_RiQi / XF_RiQi, "yyyy-mm-dd"
  QString memberColumn = {};  // XF_KeHuID; empty: no "会员" button
  QString quickStatus = {}, conditionStatus = {}, memberStatus = {};  // statusFrom patterns
};

// A query, or the warning that refuses it.
struct RecordsQuery {
  jx::kit::ListQuery query;
  QString error;
};

RecordsQuery quickQuery(const RecordsPanelSetup& s, const QString& typed);
// Both dates inclusive; a first date after the second simply finds nothing.
jx::kit::ListQuery conditionQuery(const RecordsPanelSetup& s, const QString& operatorId, const QString& choice,
                                    const QDate& from, const QDate& to);
jx::kit::ListQuery memberQuery(const RecordsPanelSetup& s, const QString& member);

class RecordsPanel : public QWidget {
  Q_OBJECT

 public:
  RecordsPanel(RecordsPanelSetup setup, const QDate& today, QWidget* parent = nullptr);

  const RecordsPanelSetup& setup() const { return setup_; }

  QLineEdit* Edit1 = nullptr;          // quick query text
  QPushButton* SpeedButton13 = nullptr;  // 查询 (quick)
  QLineEdit* Edit2 = nullptr;          // the chosen operator's name (read-only)
  QPushButton* SpeedButton1 = nullptr;   // operator chooser
  QComboBox* ComboBox1 = nullptr;
  QDateEdit* CalendarPicker1 = nullptr;
  QDateEdit* CalendarPicker2 = nullptr;
  QPushButton* SpeedButton2 = nullptr;   // 查询 (condition)
  QPushButton* SpeedButton3 = nullptr;   // 重置
  QPushButton* SpeedButton7 = nullptr;   // 会员; null without a member column
  QString operatorId;                  // chosen for the condition query

  // Seams the window fills: choosing an operator or a member answers (id, name), empty id when
  // given up.
  std::function<std::pair<QString, QString>()> chooseOperator;
  std::function<std::pair<QString, QString>()> chooseMember;

  void SpeedButton13Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton1Click();
  void SpeedButton7Click();

 signals:
  void starting();  // GO_Data, row buttons off
  void queried(const jx::kit::ListQuery& query);
  void memberChosen(const QString& member);  // the window checks the member exists, then queries

 private:
  RecordsPanelSetup setup_;
};

}  // namespace jx::sales
