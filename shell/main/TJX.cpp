// The main window's frame: creation (styles, window set-up, operation-log head), the layout
// of the top bar, left toolbar, page control and status bar, the first showing, closing with
// the fade, docking of business windows, the clock, the quick member search, the start-up
// command SC_XiTongXinXi with its desktop shortcuts, and the machine id.
#include "shell/main/TJX.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "kit/texts.h"
#include "platform/plugin/ini_file.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "kit/first_show.h"
#include "kit/operation_log.h"
#include "kit/close_holds.h"
#include "kit/window_registry.h"
#include "kit/data_call.h"
#include "shell/data/TTData.h"
#include "shell/main/badge.h"
#include "shell/main/login_entry.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif

TJX* JX = nullptr;

namespace {

const QString kDefaultTitle = QStringLiteral("玑星会员管理系统");
const QString kStyleName = QStringLiteral("Sapphire Kamri");

// Small glyphs for the status-bar and search buttons, painted so the program carries no
// picture files of unknown origin.
enum class Glyph { PowerOff, Refresh, Calculator, Search, Compass };

QIcon paintedIcon(Glyph glyph) {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x1f, 0x4e, 0x8c);
  QPen pen(ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  switch (glyph) {
    case Glyph::PowerOff:
      p.drawArc(QRectF(8, 10, 32, 32), 120 * 16, 300 * 16);
      p.drawLine(QPointF(24, 6), QPointF(24, 24));
      break;
    case Glyph::Refresh: {
      p.drawArc(QRectF(9, 9, 30, 30), 30 * 16, 280 * 16);
      QPainterPath head;
      head.moveTo(40, 8);
      head.lineTo(40, 20);
      head.lineTo(28, 18);
      p.setBrush(ink);
      p.drawPath(head);
      break;
    }
    case Glyph::Calculator:
      p.drawRoundedRect(QRectF(10, 5, 28, 38), 4, 4);
      p.drawRect(QRectF(15, 10, 18, 8));
      p.setBrush(ink);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawEllipse(QPointF(16 + c * 8, 25 + r * 6), 1.5, 1.5);
      break;
    case Glyph::Search:
      p.drawEllipse(QRectF(8, 8, 22, 22));
      p.drawLine(QPointF(27, 27), QPointF(40, 40));
      break;
    case Glyph::Compass: {
      p.drawEllipse(QRectF(6, 6, 36, 36));
      QPainterPath needle;
      needle.moveTo(24, 11);
      needle.lineTo(29, 24);
      needle.lineTo(24, 37);
      needle.lineTo(19, 24);
      needle.closeSubpath();
      p.setBrush(QColor(0xc0, 0x39, 0x2b));
      p.setPen(Qt::NoPen);
      p.drawPath(needle);
      break;
    }
  }
  return QIcon(pm);
}

// The welcome page "欢迎使用": drawn, so it scales with the window.
class WelcomePicture final : public QWidget {
 public:
  explicit WelcomePicture(QWidget* parent) : QWidget(parent) { setObjectName("RongQi"); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, width(), height());
    bg.setColorAt(0, QColor(0xf4, 0xf8, 0xfd));
    bg.setColorAt(1, QColor(0xdc, 0xe8, 0xf6));
    p.fillRect(rect(), bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x7b, 0xd5, 28));
    p.drawEllipse(QPointF(width() * 0.85, height() * 0.2), height() * 0.45, height() * 0.45);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c, 20));
    p.drawEllipse(QPointF(width() * 0.1, height() * 0.95), height() * 0.4, height() * 0.4);

    const QString title = JX && !JX->MingCheng.isEmpty() ? JX->MingCheng : kDefaultTitle;
    QFont f = font();
    f.setPixelSize(qMax(28, height() / 12));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    QRectF band(0, height() * 0.30, width(), height() * 0.16);
    p.drawText(band, Qt::AlignCenter, title);
    f.setPixelSize(qMax(16, height() / 28));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0x44, 0x55, 0x66));
    p.drawText(QRectF(0, band.bottom(), width(), height() * 0.08), Qt::AlignCenter,
               QStringLiteral("欢迎使用"));
    f.setPixelSize(qMax(13, height() / 40));
    p.setFont(f);
    p.setPen(QColor(0x66, 0x77, 0x88));
    p.drawText(QRectF(0, band.bottom() + height() * 0.09, width(), height() * 0.06), Qt::AlignCenter,
               QStringLiteral("会员管理 · 商品销售 · 库存管理 · 员工薪资 · 财务分析"));
  }
};

QToolButton* statusButton(QWidget* parent, Glyph glyph, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setIcon(paintedIcon(glyph));
  b->setIconSize(QSize(20, 20));
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

// Text safe as a desktop-entry value: no line breaks.
QString entryValue(QString s) {
  s.replace('\\', QStringLiteral("\\\\"));
  s.replace('\n', QStringLiteral("\\n"));
  s.replace('\r', QStringLiteral("\\r"));
  return s;
}

// Exec= argument quoting of the desktop-entry format.
QString execArgument(const QString& path) {
  QString s = path;
  for (const char* c : {"\\", "\"", "`", "$"}) s.replace(QLatin1String(c), QLatin1String("\\") + QLatin1String(c));
  return entryValue('"' + s + '"');
}

// The title as a file name: path separators and a leading dot would leave the folder.
QString shortcutFileName(QString title) {
  title.replace('/', '_');
  title.replace('\\', '_');
  while (title.startsWith('.')) title.remove(0, 1);
  if (title.trimmed().isEmpty()) title = kDefaultTitle;
  return title + QStringLiteral(".desktop");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

TJX::TJX(QWidget* parent) : QMainWindow(parent) {
  JX = this;
  TTData::answerSink() = [this](const QString& answer) { FanHui = answer; };
  setWindowTitle(kDefaultTitle);
  // The login is modal above the main window, so it opens once the window is on screen.
  jx::kit::onFirstShow(this, [this] { QTimer::singleShot(0, this, &TJX::FormShow); });
  buildLayout();

  XiangQi = new QTimer(this);
  XiangQi->setInterval(1000);
  SQL_Go = new QTimer(this);
  SQL_Go->setInterval(1000);
  TongJi = new QTimer(this);
  TongJi->setInterval(1000);
  JianCe = new QTimer(this);
  JianCe->setInterval(10);
  TiShiChuShi = new QTimer(this);
  TiShiChuShi->setInterval(1000);
  connect(XiangQi, &QTimer::timeout, this, &TJX::XiangQiTimer);
  connect(SQL_Go, &QTimer::timeout, this, &TJX::SQL_GoTimer);
  connect(TongJi, &QTimer::timeout, this, &TJX::TongJiTimer);
  connect(JianCe, &QTimer::timeout, this, &TJX::JianCeTimer);
  connect(TiShiChuShi, &QTimer::timeout, this, &TJX::TiShiChuShiTimer);

  // Two command menus that are never shown: code clicks their commands.
  auto* hidden1 = new QMenu(this);
  auto* hidden2 = new QMenu(this);
  SC_XiTongXinXi = hidden1->addAction(QStringLiteral("生成系统信息"));
  SJ_GongNengPeiZhi = hidden1->addAction(QStringLiteral("系统功能配置"));
  SW_CaiDanQuanXian = hidden2->addAction(QStringLiteral("系统菜单权限"));
  SJ_GuanYu = hidden2->addAction(QStringLiteral("关于"));
  connect(SC_XiTongXinXi, &QAction::triggered, this, &TJX::SC_XiTongXinXiClick);
  connect(SJ_GongNengPeiZhi, &QAction::triggered, this, &TJX::SJ_GongNengPeiZhiClick);
  connect(SW_CaiDanQuanXian, &QAction::triggered, this, &TJX::SW_CaiDanQuanXianClick);

  connect(SpeedButton1, &QToolButton::clicked, this, &TJX::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TJX::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TJX::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TJX::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TJX::SpeedButton5Click);
  connect(Edit1, &QLineEdit::returnPressed, SpeedButton4, &QToolButton::click);
  PageControl1->tabBar()->installEventFilter(this);

  FormCreate();
  XiangQiTimer();
  XiangQi->start();
  buildMenus();
}

TJX::~TJX() {
  if (JX != this) return;
  JX = nullptr;
  TTData::answerSink() = nullptr;
}

void TJX::FormCreate() {
  loadStyles();
  jx::ui::ChuShiHuaChuangTi(this);
  jx::ui::installEnterAsTab(this);
  jx::ui::keepHintsWhole();
  jx::ui::keepEnter(Edit1);  // Enter in the quick search searches
  CaoZuoYuanGongCaoZuoJiLu = jx::kit::kCaoZuoJiLuHead;
  BianHao = clientSetting("Installation", "BianHao", QStringLiteral("JX-S190118"));
  UPIP = clientSetting("Installation", "UPIP", QStringLiteral("jx/update"));
}

// Every "*.qss" in vcl/ is a style; "Sapphire Kamri" is the one applied. Without the folder
// or that style the program keeps Qt's own look and says so on the error stream.
void TJX::loadStyles() {
  QDir dir(programFolder() + QStringLiteral("/vcl"));
  QHash<QString, QString> styles;
  for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.qss")}, QDir::Files)) {
    QFile f(info.filePath());
    if (f.open(QIODevice::ReadOnly)) styles.insert(info.completeBaseName(), QString::fromUtf8(f.readAll()));
  }
  if (!styles.contains(kStyleName)) {
    qWarning("jx: style \"%s\" not found in %s; using the default look", qPrintable(kStyleName),
             qPrintable(QDir::toNativeSeparators(dir.absolutePath())));
    return;
  }
  if (qApp) qApp->setStyleSheet(styles.value(kStyleName));
}

void TJX::buildLayout() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top bar: logo, date and caller id, quick search, links.
  auto* top = new QWidget(central);
  top->setObjectName("TopBar");
  auto* topRow = new QHBoxLayout(top);
  // As low as its two lines of text: every page below gets the height on a 768-pixel screen.
  topRow->setContentsMargins(10, 3, 10, 3);
  auto* logo = new QLabel(top);
  logo->setPixmap(programBadge(38));
  topRow->addWidget(logo);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  Label1 = new QLabel(top);
  Label1->setObjectName("Label1");
  Label1->setStyleSheet("color: #c0392b;");
  Label3 = new QLabel(QStringLiteral("当前没有来电信息。"), top);
  Label3->setObjectName("Label3");
  Label3->setStyleSheet("color: #c0392b;");
  lines->addWidget(Label1);
  lines->addWidget(Label3);
  topRow->addLayout(lines);
  topRow->addStretch(1);
  Edit1 = new QLineEdit(top);
  Edit1->setObjectName("Edit1");
  Edit1->setToolTip(QStringLiteral("请输入查询信息"));
  Edit1->setPlaceholderText(QStringLiteral("请输入查询信息"));
  Edit1->setMinimumWidth(200);
  ComboBox1 = new QComboBox(top);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItem(QStringLiteral("会员"));
  ComboBox1->setCurrentIndex(0);
  SpeedButton4 = new QToolButton(top);
  SpeedButton4->setObjectName("SpeedButton4");
  SpeedButton4->setIcon(paintedIcon(Glyph::Search));
  SpeedButton4->setToolTip(QStringLiteral("查询"));
  topRow->addWidget(Edit1);
  topRow->addWidget(ComboBox1);
  topRow->addWidget(SpeedButton4);
  topRow->addSpacing(16);
  topLinks = new QWidget(top);
  topLinks->setObjectName("topLinks");
  auto* linkRow = new QHBoxLayout(topLinks);
  linkRow->setContentsMargins(0, 0, 0, 0);
  topRow->addWidget(topLinks);
  outer->addWidget(top);

  // Left toolbar and the page control.
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  leftToolbar = new QWidget(central);
  leftToolbar->setObjectName("LeftToolbar");
  // Its captions stay whole: a page too wide for the screen must not squeeze the toolbar.
  leftToolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* toolColumn = new QVBoxLayout(leftToolbar);
  toolColumn->setContentsMargins(4, 8, 4, 8);
  toolColumn->setSpacing(6);
  toolColumn->setAlignment(Qt::AlignTop);
  middle->addWidget(leftToolbar);
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setDocumentMode(true);
  RongQi = new WelcomePicture(PageControl1);
  PageControl1->addTab(RongQi, QStringLiteral("欢迎使用"));
  middle->addWidget(PageControl1, 1);
  outer->addLayout(middle, 1);
  setCentralWidget(central);

  // Status bar.
  auto* bar = statusBar();
  SpeedButton1 = statusButton(bar, Glyph::PowerOff, QStringLiteral("用户注销"));
  SpeedButton2 = statusButton(bar, Glyph::Refresh, QStringLiteral("更新数据"));
  SpeedButton3 = statusButton(bar, Glyph::Calculator, QStringLiteral("计算器"));
  SpeedButton5 = statusButton(bar, Glyph::Compass, QStringLiteral("系统导航"));
  for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton5}) bar->addWidget(b);
  Label2 = new QLabel(QStringLiteral("."), bar);
  Label2->setObjectName("Label2");
  bar->addWidget(Label2, 1);
  FuWuXinXi = new QLabel(clientSetting("Provider", "ServiceText", QStringLiteral("技术支持：请与系统供应商联系")), bar);
  FuWuXinXi->setObjectName("FuWuXinXi");
  bar->addPermanentWidget(FuWuXinXi);
}

// ---------------------------------------------------------------------------------------
// First showing and closing


void TJX::FormShow() {
  installIdleHook();  // YingYongXiaoXi: every key press and mouse move resets the idle seconds
  YingPan = machineId(programFolder());
  showLoginWindow();
}

void TJX::closeEvent(QCloseEvent* event) {
  if (fadedOut_) {
    QMainWindow::closeEvent(event);
    return;
  }
  event->ignore();
  if (fading_) return;
  if (!mayEnd(this)) return;
  fading_ = true;
  if (TData) TData->SQLConnection1.Close();
  // The fade is for the eye; the close follows the clock, so it happens after a second
  // however the animation runs.
  jx::ui::fadeOut(this, 1000, nullptr);
  later(1000, this, [this] {
    fadedOut_ = true;
    close();
  });
}

bool TJX::mayEnd(QWidget* parent) {
  const QString refused = jx::kit::anyCloseRefusal();
  if (refused.isEmpty()) return true;
  jx::ui::warning(parent, jx::kit::kHello, refused);
  return false;
}

bool TJX::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (PageControl1 && watched == PageControl1->tabBar()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        const int index = PageControl1->tabBar()->tabAt(mouse->position().toPoint());
        if (index >= 0) closePage(index);
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// Docking

void TJX::DaKaiChuangKou(QWidget* window) {
  if (!window) return;
  jx::ui::markWindowRoot(window);
  window->setAttribute(Qt::WA_DeleteOnClose);
  const int index = PageControl1->addTab(window, window->windowTitle());
  connect(window, &QWidget::windowTitleChanged, this, [this, window](const QString& title) {
    const int i = PageControl1->indexOf(window);
    if (i >= 0) PageControl1->setTabText(i, title);
  });
  // A window that closes itself is deleted (WA_DeleteOnClose); the tab widget drops the page
  // of a deleted widget, and a closed-but-not-yet-deleted one should not linger visibly.
  connect(window, &QObject::destroyed, this, [this] {
    if (PageControl1->count() > 0 && PageControl1->currentIndex() < 0) PageControl1->setCurrentIndex(0);
  });
  window->setVisible(true);
  PageControl1->setCurrentIndex(index);
}

bool TJX::activatePage(const QString& caption) {
  for (int i = 0; i < PageControl1->count(); ++i) {
    if (PageControl1->tabText(i) == caption) {
      PageControl1->setCurrentIndex(i);
      return true;
    }
  }
  return false;
}

void TJX::activateOrDock(const QString& caption, const std::function<QWidget*()>& make) {
  if (activatePage(caption)) return;
  DaKaiChuangKou(make());
}

void TJX::closePage(int index) {
  QWidget* page = PageControl1->widget(index);
  if (!page) return;
  // A page whose posting may have landed unseen, or that is busy otherwise, stays and says why.
  if (!jx::kit::mayClose(page)) return;
  PageControl1->removeTab(index);
  if (page == RongQi) RongQi = nullptr;
  delete page;
}

// ---------------------------------------------------------------------------------------
// Clock, calculator, quick search

QString TJX::dateLabelText(const QDateTime& t) {
  static const char* const days[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
  const QDate d = t.date();
  return QStringLiteral("今天是：") + d.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("    ") +
         QString::fromUtf8(days[d.dayOfWeek() - 1]);
}

void TJX::XiangQiTimer() { Label1->setText(dateLabelText(jx::ui::now())); }

void TJX::SpeedButton3Click() {
#if defined(Q_OS_WIN)
  const QStringList candidates{QStringLiteral("calc.exe")};
#else
  const QStringList candidates{"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"};
#endif
  for (const QString& name : candidates) {
    const QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty()) {
      jx::ui::services().startProgram(program, {});
      return;
    }
  }
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("没有找到系统计算器"));
}

void TJX::SpeedButton4Click() {
  const QString text = Edit1->text().trimmed();
  // A blank search would match members whose mobile is empty, so blanks count as empty.
  if (text.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("请输入查询信息"));
    return;
  }
  if (ComboBox1->currentText() != QStringLiteral("会员")) return;
  if (!TData) return;
  // The members folder finds the member, of any company, by number, name or mobile; when several
  // answer, the operator chooses one (empty key: he gave up), but only once he may see one.
  const auto find = jx::kit::recordFinder(QStringLiteral("客户会员"));
  if (!find) {
    jx::ui::warning(this, jx::kit::kHello, jx::kit::kWindowMissingText);
    return;
  }
  jx::kit::FoundRecord found;
  try {
    found = find(*this, this, text);
  } catch (const std::exception& e) {
    // No handling of its own: the failure is reported as any unhandled error would be.
    jx::kit::reportFailure(this, {}, e);
    return;
  }
  if (!found.matched) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("没有查询到当前会员信息"));
    Edit1->setFocus();
    return;
  }
  if (!functionGranted(QStringLiteral("客户会员管理"), QStringLiteral("详细"))) return;
  const QString bianHao = found.choose ? found.choose() : found.key;
  if (bianHao.isEmpty()) return;
  // The member details dialog (TJKeHuHuiYuanXiangXi, view mode "0"), as the members folder
  // registered it; a test may put its own hook in front.
  if (HuiYuanXiangXi) {
    HuiYuanXiangXi(bianHao);
  } else if (const auto open = jx::kit::detailsOpener(QStringLiteral("客户会员详细"))) {
    open(*this, this, QStringLiteral("0"), bianHao);
  }
}

// ---------------------------------------------------------------------------------------
// Start-up command, settings, shortcuts, machine id

void TJX::SC_XiTongXinXiClick() {
  if (TData) {
    try {
      TData->SQLIP.Close();
      TData->SQLIP.SQL = QStringLiteral("select top 1 * from FL_XiTongPeiZhi_SJB");
      TData->SQLIP.Open();
    } catch (const std::exception& e) {
      jx::kit::reportFailure(this, {}, e);
    }
  }
  const QString title = TData ? TData->SQLIP.AsString("C_BiaoTi").trimmed() : QString();
  MingCheng = title.isEmpty() ? kDefaultTitle : title;
  setWindowTitle(MingCheng);
  a = QStringLiteral("SQL");
  BanBen = QStringLiteral("S.190118-11");
  writeShortcuts(MingCheng, QCoreApplication::applicationFilePath(),
                 clientSetting("Provider", "ShortcutDescription", QStringLiteral("会员与门店管理系统客户端")));
  if (RongQi) RongQi->update();
}

QString& TJX::programFolder() {
  static QString folder = QCoreApplication::applicationDirPath();
  return folder;
}

QString TJX::clientSetting(const QString& section, const QString& key, const QString& fallback) {
  const auto value = jx::plugin::readIniValue(programFolder() + QStringLiteral("/jx.ini"), section, key);
  return value ? *value : fallback;
}

QString TJX::connectionFailedText() {
  QString text = QStringLiteral("服务器连接失败，请确定服务器是否开已开启");
  const QString request =
      clientSetting("Provider", "ContactRequest", QStringLiteral("如仍无法连接，请与系统供应商联系。"));
  const QString details = clientSetting("Provider", "ContactDetails", QString());
  if (!request.isEmpty()) text += '\n' + request;
  if (!details.isEmpty()) text += '\n' + details;
  return text;
}

QStringList TJX::writeShortcuts(const QString& title, const QString& program, const QString& description) {
  const QFileInfo exe(program);
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Version=1.0\n"
                            "Name=%1\n"
                            "Comment=%2\n"
                            "Exec=%3\n"
                            "Path=%4\n"
                            "Terminal=false\n")
                            .arg(entryValue(title), entryValue(description), execArgument(exe.absoluteFilePath()),
                                 entryValue(exe.absolutePath()));
  QStringList written;
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  for (const QString& folder : {desktop, applications}) {
    if (folder.isEmpty()) continue;
    // The applications folder is ours to create; a user without a desktop folder keeps it so.
    if (folder == applications) QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) continue;
    const QString path = folder + '/' + shortcutFileName(title);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      qWarning("jx: cannot write the shortcut %s: %s", qPrintable(path), qPrintable(f.errorString()));
      continue;
    }
    f.write(entry.toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
    written << path;
  }
  return written;
}

QString TJX::machineId(const QString& path) {
  quint32 id = 0;
#if defined(Q_OS_WIN)
  const std::wstring root = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath().left(3)).toStdWString();
  DWORD serial = 0;
  if (GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) id = serial;
#else
  struct statvfs st {};
  if (::statvfs(QFile::encodeName(path).constData(), &st) == 0) id = static_cast<quint32>(st.f_fsid);
#endif
  return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}
