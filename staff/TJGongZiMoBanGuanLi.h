// "工资模板管理": the own company's salary templates in the kit's list; beside them the template
// on show (category from the department tree, name, note, commission fraction as typed) and one
// pane per item kind with its items and commands. A template is added with a number made of the
// time of "添加"; it is deleted with all its items, but never while a staff record names it.
#pragma once

#include <QString>

#include "kit/lists/list_window.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jx::staff {
class TemplateForm;
}

class TJGongZiMoBanGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window; it frees itself when closed.
  explicit TJGongZiMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // The page 工资详细, in front of the item panes (template_form.h).
  QWidget* TabSheet1 = nullptr;
  QLabel* Label2 = nullptr;            // the number on show
  QLineEdit* Edit1 = nullptr;          // 类别
  QPushButton* SpeedButton1 = nullptr; // the department picker
  QLineEdit* Edit2 = nullptr;          // 名称
  QPlainTextEdit* Memo1 = nullptr;     // 说明
  QLineEdit* Edit3 = nullptr;          // 销售提成
  QPushButton* SpeedButton2 = nullptr; // 确定, captioned "添加" or "修改" while editing
  QPushButton* SpeedButton3 = nullptr; // 放弃

  bool editing() const;
  void ToolButton2Click();  // 添加
  void ToolButton3Click();  // 修改
  void ToolButton4Click();  // 删除
  void SpeedButton1Click(); // department picker
  void SpeedButton2Click(); // 确定
  void SpeedButton3Click(); // 放弃
  // The item panes' commands for pane `kind` (0 工资项目, 1 补贴项目, 2 扣款项目).
  void addItem(int kind);
  void changeItem(int kind);
  void deleteItem(int kind);

 private:
  void showTemplate(int row);  // the selected template in the form; -1: none
  void setBrowsing(bool browsing);
  void numberTaken();  // the number went to another template: told, and a new one taken
  void openItem(int kind, const QString& mode, const QString& id);

  jx::staff::TemplateForm* form_ = nullptr;  // TabSheet1
};

// Hooks the window into the menu command "工资模板管理".
void registerSalaryTemplateWindow();
