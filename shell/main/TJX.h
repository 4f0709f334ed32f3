// The main window and the process-wide parameter block: every window reads the sign-in
// context and settings from these fields, sets request fields, calls one of the parameterless
// operations and reads the result fields. One instance, `JX`, lives for the whole run.
//
// The operations are implemented in this folder, in several files by concern: TJX.cpp (layout,
// start-up, docking, clock, quick search), context.cpp (the client context, SW_DaYin),
// reconnect.cpp (GO_Data family), permissions.cpp (the window and function checks),
// plugins.cpp (SW_DuanXin, dialling, caller-ID, update check), idle_lock.cpp,
// menu_commands.cpp.
#pragma once

#include <QMainWindow>
#include <QString>

#include <functional>

#include "kit/background_calls.h"
#include "kit/client_context.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

class TJX : public QMainWindow, public jx::kit::JXFields, public jx::kit::ClientContext {
  Q_OBJECT

 public:
  explicit TJX(QWidget* parent = nullptr);
  ~TJX() override;

  // ---- The client context every window is given (context.cpp)
  jx::kit::JXFields& fields() override { return *this; }
  jx::remote::TSQLConnection& connection() override;
  bool windowGranted(const QString& window) override;
  bool functionGranted(const QString& window, const QString& action) override;
  void goData() override { GO_Data(); }
  void dataFailed() override { GengXin_Data(); }
  void reconnectNow() override { SW_GengXin(); }
  void writeLog(const jx::kit::LogEntry& entry) override;
  void addLog(jx::remote::TBatch& batch, const jx::kit::LogEntry& entry) override;
  jx::ui::Services& ui() override;
  void later(int ms, QObject* owner, std::function<void()> fn) override;
  void runInBackground(QObject* owner, BackgroundWork work) override;
  QString programDir() override { return programFolder(); }
  void dock(QWidget* window) override { DaKaiChuangKou(window); }
  jx::localdb::LocalDatabase& printStaging() override;
  void printRequest() override;
  void sendSms() override { SW_DuanXin(); }
  jx::EncKey encKey() override;

  // ---- Shared operations (parameterless: set fields first, read fields after)
  void GO_Data();
  void GengXin_Data();
  void SW_GengXin();
  void SW_ChuangKouQuanXian();
  void SW_GongNengQuanXian();
  void SW_DaYin();
  void SW_DuanXin();

  // Docks `window` as a new page whose caption follows the window's title, shows it and
  // activates the page. The page goes when the window closes (it frees itself).
  void DaKaiChuangKou(QWidget* window);
  // Activates the first page captioned `caption`; false when there is none.
  bool activatePage(const QString& caption);
  // Activate-or-dock: the page captioned `caption`, or a new window from `make`.
  void activateOrDock(const QString& caption, const std::function<QWidget*()>& make);

  // ---- Widgets and timers other parts of the shell reach
  QTabWidget* PageControl1 = nullptr;
  QWidget* RongQi = nullptr;      // the welcome page "欢迎使用"
  QLabel* Label1 = nullptr;       // date
  QLabel* Label2 = nullptr;       // status ("."), reconnection notice
  QLabel* Label3 = nullptr;       // caller id
  QLineEdit* Edit1 = nullptr;     // quick search text
  QComboBox* ComboBox1 = nullptr; // quick search kind: "会员"
  QToolButton* SpeedButton1 = nullptr;  // 用户注销
  QToolButton* SpeedButton2 = nullptr;  // 更新数据
  QToolButton* SpeedButton3 = nullptr;  // 计算器
  QToolButton* SpeedButton4 = nullptr;  // quick search
  QToolButton* SpeedButton5 = nullptr;  // 系统导航
  QTimer* XiangQi = nullptr;      // clock, 1 s
  QTimer* SQL_Go = nullptr;       // idle lock and data-check counter, 1 s
  QTimer* TongJi = nullptr;       // one-shot telephony loading, 1 s
  QTimer* JianCe = nullptr;       // caller-id poll, 10 ms
  QTimer* TiShiChuShi = nullptr;  // one-shot background reconnection, 1 s
  // Hidden commands that code clicks.
  QAction* SC_XiTongXinXi = nullptr;     // 生成系统信息
  QAction* SJ_GongNengPeiZhi = nullptr;  // 系统功能配置
  QAction* SW_CaiDanQuanXian = nullptr;  // 系统菜单权限
  QAction* SJ_GuanYu = nullptr;          // 关于

  // ---- Handlers named as the windows name them
  void SC_XiTongXinXiClick();
  void SJ_GongNengPeiZhiClick();
  void XiangQiTimer();
  void SpeedButton2Click();  // 更新数据
  void SpeedButton3Click();  // 计算器
  void SpeedButton4Click();  // quick member search
  void TiShiChuShiTimer();
  // Sign-in and idle lock (idle_lock.cpp)
  void SQL_GoTimer();        // idle seconds, caption warning, lock; data-check counter
  void ZhuXiao();            // log off: the login window again
  void SpeedButton1Click();  // 用户注销
  // Plug-ins (plugins.cpp)
  void TongJiTimer();
  void JianCeTimer();
  void BoHaoClick();
  void N38Click();
  void N27Click();
  void N21Click();
  // Menus, toolbar and navigation (menu_commands.cpp)
  void buildMenus();         // CaiDan, the left toolbar and top-bar links; called by the constructor
  void SW_CaiDanQuanXianClick();
  void SpeedButton5Click();  // 系统导航

  // ---- Shell layout (TJX.cpp)
  QWidget* leftToolbar = nullptr;  // the left toolbar (QVBoxLayout): its picture buttons come from buildMenus()
  QWidget* topLinks = nullptr;     // the top bar's links (QHBoxLayout): filled by buildMenus()
  QLabel* FuWuXinXi = nullptr;     // the provider's service text in the status bar
  // Opens the member details dialog (view mode) for the member number the quick search found;
  // a test sets it. Unset: the opener the members folder registered for "客户会员详细".
  std::function<void(const QString& bianHao)> HuiYuanXiangXi;
  // The folder of the program: styles, Data/, jx.ini and shortcuts refer to it. Tests set it.
  static QString& programFolder();
  // A value of the client settings file jx.ini beside the program, or `fallback`.
  static QString clientSetting(const QString& section, const QString& key, const QString& fallback);
  // "服务器连接失败，..." followed by the provider's contact request and details.
  static QString connectionFailedText();
  // The machine id of the volume holding `path`: 8 upper-case hex digits, "00000000" if unreadable.
  static QString machineId(const QString& path);
  // Writes the desktop entries named `title` into the user's desktop and applications folders;
  // answers the files written.
  static QStringList writeShortcuts(const QString& title, const QString& program, const QString& description);
  // "今天是：yyyy年mm月dd日    星期x".
  static QString dateLabelText(const QDateTime& t);
  // Closes the page at `index` and frees its window at once (the tab double click).
  void closePage(int index);
  // False, the reason shown over `parent` (naming the document), while a page's posting outcome
  // is unknown: the program may not end then.
  bool mayEnd(QWidget* parent);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildLayout();
  void FormShow();  // first showing: message hook, machine id, login window
  // ---- Shell layout (TJX.cpp), private
  void FormCreate();
  void loadStyles();
  bool fadedOut_ = false;   // the close fade has run; the next close is accepted
  bool fading_ = false;
  jx::kit::BackgroundCalls background_;  // runInBackground(): deferred resends' waits
};

extern TJX* JX;

// ---- Sign-in and idle lock (idle_lock.cpp)
// Installs the application-wide idle hook once: every key press and mouse move anywhere in
// the program sets JX->flag to 0. The main window's first showing calls it.
void installIdleHook();
