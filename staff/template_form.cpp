// See template_form.h.
#include "staff/template_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/inputs.h"

namespace jx::staff {

// Each widget is created before the layout code below places it.
TemplateForm::TemplateForm(QWidget* parent) : QWidget(parent) {
  // Widgets
  Label2 = new QLabel(this);
  Edit1 = new QLineEdit(this);
  SpeedButton1 = new QPushButton(QStringLiteral("…"), this);
  SpeedButton1->setFixedWidth(28);
  Edit2 = new QLineEdit(this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(60);
  // The commission fraction starts at '0' and is made by the kit's number box with its one-point
  // digits setting.
  Edit3 = jx::kit::numberBox(this, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  SpeedButton2 = new QPushButton(QStringLiteral("添加"), this);
  SpeedButton3 = new QPushButton(QStringLiteral("放弃"), this);

  // Layout
  auto* info = new QGroupBox(QStringLiteral("模板信息"), this);
  auto* form = new QFormLayout(info);
  form->addRow(QStringLiteral("编号："), Label2);
  // The category edit takes all spare width, while the picker button stays 28 pixels wide beside
  // it.
  auto* category = new QHBoxLayout;
  category->addWidget(Edit1, 1);
  category->addWidget(SpeedButton1);
  form->addRow(QStringLiteral("类别"), category);
  form->addRow(QStringLiteral("名称"), Edit2);
  form->addRow(QStringLiteral("说明"), Memo1);
  auto* commission = new QGroupBox(QStringLiteral("业务提成"), this);
  auto* c = new QHBoxLayout(commission);
  c->addWidget(new QLabel(QStringLiteral("销售提成"), commission));
  c->addWidget(Edit3, 1);
  c->addWidget(new QLabel(QStringLiteral("提成百分比(0.1~1)"), commission));
  // The stretch pushes 确定 and 放弃 to the right edge of the form.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton3);
  auto* column = new QVBoxLayout(this);
  column->addWidget(info);
  column->addWidget(commission);
  column->addLayout(buttons);
  column->addStretch(1);
}

// Label2, the number, is left as it is. `fraction` defaults to empty, so clear() with no argument
// blanks 销售提成 too.
void TemplateForm::clear(const QString& fraction) {
  for (QLineEdit* e : {Edit1, Edit2}) e->clear();
  Memo1->clear();
  Edit3->setText(fraction);
}

// Sets only the four inputs; the number in Label2 and the company are not touched here.
void TemplateForm::setTemplate(const SalaryTemplate& t) {
  Edit1->setText(t.category);
  Edit2->setText(t.name);
  Memo1->setPlainText(t.note);
  Edit3->setText(t.fraction);
}

// The number comes from Label2's text and the company from the caller, since the form has no input
// for either; every text is trimmed.
SalaryTemplate TemplateForm::typed(const QString& company) const {
  return {Label2->text().trimmed(), company, Edit1->text().trimmed(), Edit2->text().trimmed(), Memo1->toPlainText().trimmed(),
          Edit3->text().trimmed()};
}

}  // namespace jx::staff
