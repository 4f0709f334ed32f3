// The supplier dialog's own controls, checks and columns; the modes, the proposal, the race-free
// add and the close question are the shared details dialog's.
#include "stock/suppliers/TJShangJiaXiangXiXinXi.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/tree_editor.h"
#include "kit/modal.h"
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
  c.askAdd = QStringLiteral("是否添加当前商家信息");
  c.askEdit = QStringLiteral("是否修改当前商家信息");
  c.addFailed = QStringLiteral("商家信息添加失败");
  c.addDone = QStringLiteral("商家信息添加成功");
  c.editFailed = QStringLiteral("商家信息修改失败");
  c.editDone = QStringLiteral("商家信息修改成功");
  c.logCategory = QStringLiteral("商家资料管理");
  c.logAddAction = QStringLiteral("添加商家信息");
  c.logEditAction = QStringLiteral("修改商家信息");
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

  // Connections: Enter in the remark saves.
  connect(SpeedButton3, &QToolButton::clicked, this, &TJShangJiaXiangXiXinXi::SpeedButton3Click);
  Memo4->installEventFilter(this);

  // Layout
  auto* grid = new QGridLayout(group);
  auto row = [&](int r, int c, const char* text, QWidget* w, bool red = false, int span = 1) {
    auto* l = new QLabel(QString::fromUtf8(text), group);
    if (red) l->setStyleSheet(QStringLiteral("color: red"));
    grid->addWidget(l, r, c, Qt::AlignTop);
    grid->addWidget(w, r, c + 1, 1, span);
  };
  row(0, 0, "编号", Edit1, true);
  auto* category = new QWidget(group);
  auto* cl = new QHBoxLayout(category);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->addWidget(Edit2, 1);
  cl->addWidget(SpeedButton3);
  row(0, 2, "类别", category, true);
  row(1, 0, "名称", ComboBox2, true, 3);
  row(2, 0, "电话", ComboBox3);
  row(2, 2, "手机", ComboBox4);
  row(3, 0, "传真", ComboBox5);
  row(3, 2, "QQ", ComboBox6);
  row(4, 0, "网址", ComboBox7);
  row(4, 2, "信箱", ComboBox8);
  row(5, 0, "银行账户", Memo1, false, 3);
  row(6, 0, "法人代表", ComboBox9);
  row(6, 2, "邮政编码", ComboBox10);
  row(7, 0, "商家地址", Memo2, false, 3);
  row(8, 0, "经营范围", Memo3, false, 3);
  row(9, 0, "备注", Memo4, false, 3);
  grid->setColumnMinimumWidth(1, 160);
  grid->setColumnMinimumWidth(3, 160);
  finishLayout();

  // Required inputs, tested as typed: blanks pass and are written trimmed.
  require(jx::kit::required(Edit1, QStringLiteral("商家编号不能为空"), nullptr, false));
  jx::kit::Required name = jx::kit::required(ComboBox2, QStringLiteral("商家名称不能为空"));
  name.trimmed = false;
  require(name);

  // Title
  setWindowTitle(QStringLiteral("商家详细信息"));
}

void TJShangJiaXiangXiXinXi::SpeedButton3Click() {
  auto& f = context().fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  auto* picker = new jx::kit::TreePicker(jx::stock::supplierCategoryTree(true), context(),
                                         QStringLiteral("商家类别为空，请添加商家类别信息"), this);
  picker->setWindowTitle(QStringLiteral("商家类别"));
  jx::kit::execModal(picker);
  // The supplier keeps the category's name, not its id.
  if (!f.ShuJuID.isEmpty()) Edit2->setText(f.LinShi.trimmed());
}

void TJShangJiaXiangXiXinXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("SJ_GongSiID").SetAsString(context().fields().GongSiID.trimmed());
  ds.FieldByName("SJ_RiQi").SetAsString(context().ui().now().date().toString("yyyy-MM-dd"));
}

void TJShangJiaXiangXiXinXi::modeReady(const QString& mode) {
  SpeedButton3->setEnabled(mode != "0");
}

bool TJShangJiaXiangXiXinXi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == Memo4) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (saveButton->isVisible()) save();
      return true;
    }
  }
  return DetailsDialog::eventFilter(watched, event);
}

void openSupplierDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJShangJiaXiangXiXinXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit1->setText(number);
  jx::kit::execModal(dialog);
}
