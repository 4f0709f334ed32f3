/*
 * Builds the member ranking window: two criterion groups above an 11-column list and a status bar.
 * Each group holds a criterion box, an editable count box starting at 100, and an 分析 button. The
 * first group's button runs SpeedButton1Click, which only asks the context whether 会员排行分析's 分析 is
 * granted. Nothing here fills the list.
 */
#include "members/charts/TJHuiYuanPaiHangFenXi.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kit/client_context.h"

namespace {

// Lays out the group's widgets left to right: criterion, count, the 位会员 label, then the button.
// The box has no parent until a layout takes it.
QGroupBox* group(QComboBox* criterion, QComboBox* count, QPushButton* run) {
  auto* g = new QGroupBox(QStringLiteral("排行分析"));
  auto* l = new QHBoxLayout(g);
  l->addWidget(criterion);
  l->addWidget(count);
  l->addWidget(new QLabel(QStringLiteral("位会员")));
  l->addWidget(run);
  return g;
}

}  // namespace

TJHuiYuanPaiHangFenXi::TJHuiYuanPaiHangFenXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
  // Closing the window deletes it, so anyone holding its pointer must not use it afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  // Widgets
  ComboBox1 = new QComboBox;
  ComboBox1->addItems({QStringLiteral("总积分最多"), QStringLiteral("总积分最小"), QStringLiteral("现存积分最多"),
                       QStringLiteral("现存积分最小"), QStringLiteral("预存总额最多"), QStringLiteral("预存总额最小"),
                       QStringLiteral("消费总额最多"), QStringLiteral("消费总额最小")});
  ComboBox3 = new QComboBox;
  ComboBox3->addItems({QStringLiteral("最近3天联系会员"), QStringLiteral("最近10天联系会员"),
                       QStringLiteral("最近1月联系会员"), QStringLiteral("最近3月联系会员")});
  ComboBox2 = new QComboBox;
  ComboBox4 = new QComboBox;
  // Both count boxes are editable, so any number can be typed instead of picked.
  for (auto* c : {ComboBox2, ComboBox4}) {
    c->setEditable(true);
    c->setEditText(QStringLiteral("100"));
  }
  SpeedButton1 = new QPushButton(QStringLiteral("分析"));
  SpeedButton2 = new QPushButton(QStringLiteral("分析"));
  ListView1 = new QTreeWidget;
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                              QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("总积分"),
                              QStringLiteral("消费总额"), QStringLiteral("最近联系时间"), QStringLiteral("最近业务内容"),
                              QStringLiteral("登记时间")});
  StatusBar1 = new QStatusBar;
  // Connections
  connect(SpeedButton1, &QPushButton::clicked, this, &TJHuiYuanPaiHangFenXi::SpeedButton1Click);
  // Layout
  auto* top = new QHBoxLayout;
  top->addWidget(group(ComboBox1, ComboBox2, SpeedButton1));
  top->addWidget(group(ComboBox3, ComboBox4, SpeedButton2));
  top->addStretch();
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(ListView1, 1);
  all->addWidget(StatusBar1);
  // Title
  setWindowTitle(QStringLiteral("会员排行分析"));
}

void TJHuiYuanPaiHangFenXi::SpeedButton1Click() { ctx_.functionGranted(QStringLiteral("会员排行分析"), QStringLiteral("分析")); }

void TJHuiYuanPaiHangFenXi::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = ListView1->width();
  // Column 9 is 最近业务内容. Below 1029 pixels of list width it stays 158; from there on it takes the
  // width minus 688, so 1029 gives 341 and 1200 gives 512.
  ListView1->setColumnWidth(9, w < 1029 ? 158 : w - 688);
}
