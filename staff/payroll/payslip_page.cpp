// See payslip_page.h.
#include "staff/payroll/payslip_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/client_context.h"
#include "kit/colour_box.h"
#include "kit/paged_list.h"
#include "staff/payroll/payroll_lists.h"

namespace jx::staff::payroll {

PayslipPage::PayslipPage(jx::kit::ClientContext& ctx, QWidget* parent) : QWidget(parent) {
  // Widgets
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(160);
  ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("请输入员工编号"));
  ToolButton7 = new QToolButton(this);
  ToolButton9 = new QToolButton(this);
  ToolButton10 = new QToolButton(this);
  ToolButton13 = new QToolButton(this);
  ToolButton7->setText(QStringLiteral("查询"));
  ToolButton9->setText(QStringLiteral("批量"));
  ToolButton10->setText(QStringLiteral("发放"));
  ToolButton13->setText(QStringLiteral("更新"));
  ToolButton9->setEnabled(false);
  ToolButton10->setEnabled(false);
  ColorBox1 = new jx::kit::ColourBox(QColor(0, 255, 0), this);
  ColorBox2 = new jx::kit::ColourBox(QColor(255, 255, 0), this);
  slips = new jx::kit::PagedList(slipList(ColorBox1, ColorBox2), ctx.connection(), nullptr, ctx, this);
  StatusBar1 = slips->statusLine();

  // Connections
  for (auto* box : {ColorBox1, ColorBox2}) connect(box, &jx::kit::ColourBox::colourChanged, slips, &jx::kit::PagedList::recolour);

  // Layout
  auto* bar = new QHBoxLayout;
  bar->addWidget(ComboBox1);
  for (QToolButton* b : {ToolButton7, ToolButton9, ToolButton10, ToolButton13}) bar->addWidget(b);
  bar->addStretch();
  bar->addWidget(new QLabel(QStringLiteral("发放完成颜色"), this));
  bar->addWidget(ColorBox1);
  bar->addWidget(new QLabel(QStringLiteral("等待发放颜色"), this));
  bar->addWidget(ColorBox2);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addLayout(bar);
  column->addWidget(slips, 1);
}

}  // namespace jx::staff::payroll
