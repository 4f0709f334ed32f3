// The product's own controls, checks and columns; the rest is the shared details dialog's.
#include "stock/products/TJChanPinXiangXiXinXi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

#include "kit/texts.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/postings/line_grid.h"
#include "kit/trees/tree_editor.h"
#include "stock/products/short_code.h"
#include "stock/public/category_trees.h"

namespace {

using jx::kit::kHello;

}  // namespace

namespace jx::stock {

std::optional<QString> productPrice(const QString& typed) { return jx::kit::format2(typed); }
std::optional<QString> productWhole(const QString& typed) { return jx::kit::format0(typed); }

}  // namespace jx::stock

jx::kit::DetailsDialogConfig TJChanPinXiangXiXinXi::configFor(TJChanPinXiangXiXinXi& d) {
  jx::kit::DetailsDialogConfig c;
  c.table = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB";
  c.identity = "CP_ID";
  c.keyColumn = "CP_BianHao";
  c.numbering = jx::kit::NumberKind::Product;
  c.viewCaption = QStringLiteral("产品详细信息");
  c.addCaption = QStringLiteral("产品信息添加");
  c.editCaption = QStringLiteral("产品信息修改");
  c.startDelayMs = 200;
  c.readFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  c.lookupFailText = QStringLiteral("数据读取失败，系统强制退出本窗口");
  c.existsText = QStringLiteral("当前产品编号已存在");
  c.goneText = QStringLiteral("当前产品信息不存在或已删除");
  c.nameRecord(QStringLiteral("产品信息"));
  c.logCategory = QStringLiteral("产品信息管理");
  // Prices, limits and the category are written by XieRuZiDuan below; the quantity on add only.
  using F = jx::kit::DetailsField;
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("类别", {}, &d.Edit8, F::ReadOnly).picker(&d.SpeedButton3, [&d] { d.SpeedButton3Click(); }),
      {"类型", "CP_LeiXing", &d.ComboBox2, {"销售产品", "服务项目", "公司礼品"}, F::List},
      {"编号", {}, &d.Edit1}, F("名称", "CP_MingCheng", &d.Edit2).required(QStringLiteral("请输入名称")),
      {"简码", "CP_JianMa", &d.Edit3}, {"规格", "CP_GuiGe", &d.ComboBox3},
      {"单位", "CP_DanWei", &d.ComboBox4, {"只", "次", "包", "瓶", "个", "盒", "套"}},
      F("零售价", "CP_XiaoShouJia", &d.Edit4, F::Price).required(QStringLiteral("零售价不能为空")),
      F("进货价", "CP_JinHuoJia", &d.Edit5, F::Price).required(QStringLiteral("进货价不能为空")),
      F("下限", "CP_XiaXian", &d.Edit6, F::Whole).required(QStringLiteral("下限不能为空")),
      F("积分", "CP_JiFen", &d.Edit7, F::Whole).required(QStringLiteral("积分不能为空")),
      // Taken by the save alone, so the Enter does not move on from the box the save focused.
      F("数量", {}, &d.Edit9, F::Price).savesOnEnter(),
      F("简介", "CP_ShuoMing", &d.Memo1, 60).wide(),
      F("备注", "CP_BeiZhu", &d.Memo2, 48).wide().savesOnEnter(true),
      F("登记时间", "CP_RiQi", &d.DateTimePicker1).side()};
  // clang-format on
  return c;
}

TJChanPinXiangXiXinXi::TJChanPinXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName("TJChanPinXiangXiXinXi");
  // Widgets, bindings, layout and required inputs: the category first, the table's, then the
  // number of a new product.
  using jx::kit::required;
  require(
      required([this] { return Edit8->text(); }, QStringLiteral("请选择产品类别"), [this] { SpeedButton3Click(); }));
  finishLayout();
  require(required(Edit1, QStringLiteral("请输入产品编号")), true);
  setKeyBox(Edit1, Edit2);
  setTabOrder(Memo2, Edit9);  // the quantity, which saves, is the last input
  LianXuTianJia->setChecked(true);
  Panel3 = new jx::kit::TreePanel(jx::stock::productCategoryTree(), ctx, this);  // over the inputs while open
  TreeView1 = Panel3->tree;
  SpeedButton7 = Panel3->chooseButton;
  SpeedButton8 = Panel3->giveUpButton;

  // Connections
  connect(Edit2, &QLineEdit::textChanged, this,
          [this](const QString& name) { Edit3->setText(jx::stock::HuoQuJianMa(name)); });
  // The id goes with the name into the box on 选择 only, so the box always shows the category saved.
  connect(Panel3, &jx::kit::TreePanel::chosen, this, [this](const jx::kit::PickedNode& node) {
    categoryId_ = node.id;
    Edit8->setText(node.name);
  });

  // Title
  setWindowTitle(QStringLiteral("产品详细信息"));
}

void TJChanPinXiangXiXinXi::SpeedButton3Click() {
  Panel3->openBelow(Edit8, SpeedButton3);  // over the inputs below the category box
}

void TJChanPinXiangXiXinXi::QingKongShuJu() {
  DetailsDialog::QingKongShuJu();  // the category stays for the next product of a run of adds
  for (QLineEdit* box : {Edit4, Edit5, Edit6, Edit7, Edit9}) box->setText(QStringLiteral("0"));
  ComboBox2->setCurrentIndex(-1);
  if (Edit1) Edit1->setFocus();
}

void TJChanPinXiangXiXinXi::ShengChengBianHao() {
  try {
    DetailsDialog::ShengChengBianHao();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("自动生成编号失败，请手动输入编号"));
  }
}

void TJChanPinXiangXiXinXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  Edit9->setText(record().FieldByName("CP_ShuLiang").AsString());
  // A registration date that is no date stops the display here, told as a failed read: shown
  // on, the picker's today would be saved over it unseen. The dialog stays on this record.
  const QString stored = record().FieldByName("CP_RiQi").AsString().trimmed();
  const QDate date = QDate::fromString(stored, "yyyy-M-d");
  if (!stored.isEmpty() && !date.isValid()) {
    if (Var_GongNeng != "1") {
      Edit1->setEnabled(false);
      Edit9->setEnabled(false);
    }
    throw std::runtime_error("product " + trimmedKey().toStdString() + ": CP_RiQi '" + stored.toStdString() +
                             "' is no yyyy-mm-dd date");
  }
  if (date.isValid()) DateTimePicker1->setDate(date);
  const QString id = record().FieldByName("CP_LeiBieID").AsString().trimmed();
  categoryId_.clear();
  Edit8->clear();
  // Category ids are whole numbers; anything else names no category.
  bool numeric = false;
  id.toLongLong(&numeric);
  if (!numeric) return;
  try {
    jx::remote::TClientDataSet ds(context().connection(), "GOSQL");
    ds.CommandText = "select top 1 ID,LB_MingCheng from XSYW_ChanPinLeiBieXiangXi_SJB where ID=:id";
    ds.Params.set("id", id);
    ds.Open();
    if (ds.IsEmpty()) return;
    categoryId_ = ds.FieldByName("ID").AsString();
    Edit8->setText(ds.FieldByName("LB_MingCheng").AsString());
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("类别数据读取失败，请确定数据连接或更新数据连接"));
  }
}

void TJChanPinXiangXiXinXi::XieRuZiDuan() {
  DetailsDialog::XieRuZiDuan();
  auto& ds = record();
  ds.FieldByName("CP_LeiBieID").SetAsString(categoryId_);
  ds.FieldByName("CP_LeiXing").SetAsString(ComboBox2->currentText());
  ds.FieldByName("CP_ShuoMing").SetAsString(Memo1->toPlainText());  // memos as typed
  ds.FieldByName("CP_BeiZhu").SetAsString(Memo2->toPlainText());
  // checkInputs has made sure these are numbers.
  ds.FieldByName("CP_XiaoShouJia").SetAsString(*jx::stock::productPrice(Edit4->text()));
  ds.FieldByName("CP_JinHuoJia").SetAsString(*jx::stock::productPrice(Edit5->text()));
  ds.FieldByName("CP_XiaXian").SetAsString(*jx::stock::productWhole(Edit6->text()));
  ds.FieldByName("CP_JiFen").SetAsString(*jx::stock::productWhole(Edit7->text()));
}

bool TJChanPinXiangXiXinXi::checkInputs(bool) {
  // The required rows have found every box filled; the number boxes take only numbers as typed,
  // and a text set otherwise stops the save before anything is sent, as any error the window does
  // not handle: the general error box.
  for (QLineEdit* box : {Edit4, Edit5, Edit6, Edit7})
    if (!jx::kit::isNumber(box->text())) {
      jx::ui::error(this, QStringLiteral("错误"), QStringLiteral("“%1”不是有效的数字").arg(box->text()));
      return false;
    }
  return true;
}

void TJChanPinXiangXiXinXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("CP_GongSiID").SetAsString(context().fields().GongSiID.trimmed());
  ds.FieldByName("CP_ShuLiang").SetAsString(Edit9->text().trimmed());
}

void TJChanPinXiangXiXinXi::modeReady(const QString& mode) {
  Edit9->setEnabled(mode == "1");  // the quantity is given once, when the product is added
  SpeedButton3->setEnabled(mode != "0");
}
