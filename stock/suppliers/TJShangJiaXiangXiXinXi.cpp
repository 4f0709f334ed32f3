// The supplier dialog's own controls, checks and columns; the modes, the proposal, the race-free
// add and the close question are the shared details dialog's.
#include "stock/suppliers/TJShangJiaXiangXiXinXi.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/tree_editor.h"
#include "kit/modal.h"
#include "kit/button_row.h"
#include "kit/input_grid.h"
#include "stock/public/category_trees.h"
#include "kit/texts.h"
#include "kit/inputs.h"

namespace {

using jx::kit::kHello;

QPlainTextEdit* memo(QWidget* parent) {
  auto* m = new QPlainTextEdit(parent);
  m->setFixedHeight(48);
  return m;
}

}  // namespace

namespace jx::stock {

jx::kit::DetailsDialogConfig supplierDetailsConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = "SJZL_ShangJiaJiBenXianXi_SJB";
  c.identity = "SJ_ID";
  c.keyColumn = "SJ_BianHao";  // unique over every company
  c.numbering = jx::kit::NumberKind::Supplier;
  c.continuousKeepsKey = true;  // the next supplier's number is typed over the one just used
  c.viewCaption = QStringLiteral("商家详细信息");
  c.addCaption = QStringLiteral("商家信息添加");
  c.editCaption = QStringLiteral("商家信息修改");
  c.startDelayMs = 300;
  c.saveCaption = QStringLiteral("确定");
  c.exitCaption = QStringLiteral("关闭");
  c.existsText = QStringLiteral("当前商家编号已存在");
  c.goneText = QStringLiteral("当前商家信息不存在或已删除");
  c.nameRecord(QStringLiteral("商家信息"));
  c.addErrorText = QStringLiteral("添加失败，请确定数据连接或更新数据连接");
  c.editErrorText = QStringLiteral("修改失败，请确定数据连接或更新数据连接");
  c.logCategory = QStringLiteral("商家资料管理");
  return c;
}

}  // namespace jx::stock

TJShangJiaXiangXiXinXi::TJShangJiaXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, jx::stock::supplierDetailsConfig(), parent) {
  setObjectName("TJShangJiaXiangXiXinXi");
  // Widgets
  QWidget* group = inputGroup();
  Edit1 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit2->setEnabled(false);
  SpeedButton3 = new QToolButton(group);
  SpeedButton3->setText(QStringLiteral("…"));
  ComboBox2 = jx::kit::textBox(group);
  ComboBox3 = jx::kit::textBox(group);
  ComboBox4 = jx::kit::textBox(group);
  ComboBox5 = jx::kit::textBox(group);
  ComboBox6 = jx::kit::textBox(group);
  ComboBox7 = jx::kit::textBox(group);
  ComboBox8 = jx::kit::textBox(group);
  Memo1 = memo(group);
  ComboBox9 = jx::kit::textBox(group);
  ComboBox10 = jx::kit::textBox(group);
  Memo2 = memo(group);
  Memo3 = memo(group);
  Memo4 = memo(group);

  // Bindings
  setKeyBox(Edit1, ComboBox2);
  bind("SJ_LeiBieID", Edit2);
  bind("SJ_MingCheng", ComboBox2);
  bind("SJ_DianHua", ComboBox3);
  bind("SJ_ShouJi", ComboBox4);
  bind("SJ_ChuanZhen", ComboBox5);
  bind("SJ_QQ", ComboBox6);
  bind("SJ_WangZhi", ComboBox7);
  bind("SJ_Email", ComboBox8);
  bind("SJ_YinHangZhangHao", Memo1);
  bind("SJ_FaRen", ComboBox9);
  bind("SJ_YouZhengBianMa", ComboBox10);
  bind("SJ_DiZhi", Memo2);
  bind("SJ_JiangYingFanWei", Memo3);
  bind("SJ_BeiZhu", Memo4);

  // Connections
  connect(SpeedButton3, &QToolButton::clicked, this, &TJShangJiaXiangXiXinXi::SpeedButton3Click);
  jx::kit::enterPresses(Memo4, saveButton);  // Enter in the remark saves

  // Layout
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(group,
                     {Cell(QStringLiteral("编号"), Edit1).marked(), Cell(QStringLiteral("类别"), jx::kit::withButton(Edit2, SpeedButton3)).marked(),
                      Cell(QStringLiteral("名称"), ComboBox2).wide().marked(),
                      {QStringLiteral("电话"), ComboBox3}, {QStringLiteral("手机"), ComboBox4},
                      {QStringLiteral("传真"), ComboBox5}, {QStringLiteral("QQ"), ComboBox6},
                      {QStringLiteral("网址"), ComboBox7}, {QStringLiteral("信箱"), ComboBox8},
                      Cell(QStringLiteral("银行账户"), Memo1).wide(),
                      {QStringLiteral("法人代表"), ComboBox9}, {QStringLiteral("邮政编码"), ComboBox10},
                      Cell(QStringLiteral("商家地址"), Memo2).wide(), Cell(QStringLiteral("经营范围"), Memo3).wide(),
                      Cell(QStringLiteral("备注"), Memo4).wide()},
                     160);
  finishLayout();

  // Required inputs, tested as typed: blanks pass and are written trimmed.
  using jx::kit::required;
  require(required(Edit1, QStringLiteral("商家编号不能为空"), nullptr, false));
  require(required(ComboBox2, QStringLiteral("商家名称不能为空"), nullptr, false));

  // Title
  setWindowTitle(QStringLiteral("商家详细信息"));
}

void TJShangJiaXiangXiXinXi::SpeedButton3Click() {
  const auto node = jx::kit::pickNode(context(), jx::stock::supplierCategoryTree(true),
                                      {QStringLiteral("商家类别"), QStringLiteral("商家类别为空，请添加商家类别信息")}, this);
  if (node) Edit2->setText(node->name);  // the supplier keeps the category's name, not its id
}

void TJShangJiaXiangXiXinXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("SJ_GongSiID").SetAsString(context().fields().GongSiID.trimmed());
  ds.FieldByName("SJ_RiQi").SetAsString(context().ui().now().date().toString("yyyy-MM-dd"));
}

void TJShangJiaXiangXiXinXi::modeReady(const QString& mode) {
  SpeedButton3->setEnabled(mode != "0");
}

void openSupplierDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJShangJiaXiangXiXinXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit1->setText(number);
  jx::kit::execModal(dialog);
}
