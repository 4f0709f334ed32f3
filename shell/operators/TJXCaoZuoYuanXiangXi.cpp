// The operator's own controls, checks and columns; everything else is the shared dialog's.
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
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
#include "kit/input_grid.h"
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
  c.nameRecord(QStringLiteral("员工信息"), QStringLiteral("操作员工信息"), QStringLiteral("操作员工信息"));
  c.logCategory = QStringLiteral("操作员工管理");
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
  auto* cash = new QHBoxLayout;
  cash->addWidget(Label13);
  cash->addWidget(JinE);
  cash->addWidget(Label14);
  cash->addStretch(1);
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(group,
                     {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("员工姓名"), Edit2},
                      {QStringLiteral("简码"), Edit3}, {QStringLiteral("管理密码"), Edit4},
                      {QStringLiteral("性别"), ComboBox1}, {QStringLiteral("员工籍贯"), ComboBox2},
                      {QStringLiteral("员工民族"), ComboBox3}, {QStringLiteral("联系方式"), Edit5},
                      Cell(QStringLiteral("身份证"), Edit6).wide(), Cell(QStringLiteral("地址"), Edit7).wide(),
                      Cell(QStringLiteral("备注"), Memo1).wide(),
                      {QStringLiteral("创建日期"), DateTimePicker1}, {QString(), cash}},
                     150);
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
