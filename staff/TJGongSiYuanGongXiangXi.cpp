// The staff member's own controls, checks and columns; everything else is the shared dialog's.
#include "staff/TJGongSiYuanGongXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/password.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/trees/tree_editor.h"
#include "kit/texts.h"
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

jx::kit::DetailsDialogConfig TJGongSiYuanGongXiangXi::configFor(TJGongSiYuanGongXiangXi& d) {
  jx::kit::DetailsDialogConfig c;
  c.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
  c.identity = QStringLiteral("YG_ID");
  c.keyColumn = QStringLiteral("YG_YuanGongID");
  c.numbering = jx::kit::NumberKind::Staff;
  c.viewCaption = QStringLiteral("公司员工详细");
  c.addCaption = QStringLiteral("公司员工添加");
  c.editCaption = QStringLiteral("公司员工修改");
  c.startDelayMs = 100;
  c.saveCaption = QStringLiteral("保存");
  c.exitCaption = QStringLiteral("退出");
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
  // The department, the template and the password are written by the dialog itself; number and
  // name are required as typed.
  using F = jx::kit::DetailsField;
  c.inputWidth = 190;  // an identity card's eighteen digits whole, beside the combo's arrow
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("所在部门", {}, &d.Edit7, F::Off).picker(&d.SpeedButton6, [&d] { d.SpeedButton6Click(); })
          .required(QStringLiteral("请选择员工所属部门")),
      F("员工编号", {}, &d.Edit1).required(QStringLiteral("请输入员工编号"), true),
      F("员工姓名", "YG_XingMing", &d.Edit2).required(QStringLiteral("请输入员工姓名"), true),
      {"拼音简码", "YG_JianMa", &d.Edit3},
      {"管理密码", {}, &d.Edit4, F::Password}, {"性别", "YG_XingBie", &d.ComboBox1, {"男", "女", "无指定"}},
      {"员工籍贯", "YG_JiGuan", &d.ComboBox2}, {"员工民族", "YG_MinZu", &d.ComboBox3},
      {"身份证号", "YG_ShenFenZheng", &d.ComboBox4}, {"地址", "YG_DiZhi", &d.ComboBox5},
      {"在职情况", "YG_ZaiZhiQingKuang", &d.ComboBox6, {"在职", "离职", "体假"}}, {"微信", "YG_WeiXin", &d.ComboBox7},
      {"电话", "YG_DianHua", &d.ComboBox13}, {"手机", "YG_ShouJi", &d.ComboBox14},
      {"QQ", "YG_QQ", &d.ComboBox15}, {"信箱", "YG_Email", &d.ComboBox16},
      F("备注", "YG_BeiZhu", &d.Memo1, 60).wide().savesOnEnter(),
      {"创建日期", "YG_RiQi", &d.datetimepicker1},
      F("工资模板", {}, &d.Edit6, F::Off).picker(&d.SpeedButton4, [&d] { d.SpeedButton4Click(); })};
  // clang-format on
  return c;
}

TJGongSiYuanGongXiangXi::TJGongSiYuanGongXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName(QStringLiteral("TJGongSiYuanGongXiangXi"));
  // Widgets, bindings, layout and the required boxes: the field table.
  finishLayout(new QLabel(QStringLiteral("相片 "), this));
  setKeyBox(Edit1, Edit2);
  for (QComboBox* proposals : {ComboBox1, ComboBox6}) proposals->setCurrentIndex(-1);  // none chosen yet

  // Required choices and the password an add needs
  using jx::kit::required;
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
