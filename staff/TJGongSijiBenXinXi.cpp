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

namespace {

using jx::kit::kHello;
const QString kRunning = QStringLiteral("正常运行");
const QString kStopped = QStringLiteral("停止运行");
// Balances a new company opens with; only postings move them afterwards.
const char* const kBalances[] = {"GS_XianJin", "GS_YinLian", "GS_WeiXin", "GS_ZhiFuBao", "GS_QiTa"};

}  // namespace

jx::kit::DetailsDialogConfig TJGongSijiBenXinXi::configFor(TJGongSijiBenXinXi& d) {
  jx::kit::DetailsDialogConfig c;
  c.table = "XTWH_GongSiJiBenXinXi_SJB";
  c.identity = "GS_ID";
  c.keyColumn = "GS_GongSiID";
  c.numbering = jx::kit::NumberKind::Company;
  c.viewCaption = QStringLiteral("公司信息详细");
  c.addCaption = QStringLiteral("公司信息添加");
  c.editCaption = QStringLiteral("公司信息修改");
  c.exitCaption = QStringLiteral("退出");
  c.continuousAdd = false;
  c.askBeforeCheck = true;
  c.existsText = QStringLiteral("当前编号已存在，请更改公司编号");
  c.goneText = QStringLiteral("当前信息不存在");
  c.nameRecord(QStringLiteral("公司信息"), QStringLiteral("公司基本信息"));
  c.logCategory = QStringLiteral("公司信息管理");
  // The dialog handles no failed data access of its own: the general failure, the dialog open.
  c.readFailText = c.addErrorText = c.editErrorText = jx::kit::kGeneralFailureText;
  // Required inputs are tested as typed: blanks pass and are written trimmed. The registration
  // date is written on add only, the state is a pair of radio buttons: both the dialog's own.
  using F = jx::kit::DetailsField;
  c.inputWidth = 160;
  // One line a row of the grid.
  // clang-format off
  c.fields = {
      F("公司编号", {}, &d.Edit2).required(QStringLiteral("请输入公司编号"), true), {"登记日期", {}, &d.CalendarPicker1},
      F("公司名称", "GS_MingCheng", &d.Edit1).wide().required(QStringLiteral("请输入公司名称"), true),
      F("公司简称", "GS_JianCheng", &d.ComboBox1).required(QStringLiteral("请输入公司简称"), true),
      F("公司电话", "GS_DianHua", &d.ComboBox2).required(QStringLiteral("请输入公司电话"), true),
      {"公司传真", "GS_ChuanZhen", &d.ComboBox3}, {"QQ", "GS_QQ", &d.ComboBox4},
      F("电子信箱", "GS_Email", &d.ComboBox5).wide(),
      F("公司地址", "GS_DiZhi", &d.ComboBox6).wide().required(QStringLiteral("请输入公司地址"), true),
      F("公司简介", "GS_JianJie", &d.Memo1, 60).wide(),
      F("联系人", "GS_LianXiRen", &d.ComboBox7).savesOnEnter(),
      F::own([&d](QWidget* g) { return jx::kit::InputCell::across(d.runGroup(g)); })};
  // clang-format on
  return c;
}

TJGongSijiBenXinXi::TJGongSijiBenXinXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DetailsDialog(ctx, configFor(*this), parent) {
  setObjectName("TJGongSijiBenXinXi");
  // Widgets, bindings, layout and required inputs: the field table.
  finishLayout();
  setKeyBox(Edit2, Edit1);

  // Title
  setWindowTitle(QStringLiteral("公司信息详细"));
}

// "运行管理": the running state, the expiry date and its note.
QGroupBox* TJGongSijiBenXinXi::runGroup(QWidget* group) {
  YunXingGuanLi = new QGroupBox(QStringLiteral("运行管理"), group);
  RadioButton1 = new QRadioButton(kRunning, YunXingGuanLi);
  RadioButton2 = new QRadioButton(kStopped, YunXingGuanLi);
  RadioButton1->setChecked(true);
  CalendarPicker2 = new QDateEdit(YunXingGuanLi);
  Memo2 = new QPlainTextEdit(YunXingGuanLi);
  Memo2->setFixedHeight(60);
  bind("GS_ShuoMing", Memo2);
  bind("GS_QiXian", CalendarPicker2);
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
  return YunXingGuanLi;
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
