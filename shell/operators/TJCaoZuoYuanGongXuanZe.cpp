// The operator chooser: one list over all companies and a search across number and name.
#include "shell/operators/TJCaoZuoYuanGongXuanZe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/kit/details_dialog.h"
#include "shell/kit/paged_list_core.h"

namespace jx::shell::operators {
QString chooserSql(bool search) {
  QString sql = QStringLiteral("select CZY_CaoZuoYuanID,CZY_XingMing,CZY_GongSiID from CZY_CaoZuoYuanGong_SJB");
  if (search) sql += QStringLiteral(" where CZY_CaoZuoYuanID+CZY_XingMing like :p");
  return sql;
}
}  // namespace jx::shell::operators

TJCaoZuoYuanGongXuanZe::TJCaoZuoYuanGongXuanZe(QWidget* parent) : QDialog(parent) {
  setObjectName("TJCaoZuoYuanGongXuanZe");
  setAttribute(Qt::WA_DeleteOnClose);
  // No window buttons: the chooser is left by a double click or "放弃".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  // Widgets
  Edit1 = new QLineEdit(this);
  Button1 = new QPushButton(QStringLiteral("查询"), this);
  Button2 = new QPushButton(QStringLiteral("放弃"), this);
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  ListView1 = new QTreeWidget(this);
  ListView1->setRootIsDecorated(false);
  ListView1->setUniformRowHeights(true);
  ListView1->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("姓名"),
                              QStringLiteral("所属公司")});
  ListView1->setColumnWidth(0, 44);
  ListView1->setColumnWidth(1, 90);
  ListView1->setColumnWidth(2, 110);
  ListView1->setToolTip(QStringLiteral("双击进行选择"));
  StatusBar1 = new QLabel(this);

  // Connections
  connect(Button1, &QPushButton::clicked, this, &TJCaoZuoYuanGongXuanZe::Button1Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJCaoZuoYuanGongXuanZe::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TJCaoZuoYuanGongXuanZe::Button2Click);
  connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TJCaoZuoYuanGongXuanZe::ListView1DblClick);

  // Layout
  auto* top = new QHBoxLayout;
  top->addWidget(Edit1, 1);
  top->addWidget(Button1);
  top->addWidget(Button2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addWidget(StatusBar1);
  resize(420, 460);

  // Title
  setWindowTitle(QStringLiteral("操作员工选择"));
}

void TJCaoZuoYuanGongXuanZe::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TJCaoZuoYuanGongXuanZe::reject() {
  if (leaving_) QDialog::reject();
}

void TJCaoZuoYuanGongXuanZe::leave(int result) {
  leaving_ = true;
  done(result);
}

bool TJCaoZuoYuanGongXuanZe::fill(bool search, const QString& typed) {
  jx::remote::TClientDataSet ds(JX->connection(), "SQL");
  try {
    ds.CommandText = jx::shell::operators::chooserSql(search);
    if (search) ds.Params.set("p", jx::lists::likePattern(typed));
    ds.Open();
  } catch (const std::exception&) {
    if (JX) JX->GengXin_Data();
    return false;
  }
  ListView1->clear();
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(0, QString::number(++n));
    for (int c = 0; c < 3; ++c) item->setText(c + 1, ds.Fields(c).AsString());
  }
  return true;
}

void TJCaoZuoYuanGongXuanZe::FormShow() {
  if (fill(false, {}))
    StatusBar1->setText(QStringLiteral("系统提示：共有 %1 位操作员信息。").arg(ListView1->topLevelItemCount()));
}

void TJCaoZuoYuanGongXuanZe::Button1Click() {
  if (Edit1->text().trimmed().isEmpty()) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("请输入查询内容"));
    return;
  }
  if (fill(true, Edit1->text()))
    StatusBar1->setText(QStringLiteral("系统提示：系统共查询到 %1 位操作员信息。").arg(ListView1->topLevelItemCount()));
}

void TJCaoZuoYuanGongXuanZe::Button2Click() {
  JX->ShuJuID.clear();
  JX->LinShi.clear();
  leave(QDialog::Rejected);
}

void TJCaoZuoYuanGongXuanZe::ListView1DblClick() {
  QTreeWidgetItem* item = ListView1->currentItem();
  if (!item) return;
  JX->ShuJuID = item->text(1).trimmed();
  JX->LinShi = item->text(2).trimmed();
  leave(QDialog::Accepted);
}
