// The server settings dialog: check, test, two questions, save in one transaction.
#include "shell/login/TFFuWuPeiZhi.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "platform/localdb/local_database.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "shell/data/TTData.h"
#include "kit/first_show.h"
#include "kit/close_holds.h"
#include "kit/texts.h"

namespace {
using jx::kit::kHello;
}

// Builds the dialog on the data module's connection, local database and settings-row query, so
// TData must already exist when this runs.
TFFuWuPeiZhi::TFFuWuPeiZhi(QWidget* parent)
    : TFFuWuPeiZhi(TData->SQLConnection1, TData->Bdata, TData->SQLIP, parent) {}

TFFuWuPeiZhi::TFFuWuPeiZhi(jx::remote::TSQLConnection& connection, jx::localdb::LocalDatabase& Bdata,
                           jx::localdb::LocalQuery& SQLIP, QWidget* parent)
    : QDialog(parent), connection_(connection), Bdata_(Bdata), SQLIP_(SQLIP) {
  // Only creates and lays out the widgets; the boxes are filled from the settings row on the first
  // show, not here.
  build();
}

void TFFuWuPeiZhi::build() {
  auto* group = new QGroupBox(QStringLiteral("系统认证"), this);
  Edit1 = new QLineEdit(group);
  Edit2 = new QLineEdit(group);
  Edit2->setEchoMode(QLineEdit::Password);
  IP = new QComboBox(group);
  IP->setEditable(true);
  IP->addItems({QStringLiteral("localhost"), QStringLiteral("192.168.1.100")});
  // addItems into an empty editable combo selects the first entry, so the text is cleared again;
  // FormShow supplies the stored address.
  IP->setCurrentText(QString());
  Port = new QLineEdit(group);
  const struct {
    QWidget* box;
    const char* hint;
  } hints[] = {{Edit1, "请输入认证账号"}, {Edit2, "请输入认证密码"}, {IP, "请输入服务地址"}, {Port, "请输入服务端口"}};
  // The hints are UTF-8 byte strings, hence QString::fromUtf8; every box also gets the same
  // 200-pixel minimum width so the form column lines up.
  for (const auto& h : hints) {
    h.box->setToolTip(QString::fromUtf8(h.hint));
    h.box->setMinimumWidth(200);
  }

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText(QStringLiteral("确定"));
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setText(QStringLiteral("关闭"));
  for (QToolButton* b : {SpeedButton1, SpeedButton2}) b->setMinimumSize(84, 30);

  connect(SpeedButton1, &QToolButton::clicked, this, &TFFuWuPeiZhi::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TFFuWuPeiZhi::SpeedButton2Click);

  auto* form = new QFormLayout(group);
  form->addRow(QStringLiteral("认证账号"), Edit1);
  form->addRow(QStringLiteral("认证密码"), Edit2);
  form->addRow(QStringLiteral("服务地址"), IP);
  form->addRow(QStringLiteral("服务端口"), Port);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // With SetFixedSize the dialog takes its layout's size hint and cannot be resized, which goes
  // with the fixed-size window hint below (no maximize button is requested).
  layout->setSizeConstraint(QLayout::SetFixedSize);  // fixed single border

  setWindowTitle(QStringLiteral("服务器配置"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // No Enter handling of its own: Enter neither moves on nor saves here.
  jx::ui::ChuShiHuaChuangTi(this);
  jx::kit::onFirstShow(this, [this] {
    // Centres over the parent's top-level window: with its centre at (500, 300) and this dialog's
    // rect centre at (150, 100), the dialog moves to (350, 200).
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    FormShow();
  });
}


// Copies the row's four columns as stored; SpeedButton1Click writes the same columns back,
// untrimmed.
void TFFuWuPeiZhi::FormShow() {
  Edit1->setText(SQLIP_.AsString("C_ZhangHao"));
  Edit2->setText(SQLIP_.AsString("C_MiMa"));
  IP->setCurrentText(SQLIP_.AsString("C_IP"));
  Port->setText(SQLIP_.AsString("C_Port"));
}

// Steps in order: close refusal, empty boxes, connection test, first question, row lookup, second
// question, transactional save, end of program; each failing step returns with the dialog still
// open and nothing saved.
void TFFuWuPeiZhi::SpeedButton1Click() {
  // A save ends the program, and a posting whose outcome is unknown must be resent to the
  // server it went to: refused while one is open, as every other way of ending is.
  if (const QString refused = jx::kit::anyCloseRefusal(); !refused.isEmpty()) {
    jx::ui::warning(this, kHello, refused);
    return;
  }
  const struct {
    QWidget* box;
    QString text;
    const char* empty;
  } checks[] = {{Edit1, Edit1->text(), "请输入认证账号"},
                {Edit2, Edit2->text(), "请输入认证密码"},
                {IP, IP->currentText(), "请输入服务地址"},
                {Port, Port->text(), "请输入端口号"}};
  // The first box whose trimmed text is empty gets the message and the focus, so a port of only
  // spaces counts as empty.
  for (const auto& c : checks) {
    if (c.text.trimmed().isEmpty()) {
      jx::ui::warning(this, kHello, QString::fromUtf8(c.empty));
      c.box->setFocus();
      return;
    }
  }

  connection_.DSAuthenticationUser = Edit1->text().trimmed();
  connection_.DSAuthenticationPassword = Edit2->text().trimmed();
  connection_.HostName = IP->currentText().trimmed();
  // toInt gives 0 for text that is not a whole number, and that 0 is the port the test connects
  // to.
  connection_.Port = Port->text().trimmed().toInt();
  try {
    // Closing first makes Open reconnect with the values just set even if the connection was
    // already open; the closing Close leaves it shut either way.
    connection_.Close();
    connection_.Open();
    connection_.Close();
  } catch (const std::exception&) {
    connection_.Close();
    jx::ui::warning(this, kHello, QStringLiteral("远程服务器连接失败，请确定服务器配置信息是否正确"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("服务器连接正常，是否保存当前信息"))) return;

  // Decides both the wording of the second question and whether the save edits the first row or
  // appends one.
  bool exists = false;
  try {
    // An already open query is used as it stands; only a closed one is reopened on the first row
    // of the settings table.
    if (!SQLIP_.Active()) {
      SQLIP_.SQL = QStringLiteral("select top 1 * from FL_XiTongPeiZhi_SJB");
      SQLIP_.Open();
    }
    exists = !SQLIP_.IsEmpty();
  } catch (const std::exception&) {
    jx::ui::information(this, kHello, QStringLiteral("服务器认证信息配置失败"));
    return;
  }
  if (!jx::ui::question(this, kHello,
                        exists ? QStringLiteral("是否修改当前服务器认证信息") : QStringLiteral("是否配置当前服务器认证信息")))
    return;

  // Edit or Append, the four values and Post all run inside the local transaction, so any
  // exception rolls back and the stored row stays as it was.
  try {
    Bdata_.beginTransaction();
    if (exists) {
      SQLIP_.First();
      SQLIP_.Edit();
    } else {
      SQLIP_.Append();
    }
    SQLIP_.SetValue("C_ZhangHao", Edit1->text());
    SQLIP_.SetValue("C_MiMa", Edit2->text());
    SQLIP_.SetValue("C_IP", IP->currentText());
    SQLIP_.SetValue("C_Port", Port->text());
    SQLIP_.Post();
    Bdata_.commit();
  } catch (const std::exception&) {
    Bdata_.rollback();
    jx::ui::information(this, kHello, QStringLiteral("服务器认证信息配置失败"));
    return;
  }
  jx::ui::information(this, kHello, QStringLiteral("服务器认证信息配置成功！，请从新起动客户端"));
  // The connection is left closed and the program ends, so the saved values are read on the next
  // start.
  connection_.Close();
  closeAndEndProgram(this, endProgramHook, QDialog::Accepted);
}

void closeAndEndProgram(QDialog* dialog, const std::function<void()>& hook, int result) {
  // A test's hook replaces everything below: the dialog stays open and no event loop ends.
  if (hook) {
    hook();
    return;
  }
  dialog->done(result);
  // exit(0) stops every running event loop but does nothing while none runs; the queued quit ends
  // the main loop once it starts.
  QCoreApplication::exit(0);
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Closes without saving anything the boxes hold.
void TFFuWuPeiZhi::SpeedButton2Click() { close(); }
