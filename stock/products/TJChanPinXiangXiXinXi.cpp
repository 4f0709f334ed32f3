// The product's own controls, checks and columns; the rest is the shared details dialog's.
#include "stock/products/TJChanPinXiangXiXinXi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

#include "kit/texts.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/line_grid.h"
#include "kit/tree_editor.h"
#include "kit/input_grid.h"
#include "kit/modal.h"
#include "stock/products/short_code.h"

namespace {

using jx::kit::kHello;

const jx::kit::TreeSource& categories() {
  static const jx::kit::TreeSource s{QStringLiteral("XSYW_ChanPinLeiBieXiangXi_SJB"), QStringLiteral("ID"),
                                     QStringLiteral("PID"), QStringLiteral("LB_MingCheng"), QStringLiteral("LB_GongSiID")};
  return s;
}

// Digits (and one point where decimals are taken, after a digit): what is typed stays a
// number, so the save never meets one it cannot read.
QLineEdit* numberBox(QWidget* parent, bool decimals) {
  auto* box = new QLineEdit(parent);
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(decimals ? "([0-9]+(\\.[0-9]*)?)?" : "[0-9]*"), box));
  return box;
}

}  // namespace

namespace jx::stock {

jx::kit::DetailsDialogConfig productDetailsConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB";
  c.identity = "CP_ID";
  c.keyColumn = "CP_BianHao";
  c.numbering = jx::kit::NumberKind::Product;
  c.viewCaption = QStringLiteral("产品详细信息");
  c.addCaption = QStringLiteral("产品信息添加");
  c.editCaption = QStringLiteral("产品信息修改");
  c.startDelayMs = 200;
  c.saveCaption = QStringLiteral("确定");
  c.exitCaption = QStringLiteral("关闭");
  c.readFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  c.lookupFailText = QStringLiteral("数据读取失败，系统强制退出本窗口");
  c.existsText = QStringLiteral("当前产品编号已存在");
  c.goneText = QStringLiteral("当前产品信息不存在或已删除");
  c.nameRecord(QStringLiteral("产品信息"));
  c.logCategory = QStringLiteral("产品信息管理");
  return c;
}

std::optional<QString> productPrice(const QString& typed) { return jx::kit::format2(typed); }
std::optional<QString> productWhole(const QString& typed) { return jx::kit::format0(typed); }

}  // namespace jx::stock

TJChanPinXiangXiXinXi::TJChanPinXiangXiXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, jx::stock::productDetailsConfig(), parent) {
  setObjectName("TJChanPinXiangXiXinXi");
  // Widgets
  QWidget* group = inputGroup();
  Edit8 = new QLineEdit(group);
  Edit8->setReadOnly(true);
  SpeedButton3 = new QToolButton(group);
  SpeedButton3->setText(QStringLiteral("…"));
  ComboBox2 = new QComboBox(group);
  ComboBox2->addItems({QStringLiteral("销售产品"), QStringLiteral("服务项目"), QStringLiteral("公司礼品")});
  Edit1 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit3 = new QLineEdit(group);
  ComboBox3 = new QComboBox(group);
  ComboBox3->setEditable(true);
  ComboBox4 = new QComboBox(group);
  ComboBox4->setEditable(true);
  ComboBox4->addItems({"只", "次", "包", "瓶", "个", "盒", "套"});
  Edit4 = numberBox(group, true);
  Edit5 = numberBox(group, true);
  Edit6 = numberBox(group, false);
  Edit7 = numberBox(group, false);
  Memo1 = new QPlainTextEdit(group);
  Memo1->setFixedHeight(60);
  Memo2 = new QPlainTextEdit(group);
  Memo2->setFixedHeight(48);
  Edit9 = numberBox(group, true);
  DateTimePicker1 = new QDateEdit(this);
  LianXuTianJia->setChecked(true);
  Panel3 = new jx::kit::TreePanel(categories(), ctx, this);  // over the inputs while open
  TreeView1 = Panel3->tree;
  SpeedButton7 = Panel3->chooseButton;
  SpeedButton8 = Panel3->giveUpButton;

  // Bindings (prices, limits and the category are written by XieRuZiDuan below)
  setKeyBox(Edit1, Edit2);
  bind("CP_LeiXing", ComboBox2);
  bind("CP_MingCheng", Edit2);
  bind("CP_JianMa", Edit3);
  bind("CP_GuiGe", ComboBox3);
  bind("CP_DanWei", ComboBox4);
  bind("CP_XiaoShouJia", Edit4);
  bind("CP_JinHuoJia", Edit5);
  bind("CP_XiaXian", Edit6);
  bind("CP_JiFen", Edit7);
  bind("CP_ShuoMing", Memo1);
  bind("CP_BeiZhu", Memo2);
  enterSaves(Memo2, true);
  bind("CP_RiQi", DateTimePicker1);

  // Connections
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& name) { Edit3->setText(jx::stock::HuoQuJianMa(name)); });
  connect(SpeedButton3, &QToolButton::clicked, this, &TJChanPinXiangXiXinXi::SpeedButton3Click);
  // The id goes with the name into the box on 选择 only, so the box always shows the category saved.
  connect(Panel3, &jx::kit::TreePanel::chosen, this, [this](const jx::kit::PickedNode& node) {
    categoryId_ = node.id;
    Edit8->setText(node.name);
  });
  // Taken by the save alone, so the Enter does not move on from the box the save focused.
  jx::kit::enterPresses(Edit9, saveButton);

  // Layout
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(group,
                     {{QStringLiteral("类别"), jx::kit::withButton(Edit8, SpeedButton3)}, {QStringLiteral("类型"), ComboBox2},
                      {QStringLiteral("编号"), Edit1}, {QStringLiteral("名称"), Edit2},
                      {QStringLiteral("简码"), Edit3}, {QStringLiteral("规格"), ComboBox3},
                      {QStringLiteral("单位"), ComboBox4}, {QStringLiteral("零售价"), Edit4},
                      {QStringLiteral("进货价"), Edit5}, {QStringLiteral("下限"), Edit6},
                      {QStringLiteral("积分"), Edit7}, {QStringLiteral("数量"), Edit9},
                      Cell(QStringLiteral("简介"), Memo1).wide(), Cell(QStringLiteral("备注"), Memo2).wide()},
                     150);
  auto* side = new QWidget(this);
  auto* date = new QVBoxLayout(side);
  date->addWidget(new QLabel(QStringLiteral("登记时间"), side));
  date->addWidget(DateTimePicker1);
  finishLayout(side);

  // Required inputs
  using jx::kit::required;
  require(required([this] { return Edit8->text(); }, QStringLiteral("请选择产品类别"), [this] { SpeedButton3Click(); }));
  require(required(Edit2, QStringLiteral("请输入名称")));
  require(required(Edit4, QStringLiteral("零售价不能为空")));
  require(required(Edit5, QStringLiteral("进货价不能为空")));
  require(required(Edit6, QStringLiteral("下限不能为空")));
  require(required(Edit7, QStringLiteral("积分不能为空")));
  require(required(Edit1, QStringLiteral("请输入产品编号")), true);

  // Title
  setWindowTitle(QStringLiteral("产品详细信息"));
}

void TJChanPinXiangXiXinXi::SpeedButton3Click() {
  // Under the category box, over the inputs below it, as far down as the dialog allows.
  const QPoint at = Edit8->mapTo(this, QPoint(0, Edit8->height() + 2));
  const int width = std::max(260, Edit8->width() + SpeedButton3->width());
  Panel3->setGeometry(at.x(), at.y(), width, std::max(160, height() - at.y() - 8));
  Panel3->open();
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

void openProductDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJChanPinXiangXiXinXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit1->setText(number);
  jx::kit::execModal(dialog);
}
