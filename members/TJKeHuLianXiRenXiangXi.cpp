// The contact's controls and checks; the dialog machinery is the kit's.
#include "members/TJKeHuLianXiRenXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/modal.h"

namespace {

using jx::kit::kHello;

}  // namespace

jx::kit::DetailsDialogConfig TJKeHuLianXiRenXiangXi::configFor(TJKeHuLianXiRenXiangXi& d) {
  jx::kit::DetailsDialogConfig c;
  c.table = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
  c.identity = QStringLiteral("LXR_ID");
  c.keyColumn = QStringLiteral("LXR_ID");
  c.keyIsIdentity = true;
  c.viewCaption = QStringLiteral("联系人详细");
  c.addCaption = QStringLiteral("联系人添加");
  c.editCaption = QStringLiteral("联系人修改");
  c.startDelayMs = 300;
  c.readFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  c.goneText = QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口");
  c.goneCloses = true;  // as the text says: an edit of a contact deleted meanwhile ends the dialog
  c.nameRecord(QStringLiteral("联系人"), QStringLiteral("客户会员联系人"), QStringLiteral("客户会员联系人信息"));
  c.askEdit = QStringLiteral("是否修改当前客户会员联系人");
  c.logCategory = QStringLiteral("公司客户会员管理");
  // 编号 is the member's number, fixed by the opener and written by fillNewRow.
  using F = jx::kit::DetailsField;
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      {"编号", {}, &d.Edit1, F::Off}, F("姓名", "LXR_XingMing", &d.ComboBox1).required(QStringLiteral("姓名不能为空")),
      {"关系", "LXR_GuanXi", &d.ComboBox2, {"家人", "亲属", "朋友"}}, {"姓别", "LXR_XingBie", &d.ComboBox3, {"保密", "男", "女"}},
      {"电话", "LXR_DianHua", &d.ComboBox4}, {"传真", "LXR_ChuanZhen", &d.ComboBox5},
      {"手机", "LXR_ShouJi", &d.ComboBox6}, {"QQ", "LXR_QQ", &d.ComboBox7},
      {"微信", "LXR_WeiXin", &d.ComboBox8}, {"信箱", "LXR_Email", &d.ComboBox9},
      {"生日", "LXR_ChuShengRiQi", &d.DateTimePicker2},
      F("地址", "LXR_DiZhi", &d.ComboBox10).wide(),
      F("备注", "LXR_BeiZhu", &d.Memo1, 56).wide().savesOnEnter()};
  // clang-format on
  return c;
}

TJKeHuLianXiRenXiangXi::TJKeHuLianXiRenXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName(QStringLiteral("TJKeHuLianXiRenXiangXi"));
  // Widgets, bindings, layout and the required name: the field table; the key is never shown.
  auto* key = new QLineEdit(inputGroup());  // LXR_ID
  key->hide();
  finishLayout();
  setKeyBox(key, ComboBox1);
  setTabOrder(Memo1, DateTimePicker2);  // the birthday is the last stop, as it always was

  // Title
  setWindowTitle(QStringLiteral("会员联系人详细"));
}

void TJKeHuLianXiRenXiangXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  Edit1->setText(record().FieldByName(QStringLiteral("LXR_KeHuID")).AsString());
}

void TJKeHuLianXiRenXiangXi::QingKongShuJu() {
  const QDate birthday = DateTimePicker2->date();
  DetailsDialog::QingKongShuJu();
  DateTimePicker2->setDate(birthday);
  ComboBox1->setFocus();  // the key box is hidden: the next contact starts at its name
}

bool TJKeHuLianXiRenXiangXi::checkInputs(bool) {
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
  ds.Params.set(QStringLiteral("b"), Edit1->text().trimmed());
  ds.Open();
  if (ds.IsEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前客户会员不存在或已删除,不能管理当前信息"));
    return false;
  }
  return true;
}

void TJKeHuLianXiRenXiangXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName(QStringLiteral("LXR_KeHuID")).SetAsString(Edit1->text().trimmed());
  ds.FieldByName(QStringLiteral("LXR_RiQi")).SetAsString(context().ui().now().date().toString(QStringLiteral("yyyy-MM-dd")));
}

void TJKeHuLianXiRenXiangXi::modeReady(const QString& mode) {
  if (mode != QStringLiteral("0")) ComboBox1->setFocus();
}

namespace jx::members {

void openContactDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& bianHao,
                        const QString& contactId) {
  auto* dialog = new TJKeHuLianXiRenXiangXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  dialog->Edit1->setText(bianHao.trimmed());
  if (mode != QStringLiteral("1")) dialog->keyBox()->setText(contactId.trimmed());
  jx::kit::execModal(dialog);
}

}  // namespace jx::members
