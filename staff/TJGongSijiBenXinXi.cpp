// The company dialog's own controls, checks and columns; the modes, the proposal, the race-free
// add and the close question are the shared details dialog's.
#include "staff/TJGongSijiBenXinXi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/inputs.h"
#include "kit/modal.h"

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
  c.askAdd = QStringLiteral("是否添加当前公司信息");
  c.askEdit = QStringLiteral("是否修改当前公司信息");
  c.addFailed = QStringLiteral("公司基本信息添加失败");
  c.addDone = QStringLiteral("公司基本信息添加成功");
  c.editFailed = QStringLiteral("公司基本信息修改失败");
  c.editDone = QStringLiteral("公司基本信息修改成功");
  c.logCategory = QStringLiteral("公司信息管理");
  c.logAddAction = QStringLiteral("添加公司信息");
  c.logEditAction = QStringLiteral("修改公司信息");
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

  // Connections: Enter in the contact box saves.
  ComboBox7->lineEdit()->installEventFilter(this);

  // Layout
  auto label = [](const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); };
  auto* run = new QGridLayout(YunXingGuanLi);
  auto* state = new QHBoxLayout;
  state->addWidget(RadioButton1);
  state->addWidget(RadioButton2);
  state->addStretch(1);
  run->addLayout(state, 0, 0, 1, 2);
  run->addWidget(label("到期日期", YunXingGuanLi), 1, 0);
  run->addWidget(CalendarPicker2, 1, 1);
  run->addWidget(label("说明", YunXingGuanLi), 2, 0, Qt::AlignTop);
  run->addWidget(Memo2, 2, 1);
  auto* grid = new QGridLayout(group);
  grid->addWidget(label("公司编号", group), 0, 0);
  grid->addWidget(Edit2, 0, 1);
  grid->addWidget(label("登记日期", group), 0, 2);
  grid->addWidget(CalendarPicker1, 0, 3);
  grid->addWidget(label("公司名称", group), 1, 0);
  grid->addWidget(Edit1, 1, 1, 1, 3);
  grid->addWidget(label("公司简称", group), 2, 0);
  grid->addWidget(ComboBox1, 2, 1);
  grid->addWidget(label("公司电话", group), 2, 2);
  grid->addWidget(ComboBox2, 2, 3);
  grid->addWidget(label("公司传真", group), 3, 0);
  grid->addWidget(ComboBox3, 3, 1);
  grid->addWidget(label("QQ", group), 3, 2);
  grid->addWidget(ComboBox4, 3, 3);
  grid->addWidget(label("电子信箱", group), 4, 0);
  grid->addWidget(ComboBox5, 4, 1, 1, 3);
  grid->addWidget(label("公司地址", group), 5, 0);
  grid->addWidget(ComboBox6, 5, 1, 1, 3);
  grid->addWidget(label("公司简介", group), 6, 0, Qt::AlignTop);
  grid->addWidget(Memo1, 6, 1, 1, 3);
  grid->addWidget(label("联系人", group), 7, 0);
  grid->addWidget(ComboBox7, 7, 1);
  grid->addWidget(YunXingGuanLi, 8, 0, 1, 4);
  grid->setColumnMinimumWidth(1, 160);
  grid->setColumnMinimumWidth(3, 160);
  finishLayout();

  // Required inputs, tested as typed: blanks pass and are written trimmed.
  using jx::kit::required;
  require(required(Edit2, QStringLiteral("请输入公司编号"), nullptr, false));
  require(required(Edit1, QStringLiteral("请输入公司名称"), nullptr, false));
  for (const auto& [box, warning] : {std::pair{ComboBox1, "请输入公司简称"}, std::pair{ComboBox2, "请输入公司电话"},
                                     std::pair{ComboBox6, "请输入公司地址"}}) {
    jx::kit::Required r = required(box, QString::fromUtf8(warning));
    r.trimmed = false;
    require(r);
  }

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

bool TJGongSijiBenXinXi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == ComboBox7->lineEdit()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (saveButton->isVisible()) save();
      return true;
    }
  }
  return DetailsDialog::eventFilter(watched, event);
}

void openCompanyDetails(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new TJGongSijiBenXinXi(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != "1") dialog->Edit2->setText(number);
  jx::kit::execModal(dialog);
}
