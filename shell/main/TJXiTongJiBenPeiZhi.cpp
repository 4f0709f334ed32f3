// The basic settings window. The page-size box takes digits only; an empty (or zero) box on
// save leaves the stored page size and the one in force unchanged, and the window says so.
#include "shell/main/TJXiTongJiBenPeiZhi.h"
#include "kit/data_call.h"
#include "kit/first_show.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"

namespace {
// Only the first row of the settings table is read and written; the window takes that row to be
// the whole configuration.
const QString kSettingsRow = QStringLiteral("select top 1 * from FL_XiTongPeiZhi_SJB");
}  // namespace

TJXiTongJiBenPeiZhi::TJXiTongJiBenPeiZhi(QWidget* parent) : QDialog(parent) {
  PageControl1 = new QTabWidget(this);
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;

  ComboBox1 = new QComboBox(TabSheet1);
  // The box is editable so any title can be typed. Its list stays empty, and FormShow fills only
  // the edit text.
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(260);
  auto* hint = new QLabel(QStringLiteral("提示：可将本软件更改成您需要的名称"), TabSheet1);
  hint->setStyleSheet("color: #c0392b;");

  CheckBox1 = new QCheckBox(QStringLiteral("开启数据条美化"), TabSheet2);
  // "20" stays shown when FormShow finds no row or cannot read one.
  Edit1 = new QLineEdit(QStringLiteral("20"), TabSheet2);
  // The pattern admits only digits, and it also admits the empty string, so save has to handle an
  // empty box. The 10~100 in the label is shown as a hint; this validator checks digits only.
  Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
  Edit1->setMaximumWidth(80);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText(QStringLiteral("确定"));
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setText(QStringLiteral("关闭"));
  for (QToolButton* b : {SpeedButton1, SpeedButton2}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(80);
  }

  connect(SpeedButton1, &QToolButton::clicked, this, &TJXiTongJiBenPeiZhi::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TJXiTongJiBenPeiZhi::SpeedButton2Click);

  auto* page1 = new QVBoxLayout(TabSheet1);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(new QLabel(QStringLiteral("系统标题"), TabSheet1));
  titleRow->addWidget(ComboBox1, 1);
  page1->addLayout(titleRow);
  page1->addWidget(hint);
  page1->addStretch(1);

  auto* page2 = new QVBoxLayout(TabSheet2);
  page2->addWidget(CheckBox1);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(QStringLiteral("每页显示"), TabSheet2));
  sizeRow->addWidget(Edit1);
  sizeRow->addWidget(new QLabel(QStringLiteral("条（10~100）"), TabSheet2));
  sizeRow->addStretch(1);
  page2->addLayout(sizeRow);
  page2->addStretch(1);

  PageControl1->addTab(TabSheet1, QStringLiteral("系统名称配置"));
  PageControl1->addTab(TabSheet2, QStringLiteral("我的配置"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);

  setWindowTitle(QStringLiteral("系统基本配置"));
  // Positioning and reading the row wait for the first showing. By then the fixed size is in
  // force, so the centring uses the final size, for example 420 by 220.
  jx::kit::onFirstShow(this, [this] {
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    FormShow();
  });
  jx::ui::ChuShiHuaChuangTi(this);
  setFixedSize(420, 220);
}


void TJXiTongJiBenPeiZhi::FormShow() {
  // Without the data module the controls keep their defaults.
  if (!TData) return;
  auto& row = TData->SQLIP;
  try {
    // The shared query is closed before its SQL is replaced, so it reopens on the settings row
    // whatever statement it last held.
    row.Close();
    row.SQL = kSettingsRow;
    row.Open();
  } catch (const std::exception& e) {
    jx::kit::reportFailure(this, {}, e);
    return;
  }
  // With an empty table the controls keep their defaults.
  if (row.IsEmpty()) return;
  ComboBox1->setEditText(row.AsString("C_BiaoTi").trimmed());
  // The flag is read as text, and only an exact "True" ticks the box.
  CheckBox1->setChecked(row.AsString("C_PeiZhi1") == QStringLiteral("True"));
  Edit1->setText(row.AsString("I_ShuLiang").trimmed());
}

void TJXiTongJiBenPeiZhi::SpeedButton1Click() {
  if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否修改当前配置"))) return;
  if (!TData) return;
  const QString title = ComboBox1->currentText().trimmed();
  const QString pageText = Edit1->text().trimmed();
  bool ok = false;
  // "" and "0" both give 0, so the page size is invalid and left alone. "25" is valid. "007" gives
  // 7 in force, while the text "007" is what gets stored.
  const int pageSize = pageText.toInt(&ok);
  const bool pageSizeValid = ok && pageSize > 0;
  auto& row = TData->SQLIP;
  auto& db = TData->Bdata;
  try {
    row.Close();
    row.SQL = kSettingsRow;
    row.Open();
    // The transaction starts after the reopen, so the edit and the post are committed or rolled
    // back together.
    db.beginTransaction();
    row.Edit();
    row.SetValue("C_BiaoTi", title);
    row.SetValue("C_PeiZhi1", CheckBox1->isChecked());
    // With no valid page size, I_ShuLiang is not touched, and the stored value survives the save.
    if (pageSizeValid) row.SetValue("I_ShuLiang", pageText);
    row.Post();
    db.commit();
  } catch (const std::exception&) {
    db.rollback();
    // The query may hold the unwritten edit: read the row as the file still has it.
    try {
      // The same statement is reopened. Any error here is swallowed because the failure message
      // follows in any case.
      row.Close();
      row.Open();
    } catch (const std::exception&) {
    }
    // After a failure nothing is applied to the main window.
    jx::ui::information(this, jx::kit::kHello, QStringLiteral("系统配置失败"));
    return;
  }
  // The message speaks of taking effect after a restart, yet the title and values below are
  // applied to the main window at once.
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("系统配置成功，从启后自动生效"));
  if (!JX) return;
  JX->setWindowTitle(title);
  if (pageSizeValid) {
    JX->Xing_shu = pageSize;
    // DaYin takes the field text as the row now holds it after the post.
    JX->DaYin = row.AsString("I_ShuLiang");
  } else {
    jx::ui::information(this, jx::kit::kHello,
                        QStringLiteral("每页显示条数未填写或为0，仍按每页%1条显示").arg(JX->Xing_shu));
  }
  // XianShi gets the same "True"/"False" text that FormShow compares against.
  JX->XianShi = CheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
}

void TJXiTongJiBenPeiZhi::SpeedButton2Click() { close(); }
