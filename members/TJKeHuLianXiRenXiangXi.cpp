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
#include "kit/input_grid.h"
#include "kit/modal.h"

namespace {

using jx::kit::kHello;

jx::kit::DetailsDialogConfig contactConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
  c.identity = QStringLiteral("LXR_ID");
  c.keyColumn = QStringLiteral("LXR_ID");
  c.keyIsIdentity = true;
  c.viewCaption = QStringLiteral("联系人详细");
  c.addCaption = QStringLiteral("联系人添加");
  c.editCaption = QStringLiteral("联系人修改");
  c.startDelayMs = 300;
  c.saveCaption = QStringLiteral("确定");
  c.exitCaption = QStringLiteral("关闭");
  c.readFailText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  c.goneText = QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口");
  c.goneCloses = true;  // as the text says: an edit of a contact deleted meanwhile ends the dialog
  c.nameRecord(QStringLiteral("联系人"), QStringLiteral("客户会员联系人"), QStringLiteral("客户会员联系人信息"));
  c.askEdit = QStringLiteral("是否修改当前客户会员联系人");
  c.logCategory = QStringLiteral("公司客户会员管理");
  return c;
}

}  // namespace

TJKeHuLianXiRenXiangXi::TJKeHuLianXiRenXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, contactConfig(), parent) {
  setObjectName(QStringLiteral("TJKeHuLianXiRenXiangXi"));
  // Widgets
  QWidget* g = inputGroup();
  auto* key = new QLineEdit(g);  // LXR_ID, never shown
  key->hide();
  Edit1 = new QLineEdit(g);
  Edit1->setEnabled(false);
  QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5,
                         &ComboBox6, &ComboBox7, &ComboBox8, &ComboBox9, &ComboBox10};
  for (QComboBox** b : boxes) {
    *b = new QComboBox(g);
    (*b)->setEditable(true);
  }
  ComboBox2->addItems({QStringLiteral("家人"), QStringLiteral("亲属"), QStringLiteral("朋友")});
  ComboBox3->addItems({QStringLiteral("保密"), QStringLiteral("男"), QStringLiteral("女")});
  Memo1 = new QPlainTextEdit(g);
  Memo1->setFixedHeight(56);
  DateTimePicker2 = new QDateEdit(g);

  // Bindings
  setKeyBox(key, ComboBox1);
  bind(QStringLiteral("LXR_XingMing"), ComboBox1);
  bind(QStringLiteral("LXR_GuanXi"), ComboBox2);
  bind(QStringLiteral("LXR_XingBie"), ComboBox3);
  bind(QStringLiteral("LXR_DianHua"), ComboBox4);
  bind(QStringLiteral("LXR_ChuanZhen"), ComboBox5);
  bind(QStringLiteral("LXR_ShouJi"), ComboBox6);
  bind(QStringLiteral("LXR_QQ"), ComboBox7);
  bind(QStringLiteral("LXR_WeiXin"), ComboBox8);
  bind(QStringLiteral("LXR_Email"), ComboBox9);
  bind(QStringLiteral("LXR_DiZhi"), ComboBox10);
  bind(QStringLiteral("LXR_BeiZhu"), Memo1);
  enterSaves(Memo1);
  bind(QStringLiteral("LXR_ChuShengRiQi"), DateTimePicker2);

  // Layout
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(g,
                     {{QStringLiteral("编号"), Edit1}, {QStringLiteral("姓名"), ComboBox1},
                      {QStringLiteral("关系"), ComboBox2}, {QStringLiteral("姓别"), ComboBox3},
                      {QStringLiteral("电话"), ComboBox4}, {QStringLiteral("传真"), ComboBox5},
                      {QStringLiteral("手机"), ComboBox6}, {QStringLiteral("QQ"), ComboBox7},
                      {QStringLiteral("微信"), ComboBox8}, {QStringLiteral("信箱"), ComboBox9},
                      {QStringLiteral("生日"), DateTimePicker2}, Cell(QStringLiteral("地址"), ComboBox10).wide(),
                      Cell(QStringLiteral("备注"), Memo1).wide()},
                     150);
  finishLayout();
  require(jx::kit::required(ComboBox1, QStringLiteral("姓名不能为空")));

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
