// The company dialog's own controls, checks and columns; the modes, the proposal, the race-free
// add and the close question are the shared details dialog's.
#include "staff/TJGongSijiBenXinXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/inputs.h"
#include "kit/modal.h"
#include "kit/button_row.h"
#include "kit/input_grid.h"

namespace {

using jx::kit::kHello;
const QString kRunning = QStringLiteral("正常运行");
const QString kStopped = QStringLiteral("停止运行");
// Balances a new company opens with; only postings move them afterwards.
const char* const kBalances[] = {"GS_XianJin", "GS_YinLian", "GS_WeiXin", "GS_ZhiFuBao", "GS_QiTa"};

}  // namespace

namespace jx::staff {

jx::kit::DetailsDialogConfig companyDetailsConfig() {
  jx::kit::DetailsDialogConfig c;
  c.table = "XTWH_GongSiJiBenXinXi_SJB";
  c.identity = "GS_ID";
  c.keyColumn = "GS_GongSiID";
  c.numbering = jx::kit::NumberKind::Company;
  c.viewCaption = QStringLiteral("公司信息详细");
  c.addCaption = QStringLiteral("公司信息添加");
  c.editCaption = QStringLiteral("公司信息修改");
  c.saveCaption = QStringLiteral("确定");
  c.continuousAdd = false;
  c.askBeforeCheck = true;
  c.existsText = QStringLiteral("当前编号已存在，请更改公司编号");
  c.goneText = QStringLiteral("当前信息不存在");
  c.nameRecord(QStringLiteral("公司信息"), QStringLiteral("公司基本信息"));
  c.logCategory = QStringLiteral("公司信息管理");
  // The dialog handles no failed data access of its own: the general failure, the dialog open.
  c.readFailText = c.addErrorText = c.editErrorText = jx::kit::kGeneralFailureText;
  return c;
}

}  // namespace jx::staff

TJGongSijiBenXinXi::TJGongSijiBenXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, jx::staff::companyDetailsConfig(), parent) {
  setObjectName("TJGongSijiBenXinXi");
  // Widgets
  QWidget* group = inputGroup();
  Edit2 = new QLineEdit(group);
  CalendarPicker1 = new QDateEdit(group);
  CalendarPicker1->setDisplayFormat("yyyy-MM-dd");
  CalendarPicker1->setCalendarPopup(true);
  CalendarPicker1->setDate(ctx.ui().now().date());
  Edit1 = new QLineEdit(group);
  ComboBox1 = jx::kit::textBox(group);
  ComboBox2 = jx::kit::textBox(group);
  ComboBox3 = jx::kit::textBox(group);
  ComboBox4 = jx::kit::textBox(group);
  ComboBox5 = jx::kit::textBox(group);
  ComboBox6 = jx::kit::textBox(group);
  Memo1 = new QPlainTextEdit(group);
  Memo1->setFixedHeight(60);
  ComboBox7 = jx::kit::textBox(group);
  YunXingGuanLi = new QGroupBox(QStringLiteral("运行管理"), group);
  RadioButton1 = new QRadioButton(kRunning, YunXingGuanLi);
  RadioButton2 = new QRadioButton(kStopped, YunXingGuanLi);
  RadioButton1->setChecked(true);
  CalendarPicker2 = new QDateEdit(YunXingGuanLi);
  Memo2 = new QPlainTextEdit(YunXingGuanLi);
  Memo2->setFixedHeight(60);

  // Bindings: the registration date and the state are the dialog's own (written on add only,
  // and a pair of radio buttons).
  setKeyBox(Edit2, Edit1);
  bind("GS_MingCheng", Edit1);
  bind("GS_JianCheng", ComboBox1);
  bind("GS_DianHua", ComboBox2);
  bind("GS_ChuanZhen", ComboBox3);
  bind("GS_QQ", ComboBox4);
  bind("GS_Email", ComboBox5);
  bind("GS_DiZhi", ComboBox6);
  bind("GS_LianXiRen", ComboBox7);
  bind("GS_JianJie", Memo1);
  bind("GS_ShuoMing", Memo2);
  bind("GS_QiXian", CalendarPicker2);

  // Connections
  jx::kit::enterPresses(ComboBox7->lineEdit(), saveButton);  // Enter in the contact box saves

  // Layout
  auto* run = new QGridLayout(YunXingGuanLi);
  auto* state = new QHBoxLayout;
  state->addWidget(RadioButton1);
  state->addWidget(RadioButton2);
  state->addStretch(1);
  run->addLayout(state, 0, 0, 1, 2);
  run->addWidget(new QLabel(QStringLiteral("到期日期"), YunXingGuanLi), 1, 0);
  run->addWidget(CalendarPicker2, 1, 1);
  run->addWidget(new QLabel(QStringLiteral("说明"), YunXingGuanLi), 2, 0, Qt::AlignTop);
  run->addWidget(Memo2, 2, 1);
  using Cell = jx::kit::InputCell;
  jx::kit::inputGrid(group,
                     {{QStringLiteral("公司编号"), Edit2}, {QStringLiteral("登记日期"), CalendarPicker1},
                      Cell(QStringLiteral("公司名称"), Edit1).wide(),
                      {QStringLiteral("公司简称"), ComboBox1}, {QStringLiteral("公司电话"), ComboBox2},
                      {QStringLiteral("公司传真"), ComboBox3}, {QStringLiteral("QQ"), ComboBox4},
                      Cell(QStringLiteral("电子信箱"), ComboBox5).wide(), Cell(QStringLiteral("公司地址"), ComboBox6).wide(),
                      Cell(QStringLiteral("公司简介"), Memo1).wide(), {QStringLiteral("联系人"), ComboBox7},
                      Cell::across(YunXingGuanLi)},
                     160);
  finishLayout();

  // Required inputs, tested as typed: blanks pass and are written trimmed.
  using jx::kit::required;
  require(required(Edit2, QStringLiteral("请输入公司编号"), nullptr, false));
  require(required(Edit1, QStringLiteral("请输入公司名称"), nullptr, false));
  require(required(ComboBox1, QStringLiteral("请输入公司简称"), nullptr, false));
  require(required(ComboBox2, QStringLiteral("请输入公司电话"), nullptr, false));
  require(required(ComboBox6, QStringLiteral("请输入公司地址"), nullptr, false));

  // Title
  setWindowTitle(QStringLiteral("公司信息详细"));
}

void TJGongSijiBenXinXi::QingKongShuJu() {
  DetailsDialog::QingKongShuJu();  // the running state stays as it is
  CalendarPicker1->setDate(context().ui().now().date());
}

void TJGongSijiBenXinXi::XianShiXinXi() {
  DetailsDialog::XianShiXinXi();
  auto& ds = record();
  const QDate registered = QDate::fromString(ds.FieldByName("GS_RiQi").AsString().trimmed(), "yyyy-MM-dd");
  if (registered.isValid()) CalendarPicker1->setDate(registered);
  // Anything but exactly "正常运行" (an empty state too) shows as stopped.
  if (ds.FieldByName("GS_ZhuangTai").AsString() == kRunning) RadioButton1->setChecked(true);
  else RadioButton2->setChecked(true);
}

void TJGongSijiBenXinXi::XieRuZiDuan() {
  DetailsDialog::XieRuZiDuan();
  auto& ds = record();
  ds.FieldByName("GS_ZhuangTai").SetAsString(RadioButton1->isChecked() ? kRunning : kStopped);
  ds.FieldByName("GS_ShiJian").SetAsString(context().ui().now().toString("yyyy-MM-dd hh:mm:ss"));
}

void TJGongSijiBenXinXi::fillNewRow(jx::remote::TClientDataSet& ds) {
  ds.FieldByName("GS_RiQi").SetAsString(CalendarPicker1->date().toString("yyyy-MM-dd"));
  for (const char* balance : kBalances) ds.FieldByName(balance).SetAsString(QStringLiteral("0.00"));
}

void TJGongSijiBenXinXi::modeReady(const QString& mode) {
  if (mode != "0") Edit1->setFocus();
}

void openCompanyDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJGongSijiBenXinXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit2->setText(number);
  jx::kit::execModal(dialog);
}
