// The login window. Its picture is painted (gradient, the system title), so the program
// carries no image files; the boxes, buttons and links sit on it at fixed places as the
// window has a fixed size.
#include "shell/login/TTDengLu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "kit/texts.h"
#include "platform/plugin/ini_file.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "shell/login/TFFuWuPeiZhi.h"
#include "kit/client_context.h"
#include "kit/postings/window_posting.h"
#include "kit/modal.h"
#include "shell/data/TTData.h"

// Cleared by the destructor only when it still points at this window.
TTDengLu* TDengLu = nullptr;

namespace {

const QString kDefaultTitle = QStringLiteral("玑星会员管理系统");

QString systemTitle(const jx::kit::JXFields& jx) {
  // Blank or whitespace-only MingCheng falls back to the default title; otherwise the trimmed name
  // is shown.
  return jx.MingCheng.trimmed().isEmpty() ? kDefaultTitle : jx.MingCheng.trimmed();
}

// Image1: the background picture. Left, a blue panel with the system title; right, a light
// card the boxes sit on.
class BackgroundPicture final : public QWidget {
 public:
  // `jx` must outlive the picture.
  BackgroundPicture(const jx::kit::JXFields& jx, QWidget* parent) : QWidget(parent), jx_(jx) { setObjectName("Image1"); }

 protected:
  // All coordinates fit the fixed 998 × 518 window: the title block on the left, and the card from
  // x 590 to 950 under the boxes that build() places at x 630 to 918.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, width(), height());
    bg.setColorAt(0, QColor(0x12, 0x3a, 0x73));
    bg.setColorAt(0.55, QColor(0x2a, 0x6c, 0xc4));
    bg.setColorAt(1, QColor(0x5b, 0x9b, 0xe6));
    p.fillRect(rect(), bg);
    // Soft rings for depth.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(120, 470), 230, 230);
    p.drawEllipse(QPointF(520, 40), 160, 160);
    p.setBrush(QColor(255, 255, 255, 10));
    p.drawEllipse(QPointF(380, 330), 110, 110);

    // Title block.
    p.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(60, 150, 500, 60), Qt::AlignLeft | Qt::AlignVCenter, systemTitle(jx_));
    QFont sub = font();
    sub.setPixelSize(17);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRect(62, 215, 500, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("会员 · 收银 · 库存 · 员工  一体化管理"));
    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    p.drawLine(62, 258, 180, 258);
    // The version line is drawn only when BanBen has text.
    if (!jx_.BanBen.isEmpty()) {
      QFont small = font();
      small.setPixelSize(12);
      p.setFont(small);
      p.setPen(QColor(255, 255, 255, 170));
      p.drawText(QRect(62, 470, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("版本 ") + jx_.BanBen);
    }

    // The card behind the boxes, with a faint shadow.
    const QRectF card(590, 62, 360, 394);
    p.setPen(Qt::NoPen);
    // Six faint rounded rectangles, each i pixels larger and shifted 3 down; near the card edge
    // all six overlap (alpha 6 each) and further out fewer do, so the shadow fades outward.
    for (int i = 6; i > 0; --i) {
      p.setBrush(QColor(0, 0, 0, 6));
      p.drawRoundedRect(card.adjusted(-i, -i + 3, i, i + 3), 16 + i, 16 + i);
    }
    p.setBrush(QColor(0xfb, 0xfc, 0xfe));
    p.drawRoundedRect(card, 16, 16);
    QFont head = font();
    head.setPixelSize(22);
    head.setBold(true);
    p.setFont(head);
    p.setPen(QColor(0x1f, 0x3b, 0x66));
    p.drawText(QRectF(630, 86, 240, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("用户登录"));
  }

 private:
  // A reference, so each repaint shows the shell's current MingCheng and BanBen.
  const jx::kit::JXFields& jx_;
};

// The gear of the connection test.
QIcon gearIcon() {
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(20, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x6e, 0xb5));
  // Eight teeth rotated 45° apart make a full turn; the small centre disc in the card's colour
  // reads as the gear's hole.
  for (int i = 0; i < 8; ++i) {
    p.drawRoundedRect(QRectF(-3.5, -17, 7, 10), 2, 2);
    p.rotate(45);
  }
  p.drawEllipse(QPointF(0, 0), 11.5, 11.5);
  p.setBrush(QColor(0xfb, 0xfc, 0xfe));
  p.drawEllipse(QPointF(0, 0), 5, 5);
  return QIcon(pm);
}

}  // namespace

TTDengLu::TTDengLu(jx::shell::LoginShell& shell, QWidget* parent)
    : TTDengLu(shell, jx::shell::DengLuSettings::load(shell.programFolder() + QStringLiteral("/jx.ini")), parent) {
  settings_.connectionFailed = shell_.connectionFailedText();
  // Separate datasets on the data module's connection, so the worker never shares the data
  // module's own datasets with the UI thread.
  SQL_ = std::make_unique<jx::remote::TClientDataSet>(TData->SQLConnection1, QStringLiteral("SQL"));
  GOSQL_ = std::make_unique<jx::remote::TClientDataSet>(TData->SQLConnection1, QStringLiteral("GOSQL"));
  CaoZuoJiLu_ = std::make_unique<jx::remote::TClientDataSet>(TData->SQLConnection1, QStringLiteral("SQL"));
  // The client getter looks TData up on every call instead of holding what it returns now.
  logic_ = std::make_unique<::CL_DengLu>(
      jx::shell::DengLuData{TData->SQLConnection1, *SQL_, *GOSQL_, *CaoZuoJiLu_,
                            []() -> jx::remote::TServerMethods1Client& { return TData->ServerMethods1Client(); }},
      static_cast<jx::shell::DengLuHost&>(*this), settings_);
}

TTDengLu::TTDengLu(jx::shell::LoginShell& shell, jx::shell::DengLuSettings settings, QWidget* parent)
    : QDialog(parent), shell_(shell), settings_(std::move(settings)) {
  // Runs before the public constructor's body, so logic_ is still null during build() and the
  // aboutToQuit handler must check it.
  FormCreate();
}

TTDengLu::~TTDengLu() {
  // Stops the worker before any member goes, so no step is handed to a window being destroyed.
  if (logic_) logic_->shutdown();
  if (TDengLu == this) TDengLu = nullptr;
}

void TTDengLu::FormCreate() {
  // The start-up command reads the settings row, title and version; main() may have run it.
  if (TData && !TData->SQLIP.Active()) shell_.readSystemInfo();
  build();
  // When the program ends with the window still waiting, the worker must stop first.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (logic_) logic_->shutdown();
  });
}

void TTDengLu::build() {
  setWindowTitle(QStringLiteral("登陆"));
  // Frameless: no title bar, so moving is done by dragging the picture and closing only through
  // the window's own buttons.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFixedSize(998, 518);
  setModal(true);

  Image1 = new BackgroundPicture(shell_.fields(), this);
  Image1->setGeometry(0, 0, 998, 518);
  // Presses and moves on the picture reach eventFilter, which drags the window.
  Image1->installEventFilter(this);

  const QString labelStyle = QStringLiteral("color:#33475b; font-size:14px;");
  const QString boxStyle = QStringLiteral(
      "QComboBox, QLineEdit { border:1px solid #c5d2e3; border-radius:4px; padding:2px 8px;"
      " background:white; font-size:14px; }"
      "QComboBox:focus, QLineEdit:focus { border-color:#2a6cc4; }"
      "QComboBox::drop-down { border:none; width:24px; }");
  auto label = [&](const QString& text, int y) {
    auto* l = new QLabel(text, this);
    l->setStyleSheet(labelStyle);
    l->setGeometry(630, y, 80, 32);
    return l;
  };
  label(QStringLiteral("公司编号"), 150);
  label(QStringLiteral("用  户  名"), 200);
  label(QStringLiteral("密       码"), 250);

  GongSiId = new QComboBox(this);
  GongSiId->setObjectName("GongSiId");
  GongSiId->setEditable(true);
  GongSiId->setCurrentText(QStringLiteral("GS000001"));
  YongHuMing = new QComboBox(this);
  YongHuMing->setObjectName("YongHuMing");
  YongHuMing->setEditable(true);
  YongHuMing->setCurrentText(QStringLiteral("超级管理员"));
  // The password box starts with the first administrator's password from the settings.
  Mima = new QLineEdit(settings_.firstPassword, this);
  Mima->setObjectName("Mima");
  Mima->setEchoMode(QLineEdit::Password);
  // The boxes sit at y 150, 200 and 250, level with the three labels.
  int y = 150;
  for (QWidget* box : {static_cast<QWidget*>(GongSiId), static_cast<QWidget*>(YongHuMing), static_cast<QWidget*>(Mima)}) {
    box->setStyleSheet(boxStyle);
    box->setGeometry(712, y, 206, 32);
    y += 50;
  }

  auto button = [&](const QString& text, const QString& colour, int x) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { background:%1; color:white; border:none; border-radius:5px;"
                                    " font-size:16px; font-weight:bold; }"
                                    "QToolButton:hover { background:%1; border:2px solid #ffffff; }")
                         .arg(colour));
    // Buttons at x 630 and 782, each 136 wide, so the exit button ends at 918, the right edge of
    // the boxes (712 + 206).
    b->setGeometry(x, 318, 136, 40);
    return b;
  };
  SpeedButton1 = button(QStringLiteral("登陆"), "#2a6cc4", 630);
  SpeedButton2 = button(QStringLiteral("退出"), "#8a98ab", 782);
  SpeedButton3 = new QToolButton(this);
  SpeedButton3->setToolTip(QStringLiteral("测试服务器连接"));
  SpeedButton3->setIcon(gearIcon());
  SpeedButton3->setIconSize(QSize(24, 24));
  SpeedButton3->setAutoRaise(true);
  SpeedButton3->setCursor(Qt::PointingHandCursor);
  SpeedButton3->setGeometry(900, 88, 34, 34);

  auto link = [&](const QString& text, int x) {
    auto* l = new QLabel(text, this);
    l->setStyleSheet(QStringLiteral("QLabel { color:#2a6cc4; font-size:13px; } QLabel:hover { color:#123a73;"
                                    " text-decoration:underline; }"));
    l->setCursor(Qt::PointingHandCursor);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(x, 400, 90, 24);
    // QLabel has no click signal; the left-button release is caught in eventFilter.
    l->installEventFilter(this);
    return l;
  };
  Label8 = link(QStringLiteral("公司网站"), 632);
  Label10 = link(QStringLiteral("在线交流"), 725);
  Label6 = link(QStringLiteral("联系我们"), 818);

  connect(SpeedButton1, &QToolButton::clicked, this, &TTDengLu::CL_DengLu);
  connect(SpeedButton2, &QToolButton::clicked, this, &TTDengLu::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TTDengLu::SpeedButton3Click);
  // Enter in the password box signs in; keyPressEvent leaves that box out, so the key is not also
  // taken as a move to the next control.
  connect(Mima, &QLineEdit::returnPressed, this, &TTDengLu::CL_DengLu);  // MimaKeyPress
  setTabOrder(GongSiId, YongHuMing);
  setTabOrder(YongHuMing, Mima);
  setTabOrder(Mima, SpeedButton1);

  // The outline: a rounded rectangle with corner ellipses of 28 × 28.
  QPainterPath outline;
  // Radius 14 gives the 28 × 28 corner ellipses; the mask cuts the window to that polygon, so the
  // corners are not part of the window.
  outline.addRoundedRect(QRectF(0, 0, 998, 518), 14, 14);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TTDengLu::showEvent(QShowEvent* event) {
  // closeWindow fades the window and sets closing_; both are reset so a window shown again is
  // opaque and refuses closing again.
  setWindowOpacity(1.0);
  closing_ = false;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
  // After the window is up, so a message of FormShow sits above it.
  QTimer::singleShot(0, this, &TTDengLu::FormShow);
}

void TTDengLu::FormShow() {
  // The logic's path is used so tests can point it elsewhere; the literal covers a null logic_.
  const QString ini = logic_ ? logic_->iniPath : QStringLiteral("JX_xtpz.ini");
  // A missing key gives an empty user name; a missing file shows the warning and leaves the
  // default user name.
  if (QFile::exists(ini))
    YongHuMing->setCurrentText(jx::plugin::readIniValue(ini, "DengLuXinZi", "ZhangHao").value_or(QString()));
  else
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("系统加载失败，问题#002"));
  if (TData) {
    const auto& row = TData->SQLIP;
    // The row's address with environment overrides goes into the shell's fields only;
    // serverAddress() reads it back from there and the row is not written.
    const jx::shell::ServerAddress a = jx::shell::withRunEnvironment(
        {row.AsString("C_ZhangHao"), row.AsString("C_MiMa"), row.AsString("C_IP"), row.AsString("C_Port")});
    auto& jx = shell_.fields();
    jx.ZhangHao = a.ZhangHao;
    jx.MiMa = a.MiMa;
    jx.IP = a.IP;
    jx.Port = a.Port;
  }
  YongHuMing->setFocus();
}

void TTDengLu::keyPressEvent(QKeyEvent* event) {
  // Enter moves to the next control; in the password box it signs in (returnPressed).
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != Mima) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TTDengLu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1) {
    // Cast before the type check, but mouse is only read in the mouse-event cases.
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
          dragging_ = true;
          // Keeps the press point's offset from the frame: pressing at (700, 400) with the window
          // at (500, 300) gives (200, 100), and a move to (710, 405) puts the window at (510,
          // 305).
          dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        break;
      case QEvent::MouseMove:
        if (dragging_) move(mouse->globalPosition().toPoint() - dragOffset_);
        break;
      case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
      default:
        break;
    }
  } else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label8) Label8Click();
    if (watched == Label10) Label10Click();
    if (watched == Label6) Label6Click();
  }
  // Nothing is consumed; every event still goes on to the base class.
  return QDialog::eventFilter(watched, event);
}

// Empty, so Escape and any other rejection leave the login open.
void TTDengLu::reject() {}

void TTDengLu::closeEvent(QCloseEvent* event) {
  // closing_ is set only by endProgram and closeWindow; every other close request is ignored.
  if (!closing_) event->ignore();
}

void TTDengLu::CL_DengLu() {
  // The result is ignored: refusals, focus and messages are handled by the logic through the host
  // calls.
  logic_->run({GongSiId->currentText(), YongHuMing->currentText(), Mima->text()});
}

void TTDengLu::SpeedButton2Click() {
  // A page holding an unresolved posting stops the exit before the confirmation is asked.
  if (!shell_.mayEnd(this)) return;
  if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否确定退出") + systemTitle(shell_.fields()) + QStringLiteral("系统")))
    return;
  endProgram();
}

void TTDengLu::SpeedButton3Click() {
  // Returns silently while a sign-in runs, because changing and reopening the connection would
  // disturb the worker.
  if (logic_->running()) return;  // the sign-in worker holds the connection
  auto& c = TData->SQLConnection1;
  // Uses the address in the shell's fields (row plus environment), not the settings row itself.
  const auto a = serverAddress();
  c.DSAuthenticationUser = a.ZhangHao;
  c.DSAuthenticationPassword = a.MiMa;
  c.HostName = a.IP;
  c.Port = a.Port.trimmed().toInt();
  bool ok = true;
  try {
    c.Close();
    c.Open();
    c.Close();
  } catch (const std::exception&) {
    c.Close();
    ok = false;
  }
  // After a successful test, No keeps the settings as they are; after a failure the warning is
  // shown and the settings dialog always opens.
  if (ok) {
    if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("远程服务器连接成功，是否修改服务器配置信息")))
      return;
  } else {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("远程服务器连接失败，请设置服务器配置信息"));
  }
  auto* dialog = new TFFuWuPeiZhi(this);
  // The hook is passed on so a test also replaces how a save in the settings dialog ends the
  // program.
  dialog->endProgramHook = endProgramHook;
  jx::kit::execModal(dialog);
}

void TTDengLu::Label8Click() { jx::ui::services().openUrl(settings_.website); }
void TTDengLu::Label10Click() { jx::ui::services().openUrl(settings_.mail); }
void TTDengLu::Label6Click() { jx::ui::services().openUrl(settings_.contactPage); }

// ---- The sign-in's window side

jx::shell::ServerAddress TTDengLu::serverAddress() {
  const auto& jx = shell_.fields();
  return {jx.ZhangHao, jx.MiMa, jx.IP, jx.Port};
}

void TTDengLu::focus(jx::shell::DengLuBox box) {
  switch (box) {
    case jx::shell::DengLuBox::GongSiId: GongSiId->setFocus(); break;
    case jx::shell::DengLuBox::YongHuMing: YongHuMing->setFocus(); break;
    case jx::shell::DengLuBox::Mima: Mima->setFocus(); break;
  }
}

void TTDengLu::endProgram() {
  // Every other way out is refused while a posting's outcome is unknown; this one (three failed
  // sign-ins) is not, so the operator learns first what became of each open posting. The reads
  // go on connections of their own: the failed sign-ins closed the program's.
  if (const QString said = jx::kit::readBackOpenPostings(this); !said.isEmpty()) jx::ui::warning(this, jx::kit::kHello, said);
  // The open postings are read back before the connection is closed and before the window is
  // allowed to close.
  if (TData) TData->SQLConnection1.Close();
  // Set before ending, so the window no longer ignores close events while the program ends.
  closing_ = true;
  closeAndEndProgram(this, endProgramHook, QDialog::Rejected);
}

QString TTDengLu::signInRefusal(const jx::shell::DengLuResult& r) {
  // Checks the open postings against the company and operator the sign-in found; an empty answer
  // lets the sign-in go on.
  return jx::kit::signInRefusal(jx::kit::openPostings(), r.GongSiID, r.CaoZuoYuanID);
}

void TTDengLu::applySignIn(const jx::shell::DengLuResult& r) {
  auto& jx = shell_.fields();
  jx.QuanXian = r.QuanXian;
  jx.CaoZuoYuan = r.CaoZuoYuan;
  jx.CaoZuoYuanID = r.CaoZuoYuanID;
  jx.GongSiID = r.GongSiID;
  jx.GS_MingCheng = r.GS_MingCheng;
  jx.GS_DianBua = r.GS_DianHua;
  jx.GS_DiZhi = r.GS_DiZhi;
  // The seven fields are filled first because sessionStarted starts the signed-in session that
  // uses them.
  shell_.sessionStarted();
}

QString TTDengLu::yingPan() { return shell_.fields().YingPan; }
QString TTDengLu::caoZuoJiLuHead() { return shell_.fields().CaoZuoYuanGongCaoZuoJiLu; }

void TTDengLu::closeWindow() {
  // Set before the fade so the window may close; accept() runs only when the fade (duration 1000)
  // has finished.
  closing_ = true;
  jx::ui::fadeOut(this, 1000, [this] { accept(); });
}
