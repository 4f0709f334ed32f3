// "工资模板管理": the own company's salary templates on the left; on the right the template on
// show (category from the department tree, name, note, commission fraction as typed) and one
// page per item kind with its items. A template is added with a number made of the time of
// "添加"; it is deleted with all its items, but never while a staff record names it.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace jx::kit { class ClientContext; }

class TJGongZiMoBanGuanLi : public QDialog {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; it frees itself when closed.
  explicit TJGongZiMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // One page per item kind.
  struct ItemPage {
    QString kind;
    QWidget* page = nullptr;
    QTreeWidget* list = nullptr;
    QToolButton *add = nullptr, *change = nullptr, *remove = nullptr, *refresh = nullptr;
    QLabel* status = nullptr;
  };

  QToolButton *ToolButton0 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr,
              *ToolButton6 = nullptr;  // 更新 添加 修改 删除 退出
  QWidget* Panel1 = nullptr;           // the left half
  QTreeWidget* ListView1 = nullptr;    // templates
  QLabel* StatusBar1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;        // 工资详细
  QLabel* Label2 = nullptr;            // the number on show
  QLineEdit* Edit1 = nullptr;          // 类别
  QPushButton* SpeedButton1 = nullptr; // the department picker
  QLineEdit* Edit2 = nullptr;          // 名称
  QPlainTextEdit* Memo1 = nullptr;     // 说明
  QLineEdit* Edit3 = nullptr;          // 销售提成
  QPushButton* SpeedButton2 = nullptr; // 确定, captioned "添加" or "修改" while editing
  QPushButton* SpeedButton3 = nullptr; // 放弃
  std::array<ItemPage, 3> pages;       // 工资项目, 补贴项目, 扣款项目

  bool editing() const;
  void ToolButton0Click();  // 更新
  void ListView1Change();
  void ToolButton2Click();  // 添加
  void ToolButton3Click();  // 修改
  void ToolButton4Click();  // 删除
  void SpeedButton1Click(); // department picker
  void SpeedButton2Click(); // 确定
  void SpeedButton3Click(); // 放弃
  void refreshItems(ItemPage& p);
  void addItem(ItemPage& p);
  void changeItem(ItemPage& p);
  void deleteItem(ItemPage& p);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool granted(const QString& action);
  void setBrowsing(bool browsing);
  void showTemplate(bool shown);
  int selectedRow(QTreeWidget* list) const;
  void openItem(ItemPage& p, const QString& mode, const QString& id);

  jx::kit::ClientContext& ctx_;
  bool shownOnce_ = false;
};

// Hooks the window into the menu command "工资模板管理" (shown modally).
void registerSalaryTemplateWindow();
