// See run_controls.h.
#include "staff/payroll/run_controls.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/lists/list_actions.h"

namespace jx::staff::payroll {

namespace {

// Each year and month box is a full date editor that differs only in display format, so a 'yyyy年'
// box still holds a month and day, which queryMonth and generationMonth ignore.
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
  // The casts give the initializer list a single element type, since the pickers and the button
  // are different widget classes.
  for (QWidget* w : {static_cast<QWidget*>(DateTimePicker1), static_cast<QWidget*>(DateTimePicker2),
                     static_cast<QWidget*>(SpeedButton7)})
    ql->addWidget(w);
  auto* gen = new QGroupBox(QStringLiteral("工资生成管理"), this);
  DateTimePicker3 = picker(QStringLiteral("yyyy年"), gen);
  DateTimePicker4 = picker(QStringLiteral("MM月"), gen);
  auto* gl = new QHBoxLayout(gen);
  gl->addWidget(DateTimePicker3);
  gl->addWidget(DateTimePicker4);
  // The button pointers and the captions pair by index, so 生成 lands in SpeedButton1 and 更新 in
  // SpeedButton8, skipping 6 and 7. The loop's count of 6 must match both arrays.
  QPushButton** buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5, &SpeedButton8};
  const char* captions[] = {"生成", "审核", "作废", "导出", "打印", "更新"};
  for (int i = 0; i < 6; ++i) {
    *buttons[i] = new QPushButton(QString::fromUtf8(captions[i]), gen);
    gl->addWidget(*buttons[i]);
  }
  SpeedButton6 = new QPushButton(QStringLiteral("退出"), this);

  // Each button's clicked is connected to one of this widget's signals, so the window listens to
  // RunControls instead of the buttons. 查询 (SpeedButton7) and 退出 (SpeedButton6) sit outside the
  // generation box but join the same table.
  const struct {
    QPushButton* button;
    void (RunControls::*clicked)();
  } commands[] = {{SpeedButton1, &RunControls::generateClicked}, {SpeedButton2, &RunControls::auditClicked},
                  {SpeedButton3, &RunControls::voidClicked},     {SpeedButton4, &RunControls::exportClicked},
                  {SpeedButton5, &RunControls::printClicked},    {SpeedButton6, &RunControls::exitClicked},
                  {SpeedButton7, &RunControls::queryClicked},    {SpeedButton8, &RunControls::reloadClicked}};
  for (const auto& c : commands) connect(c.button, &QPushButton::clicked, this, c.clicked);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // The query box keeps its natural width on the left, the stretch pushes 退出 to the far right, and
  // 退出 is held at the top of the row.
  auto* exitRow = new QHBoxLayout;
  exitRow->addWidget(query);
  exitRow->addStretch();
  exitRow->addWidget(SpeedButton6, 0, Qt::AlignTop);
  column->addLayout(exitRow);
  column->addWidget(gen);
  column->addStretch();
}

void RunControls::setDate(const QDate& day) {
  for (QDateEdit* p : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4}) p->setDate(day);
}

// The year comes from the first box and the month from the second, on day 1; every other part of
// each box is not read.
QDate RunControls::queryMonth() const { return {DateTimePicker1->date().year(), DateTimePicker2->date().month(), 1}; }

QDate RunControls::generationMonth() const {
  return {DateTimePicker3->date().year(), DateTimePicker4->date().month(), 1};
}

// Only these four follow `on`; 生成, 查询, 更新 and 退出 are never disabled here.
void RunControls::enableRunCommands(bool on) {
  for (QPushButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) b->setEnabled(on);
}

// Each popup entry names the button it stands for; the entries appear in this order, with 退出 last.
void RunControls::addPopup(jx::kit::PagedList& runs) {
  jx::kit::buttonPopup(runs, {{QStringLiteral("更新"), SpeedButton8}, {QStringLiteral("生成工资"), SpeedButton1},
                              {QStringLiteral("审核工资"), SpeedButton2}, {QStringLiteral("作废工资"), SpeedButton3},
                              {QStringLiteral("导出工资"), SpeedButton4}, {QStringLiteral("打印工资"), SpeedButton5},
                              {QStringLiteral("退出"), SpeedButton6}});
}

QAbstractButton* RunControls::exitButton() const { return SpeedButton6; }

}  // namespace jx::staff::payroll
