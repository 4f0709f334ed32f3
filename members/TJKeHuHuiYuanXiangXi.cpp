// The member's controls, choices and save rules; the dialog machinery is the kit's.
#include "members/TJKeHuHuiYuanXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/password.h"
#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members/member_names.h"
#include "members/public/member_details.h"
#include "members/public/member_trees.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/trees/tree_editor.h"
#include "kit/trees/tree_view.h"
#include "staff/public/staff_chooser.h"
#include "kit/inputs.h"

namespace {

const QString kTable = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kGone = QStringLiteral("当前内容不存在或已删除");

// The staff and member choosers answer in the context's ShuJuID (number) and LinShi (name), read
// here as the tree pickers answer: the choice, or nothing when the operator gave up.
std::optional<jx::kit::PickedNode> chosenRow(jx::kit::ClientContext& ctx, bool chose) {
  if (!chose) return std::nullopt;
  return jx::kit::PickedNode{ctx.fields().ShuJuID, ctx.fields().LinShi, {}};
}

// Takes a pick or a choice into its id and the box showing its name; false when the operator gave up.
bool take(const std::optional<jx::kit::PickedNode>& choice, QString& id, QLineEdit* name) {
  if (!choice) return false;
  id = choice->id;
  name->setText(choice->name);
  return true;
}

}  // namespace

jx::kit::DetailsDialogConfig TJKeHuHuiYuanXiangXi::configFor(TJKeHuHuiYuanXiangXi& d) {
  jx::kit::DetailsDialogConfig c;
  c.table = kTable;
  c.identity = QStringLiteral("KH_ID");
  c.keyColumn = QStringLiteral("KH_BianHao");
  c.numbering = jx::kit::NumberKind::Member;  // numbers are unique over all companies
  c.viewCaption = QStringLiteral("客户会员详细");
  c.addCaption = QStringLiteral("客户会员添加");
  c.editCaption = QStringLiteral("客户会员修改");
  c.startDelayMs = 500;
  c.readFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  c.photoColumn = QStringLiteral("KH_XiangPian");
  c.storePlaceholder = true;  // a member added without an imported photo keeps the placeholder
  c.existsText = QStringLiteral("当前会员卡号已存在");
  c.goneText = QStringLiteral("当前会员不存在或已删除");
  c.nameRecord(QStringLiteral("会员信息"), QStringLiteral("客户会员信息"), QStringLiteral("客户会员信息"));
  c.logCategory = QStringLiteral("公司客户会员管理");
  // The card number, ids, password and counters are handled by the steps below.
  using F = jx::kit::DetailsField;
  c.inputWidth = 190;  // an identity card's eighteen digits whole, beside the combo's arrow
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("卡号", {}, &d.Edit9).marked(), F("编号：", {}, &d.Edit1).marked(),
      F("姓名", "KH_MingCheng", &d.Edit2).marked(), {"性别", "KH_XingBie", &d.ComboBox17, {"", "先生", "小姐"}, F::List},
      F("业务主管", {}, &d.Edit5, F::ReadOnly).picker(&d.staffButton, [&d] { d.chooseStaff(); }).buttonGap(2).marked(),
      F("推荐人", {}, &d.ComboBox2, F::ReadOnly).picker(&d.referrerButton, [&d] { d.chooseReferrer(); }).buttonGap(2),
      F("会员等级", {}, &d.ComboBox1, F::ReadOnly).picker(&d.levelButton, [&d] { d.chooseLevel(); }).buttonGap(2).marked(),
      F("所在区域", {}, &d.ComboBox9, F::ReadOnly).picker(&d.regionButton, [&d] { d.chooseRegion(); }).buttonGap(2),
      {"电话", "KH_DianHua", &d.ComboBox3}, {"传真", "KH_ChuanZhen", &d.ComboBox4},
      {"手机", "KH_ShouJi", &d.ComboBox5}, {"QQ", "KH_QQ", &d.ComboBox6},
      {"微信", "KH_WeiXin", &d.ComboBox7}, {"Email", "KH_Email", &d.ComboBox8},
      {"身份证号", "KH_ShenFenZheng", &d.ComboBox10}, {"邮编", "KH_YouZhengBianMa", &d.ComboBox11},
      {"会员生日", "KH_ChuShengRiQi", &d.DateTimePicker2}, {"建卡日期", "KH_RiQi", &d.DateTimePicker1},
      F("初始密码", {}, &d.Edit6, F::Password).marked(), F::own([&d](QWidget* g) { return d.statusCell(g); }),
      F("有效期限", "KH_YouXiaoQiXian", &d.DateTimePicker3).marked(), {"会员积分", {}, &d.Edit3, F::ReadOnly},
      F::own([](QWidget*) { return jx::kit::InputCell::gap(); }), {"预存金额", {}, &d.Edit4, F::ReadOnly},
      F("详细地址", "KH_DiZhi", &d.ComboBox12).picker(&d.addressButton, [&d] { d.addressGroup->show(); }).buttonGap(2).wide(),
      F::own([&d](QWidget* g) {
        d.addressGroup = new jx::members::AddressBuilder([&d] { return d.regionPath_; }, d.ComboBox12, g);
        return jx::kit::InputCell::across(d.addressGroup);
      }),
      F("备注", "KH_BeiZhu", &d.Memo1, 56).wide()};
  // clang-format on
  return c;
}

TJKeHuHuiYuanXiangXi::TJKeHuHuiYuanXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName(QStringLiteral("TJKeHuHuiYuanXiangXi"));
  // Widgets, bindings and layout: the field table.
  finishLayout(new QLabel(QStringLiteral("相片"), this));
  setKeyBox(Edit1, Edit2);
  for (QPushButton* b : {staffButton, referrerButton, regionButton, levelButton, addressButton}) {
    b->setText(QStringLiteral("..."));
    b->setAutoDefault(false);
  }
  // Tab and Enter go the member's way, not the reading order: from the card number to the name,
  // sex after the referrer, region after the identity card, and so on.
  const std::pair<QWidget*, QWidget*> tabs[] = {{Edit1, Edit9},          {referrerButton, ComboBox17}, {ComboBox10, ComboBox9},
                                                {ComboBox9, regionButton}, {ComboBox11, ComboBox1},      {ComboBox1, levelButton},
                                                {DateTimePicker2, ComboBox12}, {ComboBox12, Memo1},    {Edit4, DateTimePicker1}};
  for (const auto& [before, after] : tabs) setTabOrder(before, after);

  // Connections
  connect(Edit9, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (Var_GongNeng == QStringLiteral("1")) Edit1->setText(text.trimmed());
  });
  connect(ComboBox19, &QComboBox::activated, this, [this](int i) { Edit7->setText(ComboBox19->itemText(i)); });

  // Required inputs
  using jx::kit::required;
  require(required(Edit1, QStringLiteral("请输入会员卡号"), Edit9), true);
  require(required(Edit2, QStringLiteral("请输入会员姓名"), nullptr, false));
  require(required([this] { return C_LeiBieID; }, QStringLiteral("请选择会员等级"), [this] { chooseLevel(); }));
  require(required([this] { return GuanLiYuanID; }, QStringLiteral("请选择业务主管"), [this] { chooseStaff(); }));
  require(required(Edit7, QStringLiteral("请选择会员状态"), ComboBox19));
  requireAfterKey(required(Edit6, QStringLiteral("请输入管理密码"), nullptr, false));

  // Title
  setWindowTitle(QStringLiteral("客户会员详细"));
}

// The status as stored and the selector that sets it.
jx::kit::InputCell TJKeHuHuiYuanXiangXi::statusCell(QWidget* group) {
  Edit7 = jx::kit::readOnlyBox(group);
  ComboBox19 = new QComboBox(group);
  ComboBox19->addItems({QStringLiteral("正常"), QStringLiteral("锁定"), QStringLiteral("挂失"), QString()});
  bind(QStringLiteral("KH_ZhuangTai"), Edit7);
  auto* status = new QHBoxLayout;
  status->addWidget(Edit7, 1);
  status->addWidget(ComboBox19);
  return jx::kit::InputCell(QStringLiteral("会员状态"), status).marked();
}

// ---- The family steps

void TJKeHuHuiYuanXiangXi::ShengChengBianHao() {
  DetailsDialog::ShengChengBianHao();
  Edit9->setText(Edit1->text());
}

void TJKeHuHuiYuanXiangXi::QingKongShuJu() {
  DetailsDialog::QingKongShuJu();
  Edit9->setText(Edit1->text());  // the proposal is the card number too
  Edit6->clear();
  Edit6->setEnabled(true);
  Edit3->setText(QStringLiteral("0"));
  Edit4->setText(QStringLiteral("0"));
  Edit7->setText(QStringLiteral("正常"));
  addressGroup->clear();  // the address builder starts empty for the next member too
  // The referrer is the previous member's own; level, region and staff stay for the next one.
  TuiJianRenID.clear();
  ComboBox2->clear();
  Edit9->setFocus();
}

bool TJKeHuHuiYuanXiangXi::ChaXunXinXi() {
  if (!DetailsDialog::ChaXunXinXi()) return false;
  names_ = jx::members::readMemberNames(context().connection(), trimmedKey(),
                                        record().FieldByName(QStringLiteral("KH_TuiJianRenID")).AsString().trimmed());
  return true;
}

void TJKeHuHuiYuanXiangXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  auto& ds = record();
  const auto col = [&ds](const char* c) { return ds.FieldByName(QString::fromLatin1(c)).AsString(); };
  Edit9->setText(col("KH_KaHao"));
  TuiJianRenID = col("KH_TuiJianRenID");
  ComboBox2->setText(names_.referrer);
  QuYuID = col("KH_QuYuID");
  ComboBox9->setText(names_.region);
  C_LeiBieID = col("KH_LeiBieID");
  ComboBox1->setText(names_.level);
  GuanLiYuanID = col("KH_GuanLiYuanID");
  Edit5->setText(names_.staff);
  Edit3->setText(col("KH_DangQianJiFen"));
  Edit4->setText(col("KH_DangQianYuCun"));
  Edit6->clear();  // the stored password is never shown
}

void TJKeHuHuiYuanXiangXi::XieRuZiDuan() {
  auto& ds = record();
  const auto set = [&ds](const char* c, const QString& v) { ds.FieldByName(QString::fromLatin1(c)).SetAsString(v); };
  DetailsDialog::XieRuZiDuan();
  set("KH_KaHao", Edit9->text().trimmed());
  set("KH_TuiJianRenID", TuiJianRenID.trimmed());
  set("KH_QuYuID", QuYuID.trimmed());
  set("KH_LeiBieID", C_LeiBieID.trimmed());
  set("KH_GuanLiYuanID", GuanLiYuanID.trimmed());
  set("KH_ZuiJinLianXiRiQi", DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd")));
  set("KH_ZuiJinLianXiShiJian", context().ui().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void TJKeHuHuiYuanXiangXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  const auto set = [&ds](const char* c, const QString& v) { ds.FieldByName(QString::fromLatin1(c)).SetAsString(v); };
  for (const char* counter : {"KH_DangQianJiFen", "KH_ZongJiFen", "KH_DangQianYuCun", "KH_XiaoFeiZongE",
                              "KH_ShengYuCiShu", "KH_CiShuZongShu"})
    set(counter, QStringLiteral("0"));
  set("KH_GongSiID", context().fields().GongSiID.trimmed());
  set("KH_LaiYuan", QStringLiteral("系统"));
  set("KH_MiMa", QString::fromStdString(jx::hashPassword(Edit6->text().toStdString())));
}

void TJKeHuHuiYuanXiangXi::modeReady(const QString& mode) {
  Edit6->setEnabled(mode == QStringLiteral("1"));
  if (mode == QStringLiteral("1")) Edit9->setFocus();
}

// ---- Choices

void TJKeHuHuiYuanXiangXi::chooseLevel() {
  take(jx::kit::pickNode(context(), jx::members::levelTree(),
                         {QStringLiteral("会员等级"), QStringLiteral("等级为空，请添加等级信息"), kGone, QStringLiteral("DengJiXuanZe")},
                         this),
       C_LeiBieID, ComboBox1);
}

void TJKeHuHuiYuanXiangXi::chooseRegion() {
  const auto node = jx::kit::pickNode(
      context(), jx::members::regionTree(),
      {QStringLiteral("所在区域"), QStringLiteral("区域为空，请添加区域信息"), kGone, QStringLiteral("QuYuXuanZe")}, this);
  if (take(node, QuYuID, ComboBox9)) regionPath_ = node->path;
}

void TJKeHuHuiYuanXiangXi::chooseStaff() {
  take(chosenRow(context(), !jx::staff::chooseStaff(context(), this, QStringLiteral("业务主管选择")).isEmpty()),
       GuanLiYuanID, Edit5);
}

void TJKeHuHuiYuanXiangXi::chooseReferrer() {
  take(chosenRow(context(), jx::members::chooseMember(context(), this, QStringLiteral("选择推荐会员"))), TuiJianRenID,
       ComboBox2);
}

namespace jx::members {

void openMemberDetails(jx::kit::ClientContext& context, QWidget* parent, const QString& mode, const QString& bianHao) {
  jx::kit::openDetails<TJKeHuHuiYuanXiangXi>(context, parent, mode, bianHao);
}

}  // namespace jx::members
