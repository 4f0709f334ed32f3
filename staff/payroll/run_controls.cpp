// See run_controls.h.
#include "staff/payroll/run_controls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jx::staff::payroll {

namespace {

QDateEdit* picker(const QString& format, QWidget* parent) {
  auto* p = new QDateEdit(parent);
  p->setDisplayFormat(format);
  return p;
}

}  // namespace

RunControls::RunControls(QWidget* parent) : QWidget(parent) {
  auto* query = new QGroupBox(QStringLiteral("查询"), this);
  DateTimePicker1 = picker(QStringLiteral("yyyy年"), query);
  DateTimePicker2 = picker(QStringLiteral("MM月"), query);
  SpeedButton7 = new QPushButton(QStringLiteral("查询"), query);
  auto* ql = new QHBoxLayout(query);
  for (QWidget* w : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(DateTimePicker2),
                     static_cast<QWidget*>(SpeedButton7)})
    ql->addWidget(w);
  auto* gen = new QGroupBox(QStringLiteral("工资生成管理"), this);
  DateTimePicker3 = picker(QStringLiteral("yyyy年"), gen);
  DateTimePicker4 = picker(QStringLiteral("MM月"), gen);
  auto* gl = new QHBoxLayout(gen);
  gl->addWidget(DateTimePicker3);
  gl->addWidget(DateTimePicker4);
  QPushButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5, &SpeedButton8};
  const char* captions[] = {"生成", "审核", "作废", "导出", "打印", "更新"};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), gen);
    gl->addWidget(*buttons[i]);
  }
  SpeedButton6 = new QPushButton(QStringLiteral("退出"), this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* exitRow = new QHBoxLayout;
  exitRow->addWidget(query);
  exitRow->addStretch();
  exitRow->addWidget(SpeedButton6, 0, Qt::AlignTop);
  column->addLayout(exitRow);
  column->addWidget(gen);
  column->addStretch();
}

}  // namespace jx::staff::payroll
