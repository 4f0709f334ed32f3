// The operator's own controls, checks and columns; everything else is the shared dialog's.
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "common/password.h"
#include "kit/client_context.h"

jx::kit::DetailsDialogConfig TJXCaoZuoYuanXiangXi::configFor(TJXCaoZuoYuanXiangXi& d) {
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
  c.saveCaption = QStringLiteral("保存");
  c.exitCaption = QStringLiteral("退出");
  c.photoColumn = "CZY_XiangPian";
  c.existsText = QStringLiteral("当前员工编号已存在");
  c.goneText = QStringLiteral("当前操作员工不存在或已删除");
  c.nameRecord(QStringLiteral("员工信息"), QStringLiteral("操作员工信息"), QStringLiteral("操作员工信息"));
  c.logCategory = QStringLiteral("操作员工管理");
  using F = jx::kit::DetailsField;
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("员工编号", {}, &d.Edit1).required(QStringLiteral("请输入员工编号")),
      F("员工姓名", "CZY_XingMing", &d.Edit2).required(QStringLiteral("请输入员工姓名")),
      {"简码", "CZY_JianMa", &d.Edit3}, {"管理密码", {}, &d.Edit4, F::Password},
      {"性别", "CZY_XingBie", &d.ComboBox1, {"男", "女", "无指定"}}, {"员工籍贯", "CZY_JiGuan", &d.ComboBox2, {"中国"}},
      {"员工民族", "CZY_MinZu", &d.ComboBox3}, {"联系方式", "CZY_LianXiFangShi", &d.Edit5},
      F("身份证", "CZY_ShenFenZheng", &d.Edit6).wide(),
      F("地址", "CZY_Dizhi", &d.Edit7).wide(),
      F("备注", "CZY_BeiZhu", &d.Memo1, 60).wide(),
      {"创建日期", "CZY_RiQi", &d.DateTimePicker1}, F::own([&d](QWidget* g) { return d.cashCell(g); })};
  // clang-format on
  return c;
}

TJXCaoZuoYuanXiangXi::TJXCaoZuoYuanXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName("TJXCaoZuoYuanXiangXi");
  // Widgets, bindings, layout and the required boxes of the table; the password is given once.
  finishLayout(new QLabel(QStringLiteral("相片 "), this));
  setKeyBox(Edit1, Edit2);
  require(jx::kit::required(Edit4, QStringLiteral("请输入管理密码"), nullptr, false), true);

  // Title
  setWindowTitle(QStringLiteral("操作员工详细"));
}

// The account's cash as read, hidden in view mode.
jx::kit::InputCell TJXCaoZuoYuanXiangXi::cashCell(QWidget* group) {
  Label13 = new QLabel(QStringLiteral("账户现金"), group);
  JinE = new QLabel(QStringLiteral("0"), group);
  Label14 = new QLabel(QStringLiteral("元"), group);
  JinE->setStyleSheet("color: #c00000; font-weight: bold;");
  bindShown("CZY_JinE", JinE, QStringLiteral("0"));
  auto* cash = new QHBoxLayout;
  cash->addWidget(Label13);
  cash->addWidget(JinE);
  cash->addWidget(Label14);
  cash->addStretch(1);
  return {QString(), cash};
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
