// "操作员工管理": the operators of the signed-in company, not paged (each query loads every
// match), with the day, range and text queries, the row actions (add, edit, view, delete,
// rights, dial, export, print) and, below, the selected operator's latest log and cash rows.
// The list itself is the shared list component; the conditions and the delete cascade are
// plain functions so they are tested without the window.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include "shell/kit/paged_list_core.h"

class QAction;
class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace jx::remote {
class TBatch;
}
namespace jx::lists {
class PagedList;
}

namespace jx::shell::operators {

// The select every query of the list runs: the own company's operators, the query's condition
// appended (`:g` is the company id).
QString listSql(const jx::lists::Condition& extra);

jx::lists::Condition dayCondition(const QDate& day);
// Empty text when the range is acceptable, else the warning ("您输入的开始日期大于结束日期").
QString rangeError(const QDate& from, const QDate& to);
jx::lists::Condition rangeCondition(const QDate& from, const QDate& to);

// The text query: the choice items, in order, and what a typed text gives.
inline const QStringList kTextChoices = {
    QStringLiteral("按员工编号查询"), QStringLiteral("按员工姓名查询"), QStringLiteral("按员工简码查询"),
    QStringLiteral("按身份证号查询"), QStringLiteral("按联系方式查询")};
struct TextQuery {
  jx::lists::Condition condition;
  QString error, errorTitle;  // refused when error is not empty
};
TextQuery textQuery(int choice, const QString& typed);

// "超级管理员不能删除" for the first administrator, else empty.
QString deleteRefusal(const QString& number);
// The whole delete as one batch: the operator's custom fields, pictures, rights and cash rows,
// the operator row itself (expected to exist) and the log row. The log rows of the operator stay.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id);

}  // namespace jx::shell::operators

class TJXCaoZuoYuanGongGuanLi : public QWidget {
  Q_OBJECT

 public:
  explicit TJXCaoZuoYuanGongGuanLi(QWidget* parent = nullptr);
  ~TJXCaoZuoYuanGongGuanLi() override;

  jx::lists::PagedList* list() const { return list_; }

  // Query panel
  QCalendarWidget* MonthCalendar1 = nullptr;
  QDateEdit* DateTimePicker1 = nullptr;  // start
  QDateEdit* DateTimePicker2 = nullptr;  // end
  QPushButton* Button1 = nullptr;        // range 查询
  QComboBox* ComboBox1 = nullptr;        // 查询方式
  QLineEdit* Edit1 = nullptr;            // search text
  QPushButton* Button2 = nullptr;        // text 查询
  // Tool bar
  QToolButton *GengXinButton = nullptr, *TianJiaButton = nullptr, *XiuGaiButton = nullptr,
              *ShanChuButton = nullptr, *XiangXiButton = nullptr, *QuanXianButton = nullptr,
              *LianXiButton = nullptr, *DaoChuButton = nullptr, *DaYinButton = nullptr,
              *TuiChuButton = nullptr;
  QMenu* PopupMenu1 = nullptr;
  // Lower panes
  QTabWidget* PageControl2 = nullptr;
  QTreeWidget* JiLuList = nullptr;       // 操作记录详细
  QTreeWidget* ShouZhiList = nullptr;    // 收支记录详细
  QLabel* JiLuStatus = nullptr;
  QLabel* ShouZhiStatus = nullptr;
  QTimer* ChuShi = nullptr;   // 300 ms: every operator of the company
  QTimer* TongJi = nullptr;   // 500 ms after a selection: the active lower pane

  // Queries
  void GengXin();            // "更新"
  void ChuShiTimer();
  void MonthCalendar1Click();
  void Button1Click();       // range
  void Button2Click();       // text
  // Row actions
  void TianJiaClick();
  void XiuGaiClick();
  void XiangXiClick();
  void ShanChuClick();
  void QuanXianClick();
  void LianXiClick();
  void DaoChuClick();
  void DaYinClick();
  void TongJiTimer();

  QString selectedNumber() const;  // trimmed 编号 of the selected row; empty without one

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool granted(const QString& action);
  bool load(const jx::lists::Condition& extra);  // false: the list keeps its rows
  void rowSelected(int row);
  void clearPanes();
  void loadJiLu(const QString& number);
  void loadShouZhi(const QString& number);
  void fitColumns();

  jx::lists::PagedList* list_ = nullptr;
};

// Hooks the operator list into the main menu's command N9 ("操作员工管理", activate or dock).
// Called at start-up; registering twice is harmless.
void registerOperatorWindows();
