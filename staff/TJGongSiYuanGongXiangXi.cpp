// The staff member's own controls, checks and columns; everything else is the shared dialog's.
#include "staff/TJGongSiYuanGongXiangXi.h"

#include "kit/button_row.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/password.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/chooser_dialog.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/tree_editor.h"
#include "kit/texts.h"
#include "kit/input_grid.h"
#include "kit/modal.h"

namespace {

using jx::kit::kHello;
const QString kDepartments = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");
const QString kTemplates = QStringLiteral("GSCW_YuanGongGongZiMoBan_SJB");

// One value of the first row of `sql` (`:v`, when it has one, bound to `value`), empty when
// there is none.
QString firstValue(jx::kit::ClientContext& ctx, const QString& sql, const QString& value) {
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("GOSQL"));
  ds.CommandText = sql;
  if (sql.contains(QStringLiteral(":v"))) ds.Params.set(QStringLiteral("v"), value);
  ds.Open();
  return ds.IsEmpty() ? QString() : ds.Fields(0).AsString().trimmed();
}

// Every company's templates: a staff member may be given another company's template.
jx::kit::ChooserSetup templateChooser() {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("工资模板选择");
  s.table = kTemplates;
  s.columns = {{QStringLiteral("MB_BianHao"), QStringLiteral("编号"), 118},
               {QStringLiteral("MB_MingCheng"), QStringLiteral("名称"), 158},
               {QStringLiteral("MB_ShuoMing"), QStringLiteral("说明"), 334}};
  s.chooseBy(QStringLiteral("MB_BianHao"), QStringLiteral("MB_MingCheng"));
  s.searchable = false;  // the templates listed to choose from, 选择 or 放弃
  s.chooseNone = QStringLiteral("请选择工资模板");
  s.checkBoxes = true;
  s.closeBox = true;
  s.failureWarning = jx::kit::kGeneralFailureText;
  return s;
}

}  // namespace

namespace jx::staff {

jx::kit::DetailsDialogConfig staffDetailsConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
  c.identity = QStringLiteral("YG_ID");
  c.keyColumn = QStringLiteral("YG_YuanGongID");
  c.numbering = jx::kit::NumberKind::Staff;
  c.viewCaption = QStringLiteral("公司员工详细");
  c.addCaption = QStringLiteral("公司员工添加");
  c.editCaption = QStringLiteral("公司员工修改");
  c.startDelayMs = 100;
  c.photoColumn = QStringLiteral("YG_XiangPian");
  c.storePlaceholder = true;  // a staff member added without a photo keeps the placeholder
  c.photoOnDoubleClick = true;
  c.existsText = QStringLiteral("当前员工编号已存在");
  c.goneText = QStringLiteral("当前公司员工不存在或已删除");
  c.nameRecord(QStringLiteral("员工信息"), QStringLiteral("公司员工信息"));
  c.logCategory = QStringLiteral("公司员工管理");
  // The dialog, its panels and its choosers handle no failed data access of their own: the
  // general failure, the dialog open.
  c.readFailText = c.addErrorText = c.editErrorText = jx::kit::kGeneralFailureText;
  return c;
}

}  // namespace jx::staff

TJGongSiYuanGongXiangXi::TJGongSiYuanGongXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, jx::staff::staffDetailsConfig(), parent) {
  setObjectName(QStringLiteral("TJGongSiYuanGongXiangXi"));
  // Widgets
  QWidget* group = inputGroup();
  Edit7 = new QLineEdit(group);
  Edit7->setEnabled(false);
  SpeedButton6 = new QPushButton(QStringLiteral("…"), group);
  Edit1 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit3 = new QLineEdit(group);
  Edit4 = new QLineEdit(group);
  Edit4->setEchoMode(QLineEdit::Password);
  auto combo = [group](QStringList items = {}) {
    auto* c = new QComboBox(group);
    c->setEditable(true);  // any text is accepted; the items are proposals
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
  };
  ComboBox1 = combo({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("无指定")});
  ComboBox2 = combo();
  ComboBox3 = combo();
  ComboBox4 = combo();
  ComboBox5 = combo();
  ComboBox6 = combo({QStringLiteral("在职"), QStringLiteral("离职"), QStringLiteral("体假")});
  ComboBox7 = combo();
  ComboBox13 = combo();
  ComboBox14 = combo();
  ComboBox15 = combo();
  ComboBox16 = combo();
  Memo1 = new QPlainTextEdit(group);
  Memo1->setFixedHeight(60);
  datetimepicker1 = new QDateEdit(group);
  Edit6 = new QLineEdit(group);
  Edit6->setEnabled(false);
  SpeedButton4 = new QPushButton(QStringLiteral("…"), group);
  for (QPushButton* b : {SpeedButton6, SpeedButton4}) b->setFixedWidth(28);

  // Bindings
  setKeyBox(Edit1, Edit2);
  bind(QStringLiteral("YG_XingMing"), Edit2);
  bind(QStringLiteral("YG_JianMa"), Edit3);
  bind(QStringLiteral("YG_XingBie"), ComboBox1);
  bind(QStringLiteral("YG_JiGuan"), ComboBox2);
  bind(QStringLiteral("YG_MinZu"), ComboBox3);
  bind(QStringLiteral("YG_ShenFenZheng"), ComboBox4);
  bind(QStringLiteral("YG_DiZhi"), ComboBox5);
  bind(QStringLiteral("YG_ZaiZhiQingKuang"), ComboBox6);
  bind(QStringLiteral("YG_WeiXin"), ComboBox7);
  bind(QStringLiteral("YG_DianHua"), ComboBox13);
  bind(QStringLiteral("YG_ShouJi"), ComboBox14);
  bind(QStringLiteral("YG_QQ"), ComboBox15);
  bind(QStringLiteral("YG_Email"), ComboBox16);
  bind(QStringLiteral("YG_BeiZhu"), Memo1);
  bind(QStringLiteral("YG_RiQi"), datetimepicker1);

  // Connections
  connect(SpeedButton6, &QPushButton::clicked, this, &TJGongSiYuanGongXiangXi::SpeedButton6Click);
  connect(SpeedButton4, &QPushButton::clicked, this, &TJGongSiYuanGongXiangXi::SpeedButton4Click);
  jx::kit::enterPresses(Memo1, saveButton);  // Enter in 备注 saves

  // Layout
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(group,
                     {{QStringLiteral("所在部门"), jx::kit::withButton(Edit7, SpeedButton6)}, {QStringLiteral("员工编号"), Edit1},
                      {QStringLiteral("员工姓名"), Edit2}, {QStringLiteral("拼音简码"), Edit3},
                      {QStringLiteral("管理密码"), Edit4}, {QStringLiteral("性别"), ComboBox1},
                      {QStringLiteral("员工籍贯"), ComboBox2}, {QStringLiteral("员工民族"), ComboBox3},
                      {QStringLiteral("身份证号"), ComboBox4}, {QStringLiteral("地址"), ComboBox5},
                      {QStringLiteral("在职情况"), ComboBox6}, {QStringLiteral("微信"), ComboBox7},
                      {QStringLiteral("电话"), ComboBox13}, {QStringLiteral("手机"), ComboBox14},
                      {QStringLiteral("QQ"), ComboBox15}, {QStringLiteral("信箱"), ComboBox16},
                      Cell(QStringLiteral("备注"), Memo1).wide(),
                      {QStringLiteral("创建日期"), datetimepicker1}, {QStringLiteral("工资模板"), jx::kit::withButton(Edit6, SpeedButton4)}},
                     190);  // an identity card's eighteen digits whole, beside the combo's arrow
  finishLayout(new QLabel(QStringLiteral("相片 "), this));

  // Required inputs, tested as typed.
  using jx::kit::required;
  require(required([this] { return Edit7->text(); }, QStringLiteral("请选择员工所属部门"), {}));
  require(required(Edit1, QStringLiteral("请输入员工编号"), nullptr, false));
  require(required(Edit2, QStringLiteral("请输入员工姓名"), nullptr, false));
  require(required([this] { return template_; }, QStringLiteral("请选择员工工资模板"), [this] { SpeedButton4Click(); }));
  requireAfterKey(required(Edit4, QStringLiteral("请输入管理密码"), nullptr, false));

  // Title
  setWindowTitle(QStringLiteral("公司员工详细"));
}

void TJGongSiYuanGongXiangXi::SpeedButton6Click() {
  // Every company's departments: a staff member may belong to another company's department.
  const auto node = jx::kit::pickNode(
      context(), {kDepartments, QStringLiteral("ID"), QStringLiteral("PID"), QStringLiteral("BM_MingCheng"), {}},
      {.title = QStringLiteral("所在部门"), .loadFailed = jx::kit::kGeneralFailureText, .search = true}, this);
  if (node) takeDepartment(node->id);
  (Var_GongNeng == "1" ? static_cast<QWidget*>(Edit1) : Edit2)->setFocus();
}

void TJGongSiYuanGongXiangXi::takeDepartment(const QString& id) {
  QString name;
  QString found;
  jx::kit::runOrReport(context(), [&] {
    jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
    ds.CommandText = QStringLiteral("select top 1 ID,BM_MingCheng from ") + kDepartments + QStringLiteral(" where ID=:v");
    ds.Params.set(QStringLiteral("v"), id.trimmed());
    ds.Open();
    if (ds.IsEmpty()) return;
    found = ds.FieldByName(QStringLiteral("ID")).AsString().trimmed();
    name = ds.FieldByName(QStringLiteral("BM_MingCheng")).AsString().trimmed();
  }, this, jx::kit::kGeneralFailureText);
  context().fields().BuMenID = found;  // a department gone meanwhile empties both
  Edit7->setText(name);
}

void TJGongSiYuanGongXiangXi::SpeedButton4Click() {
  auto& f = context().fields();
  QString count;
  if (!jx::kit::runOrReport(context(), [&] {
        count = firstValue(context(), QStringLiteral("select count(MB_ID) from ") + kTemplates, {});
      }, this, jx::kit::kGeneralFailureText))
    return;
  if (count.isEmpty() || count == QStringLiteral("0")) {
    jx::ui::warning(this, kHello, QStringLiteral("当前公司工资模板为空"));
    return;
  }
  f.ShuJuID.clear();
  auto* chooser = new jx::kit::ChooserDialog(templateChooser(), context(), this);
  chooser->setCaption(QStringLiteral("工资模板选择"));
  jx::kit::execModal(chooser);
  if (!f.ShuJuID.isEmpty()) takeTemplate(f.ShuJuID, f.LinShi);
}

void TJGongSiYuanGongXiangXi::takeTemplate(const QString& number, const QString& name) {
  template_ = number.trimmed();
  Edit6->setText(name.trimmed());
}

void TJGongSiYuanGongXiangXi::QingKongShuJu() {
  DetailsDialog::QingKongShuJu();
  Edit4->clear();
}

void TJGongSiYuanGongXiangXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  auto& ds = record();
  const QString department = ds.FieldByName(QStringLiteral("YG_BuMenID")).AsString().trimmed();
  context().fields().BuMenID = department;
  Edit7->setText(firstValue(context(), QStringLiteral("select top 1 BM_MingCheng from ") + kDepartments +
                                           QStringLiteral(" where ID=:v"),
                            department));
  template_ = ds.FieldByName(QStringLiteral("YG_GongZiMoKuai")).AsString().trimmed();
  Edit6->setText(firstValue(context(), QStringLiteral("select top 1 MB_MingCheng from ") + kTemplates +
                                           QStringLiteral(" where MB_BianHao=:v"),
                            template_));
  Edit4->clear();  // the stored password is never shown
}

void TJGongSiYuanGongXiangXi::XieRuZiDuan() {
  auto& ds = record();
  // Written only when typed, and only as a hash: an empty box keeps the stored one.
  const QString password = Edit4->text();
  if (!password.isEmpty())
    ds.FieldByName(QStringLiteral("YG_MiMa")).SetAsString(QString::fromStdString(jx::hashPassword(password.toStdString())));
  ds.FieldByName(QStringLiteral("YG_BuMenID")).SetAsString(context().fields().BuMenID.trimmed());
  ds.FieldByName(QStringLiteral("YG_GongZiMoKuai")).SetAsString(template_);
  DetailsDialog::XieRuZiDuan();
}

void TJGongSiYuanGongXiangXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName(QStringLiteral("YG_GongSiID")).SetAsString(context().fields().GongSiID.trimmed());
  for (const char* amount : {"YG_YeWuJinE", "YG_DangQianJiFen", "YG_ZongJiFen"})
    ds.FieldByName(QString::fromLatin1(amount)).SetAsString(QStringLiteral("0"));
}

void TJGongSiYuanGongXiangXi::modeReady(const QString& mode) {
  if (mode == "1") {
    takeTemplate({}, {});  // every add starts without a template
    // The run's current department (chosen in the staff list or an earlier dialog) stays.
    const QString department = context().fields().BuMenID;
    if (!department.isEmpty()) takeDepartment(department);
  }
  SpeedButton6->setEnabled(mode != "0");
  SpeedButton4->setEnabled(mode != "0");
}

void openStaffDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJGongSiYuanGongXiangXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit1->setText(number);
  jx::kit::execModal(dialog);
}
