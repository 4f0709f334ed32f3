// The operator's own controls, checks and columns; everything else is the shared dialog's.
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "common/password.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/modal.h"

namespace {
using jx::kit::kHello;
}

jx::kit::DetailsDialogConfig operatorDetailsConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = "CZY_CaoZuoYuanGong_SJB";
  c.identity = "CZY_ID";
  c.keyColumn = "CZY_CaoZuoYuanID";
  c.numbering = jx::kit::NumberKind::Operator;
  c.viewCaption = QStringLiteral("操作员工详细");
  c.addCaption = QStringLiteral("操作员工添加");
  c.editCaption = QStringLiteral("操作员工修改");
  c.startDelayMs = 100;
  c.askOnClose = false;  // "退出" closes at once here
  c.photoColumn = "CZY_XiangPian";
  c.existsText = QStringLiteral("当前员工编号已存在");
  c.goneText = QStringLiteral("当前操作员工不存在或已删除");
  c.askAdd = QStringLiteral("是否添加当前员工信息");
  c.askEdit = QStringLiteral("是否修改当前员工信息");
  c.addFailed = QStringLiteral("操作员工信息添加失败");
  c.addDone = QStringLiteral("操作员工信息添加成功");
  c.editFailed = QStringLiteral("操作员工信息修改失败");
  c.editDone = QStringLiteral("操作员工信息修改成功");
  c.logCategory = QStringLiteral("操作员工管理");
  c.logAddAction = QStringLiteral("添加操作员工信息");
  c.logEditAction = QStringLiteral("修改操作员工信息");
  return c;
}

TJXCaoZuoYuanXiangXi::TJXCaoZuoYuanXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, operatorDetailsConfig(), parent) {
  setObjectName("TJXCaoZuoYuanXiangXi");
  // Widgets
  QWidget* group = inputGroup();
  Edit1 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit3 = new QLineEdit(group);
  Edit4 = new QLineEdit(group);
  Edit4->setEchoMode(QLineEdit::Password);
  ComboBox1 = new QComboBox(group);
  ComboBox1->setEditable(true);
  ComboBox1->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("无指定")});
  ComboBox2 = new QComboBox(group);
  ComboBox2->setEditable(true);
  ComboBox2->addItem(QStringLiteral("中国"));
  ComboBox3 = new QComboBox(group);
  ComboBox3->setEditable(true);
  Edit5 = new QLineEdit(group);
  Edit6 = new QLineEdit(group);
  Edit7 = new QLineEdit(group);
  Memo1 = new QPlainTextEdit(group);
  Memo1->setFixedHeight(60);
  DateTimePicker1 = new QDateEdit(group);
  Label13 = new QLabel(QStringLiteral("账户现金"), group);
  JinE = new QLabel(QStringLiteral("0"), group);
  Label14 = new QLabel(QStringLiteral("元"), group);
  QFont red = Label13->font();
  JinE->setStyleSheet("color: #c00000; font-weight: bold;");

  // Bindings
  setKeyBox(Edit1, Edit2);
  bind("CZY_XingMing", Edit2);
  bind("CZY_JianMa", Edit3);
  bind("CZY_LianXiFangShi", Edit5);
  bind("CZY_XingBie", ComboBox1);
  bind("CZY_JiGuan", ComboBox2);
  bind("CZY_MinZu", ComboBox3);
  bind("CZY_ShenFenZheng", Edit6);
  bind("CZY_Dizhi", Edit7);
  bind("CZY_BeiZhu", Memo1);
  bind("CZY_RiQi", DateTimePicker1);
  bindShown("CZY_JinE", JinE, QStringLiteral("0"));

  // Layout
  auto* grid = new QGridLayout(group);
  auto label = [group](const char* text) { return new QLabel(QString::fromUtf8(text), group); };
  grid->addWidget(label("员工编号"), 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(label("员工姓名"), 0, 2);
  grid->addWidget(Edit2, 0, 3);
  grid->addWidget(label("简码"), 1, 0);
  grid->addWidget(Edit3, 1, 1);
  grid->addWidget(label("管理密码"), 1, 2);
  grid->addWidget(Edit4, 1, 3);
  grid->addWidget(label("性别"), 2, 0);
  grid->addWidget(ComboBox1, 2, 1);
  grid->addWidget(label("员工籍贯"), 2, 2);
  grid->addWidget(ComboBox2, 2, 3);
  grid->addWidget(label("员工民族"), 3, 0);
  grid->addWidget(ComboBox3, 3, 1);
  grid->addWidget(label("联系方式"), 3, 2);
  grid->addWidget(Edit5, 3, 3);
  grid->addWidget(label("身份证"), 4, 0);
  grid->addWidget(Edit6, 4, 1, 1, 3);
  grid->addWidget(label("地址"), 5, 0);
  grid->addWidget(Edit7, 5, 1, 1, 3);
  grid->addWidget(label("备注"), 6, 0, Qt::AlignTop);
  grid->addWidget(Memo1, 6, 1, 1, 3);
  grid->addWidget(label("创建日期"), 7, 0);
  grid->addWidget(DateTimePicker1, 7, 1);
  auto* cash = new QHBoxLayout;
  cash->addWidget(Label13);
  cash->addWidget(JinE);
  cash->addWidget(Label14);
  cash->addStretch(1);
  grid->addLayout(cash, 7, 2, 1, 2);
  grid->setColumnMinimumWidth(1, 150);
  grid->setColumnMinimumWidth(3, 150);
  auto* photoCaption = new QLabel(QStringLiteral("相片 "), this);
  finishLayout(photoCaption);

  // Required inputs
  using jx::kit::required;
  require(required(Edit1, QStringLiteral("请输入员工编号")));
  require(required(Edit2, QStringLiteral("请输入员工姓名")));
  require(required(Edit4, QStringLiteral("请输入管理密码"), nullptr, false), true);

  // Title
  setWindowTitle(QStringLiteral("操作员工详细"));
}

void TJXCaoZuoYuanXiangXi::QingKongShuJu() {
  DetailsDialog::QingKongShuJu();
  Edit4->clear();
  JinE->setText(QStringLiteral("0"));
}

void TJXCaoZuoYuanXiangXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  Edit4->clear();  // the stored password is never shown
}

void TJXCaoZuoYuanXiangXi::XieRuZiDuan() {
  // Written only when typed, and only as a hash: an empty box keeps the stored one.
  const QString password = Edit4->text();
  if (!password.isEmpty())
    record().FieldByName("CZY_MiMa").SetAsString(QString::fromStdString(jx::hashPassword(password.toStdString())));
  DetailsDialog::XieRuZiDuan();
}

void TJXCaoZuoYuanXiangXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("CZY_GongSiID").SetAsString(context().fields().GongSiID.trimmed());
  ds.FieldByName("CZY_JinE").SetAsString(QStringLiteral("0.01"));  // a new account opens at 0.01
}

void TJXCaoZuoYuanXiangXi::modeReady(const QString& mode) {
  const bool view = mode == "0";
  Label13->setVisible(!view);
  JinE->setVisible(!view);
  Label14->setVisible(!view);
}

void openOperatorDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJXCaoZuoYuanXiangXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit1->setText(number);
  jx::kit::execModal(dialog);
}
