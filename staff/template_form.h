// The salary template window's page "工资详细", in front of the item panes: the template on show
// (number, category, name, note, commission fraction as typed) with the window's 确定, captioned
// "添加" or "修改" while editing, and 放弃. The window wires the buttons; the form only shows and
// reads the template.
#pragma once

#include <QWidget>

#include "staff/salary_templates.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jx::staff {

class TemplateForm : public QWidget {
  Q_OBJECT

 public:
  explicit TemplateForm(QWidget* parent = nullptr);

  QLabel* Label2 = nullptr;            // the number on show
  QLineEdit* Edit1 = nullptr;          // 类别
  QPushButton* SpeedButton1 = nullptr; // the department picker
  QLineEdit* Edit2 = nullptr;          // 名称
  QPlainTextEdit* Memo1 = nullptr;     // 说明
  QLineEdit* Edit3 = nullptr;          // 销售提成
  QPushButton* SpeedButton2 = nullptr; // 确定
  QPushButton* SpeedButton3 = nullptr; // 放弃

  void clear(const QString& fraction = {});  // every input but the number
  void setTemplate(const SalaryTemplate& t);
  // The inputs as typed (trimmed), of the number on show and company `company`.
  SalaryTemplate typed(const QString& company) const;
};

}  // namespace jx::staff
