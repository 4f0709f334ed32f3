// The supplier dialog's own controls, checks and columns; the modes, the proposal, the race-free
// add and the close question are the shared details dialog's.
#include "stock/suppliers/TJShangJiaXiangXiXinXi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/trees/tree_editor.h"
#include "stock/public/category_trees.h"

jx::kit::DetailsDialogConfig TJShangJiaXiangXiXinXi::configFor(TJShangJiaXiangXiXinXi& d) {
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
  c.existsText = QStringLiteral("当前商家编号已存在");
  c.goneText = QStringLiteral("当前商家信息不存在或已删除");
  c.nameRecord(QStringLiteral("商家信息"));
  c.addErrorText = QStringLiteral("添加失败，请确定数据连接或更新数据连接");
  c.editErrorText = QStringLiteral("修改失败，请确定数据连接或更新数据连接");
  c.logCategory = QStringLiteral("商家资料管理");
  // Required inputs are tested as typed: blanks pass and are written trimmed. The category is
  // held by its name, filled only by the category tree.
  using F = jx::kit::DetailsField;
  c.inputWidth = 160;
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("编号", {}, &d.Edit1).marked().required(QStringLiteral("商家编号不能为空"), true),
      F("类别", "SJ_LeiBieID", &d.Edit2, F::Off).picker(&d.SpeedButton3, [&d] { d.SpeedButton3Click(); }).marked(),
      F("名称", "SJ_MingCheng", &d.ComboBox2).wide().marked().required(QStringLiteral("商家名称不能为空"), true),
      {"电话", "SJ_DianHua", &d.ComboBox3}, {"手机", "SJ_ShouJi", &d.ComboBox4},
      {"传真", "SJ_ChuanZhen", &d.ComboBox5}, {"QQ", "SJ_QQ", &d.ComboBox6},
      {"网址", "SJ_WangZhi", &d.ComboBox7}, {"信箱", "SJ_Email", &d.ComboBox8},
      F("银行账户", "SJ_YinHangZhangHao", &d.Memo1, 48).wide(),
      {"法人代表", "SJ_FaRen", &d.ComboBox9}, {"邮政编码", "SJ_YouZhengBianMa", &d.ComboBox10},
      F("商家地址", "SJ_DiZhi", &d.Memo2, 48).wide(),
      F("经营范围", "SJ_JiangYingFanWei", &d.Memo3, 48).wide(),
      F("备注", "SJ_BeiZhu", &d.Memo4, 48).wide().savesOnEnter()};
  // clang-format on
  return c;
}

TJShangJiaXiangXiXinXi::TJShangJiaXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName("TJShangJiaXiangXiXinXi");
  // Widgets, bindings, layout and required inputs: the field table.
  finishLayout();
  setKeyBox(Edit1, ComboBox2);
  // The categories in a panel over the inputs from 名称 to 银行账户 while it is open.
  Panel1 = new jx::kit::TreePanel(jx::stock::supplierCategoryTree(true), ctx, this);
  Panel1->emptyWarning = QStringLiteral("商家类别为空，请添加商家类别信息");
  TreeView1 = Panel1->tree;
  SpeedButton7 = Panel1->chooseButton;
  SpeedButton8 = Panel1->giveUpButton;

  // Connections
  // The supplier keeps the category's name, not its id.
  connect(Panel1, &jx::kit::TreePanel::chosen, this, [this](const jx::kit::PickedNode& node) { Edit2->setText(node.name); });

  // Title
  setWindowTitle(QStringLiteral("商家详细信息"));
}

void TJShangJiaXiangXiXinXi::SpeedButton3Click() { Panel1->openBelow(Edit2, SpeedButton3, 260, Memo1); }

void TJShangJiaXiangXiXinXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("SJ_GongSiID").SetAsString(context().fields().GongSiID.trimmed());
  ds.FieldByName("SJ_RiQi").SetAsString(context().ui().now().date().toString("yyyy-MM-dd"));
}

void TJShangJiaXiangXiXinXi::modeReady(const QString& mode) {
  SpeedButton3->setEnabled(mode != "0");
}
