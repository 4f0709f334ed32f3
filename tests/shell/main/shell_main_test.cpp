// The main window as an operator meets it: start-up order and fields, docking and the tab
// double click, the clock, the quick member search, the reconnection family against a real
// jx-server that is up or down, the basic settings window, the desktop shortcuts and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QAction>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "common/password.h"
#include "kit/close_holds.h"
#include "kit/postings/posting_attempt.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/dataset.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/window_registry.h"
#include "tests/support/fake_services.h"
#include "tests/support/wait_until.h"
#include "tests/support/when_modal.h"
#include "platform/ui/window_setup.h"
#include "shell/main/TJX.h"
#include "shell/login/CL_DengLu.h"
#include "shell/login/TTDengLu.h"
#include "shell/login/TFFuWuPeiZhi.h"
#include "shell/main/TJXiTongJiBenPeiZhi.h"
#include "shell/main/menu_commands.h"
#include "shell/main/shell_windows.h"
#include "shell/data/TTData.h"
#include "tests/support/fake_clock.h"
#include "tests/support/in_process_server.h"
#include "tests/support/list_rows.h"
#include "tests/support/lossy_relay.h"
#include "tests/support/type_text.h"
#include "shell/print/TJXiTongDaYin.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"
#include "stock/public/product_page.h"
#include "stock/taking/TJGongSiKuCunPanDian.h"
#include "tests/support/wait_until.h"
#include "tests/support/grid_cells.h"

namespace {

void setEnv(const char* name, const QString& value) { qputenv(name, value.toUtf8()); }

bool showDismissingLogin();

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    home_ = tmp_.filePath("home");
    QDir().mkpath(home_ + "/Desktop");
    setEnv("HOME", home_);
    setEnv("XDG_CONFIG_HOME", home_ + "/.config");
    setEnv("XDG_DATA_HOME", home_ + "/.local/share");
    program_ = tmp_.filePath("bin");
    QDir().mkpath(program_);
    TJX::programFolder() = program_;
    startServer();
    setEnv("JX_SERVER_HOST", "127.0.0.1");
    setEnv("JX_SERVER_PORT", QString::number(server_.port()));
    setEnv("JX_SERVER_USER", "JXServer");
    setEnv("JX_SERVER_PASSWORD", "s3cret");
  }
  void TearDown() override {
    data_.reset();
    window_.reset();
    server_.stop();
  }

  // The server's database lives in the test's folder, so a restart finds the same data.
  void startServer() {
    jx::test::InProcessServerOptions options;
    options.database = (tmp_.path() + "/server.sqlite").toStdString();
    server_.start(options);
  }

  // The program's start order: main window, data module, the start-up command.
  void start() {
    window_ = std::make_unique<TJX>();
    data_ = std::make_unique<TTData>(program_);
    window_->SC_XiTongXinXi->trigger();
  }
  // Signs in the way the sign-in leaves things: connected, operator CZ001, settings applied.
  void signIn() {
    server_.connect(TData->SQLConnection1);
    JX->GongSiID = "GS000001";
    JX->CaoZuoYuanID = "CZ001";
    JX->CaoZuoYuan = "超级管理员";
    JX->SJ_GongNengPeiZhi->trigger();
  }
  void insertMember(const QString& company, const QString& number, const QString& name, const QString& mobile) {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText =
        "insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_GongSiID,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun) "
        "values(:g,:b,:m,:s,'0.00')";
    ds.Params.set("g", company).set("b", number).set("m", name).set("s", mobile);
    ds.Execute();
  }
  void writeIni(const QByteArray& text) {
    QFile f(program_ + "/jx.ini");
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  void setSettingsRow(const QString& title, bool colouring, const QVariant& pageSize) {
    TData->Bdata.execute("delete from FL_XiTongPeiZhi_SJB");
    TData->Bdata.execute("insert into FL_XiTongPeiZhi_SJB(C_BiaoTi,C_PeiZhi1,I_ShuLiang) values(?,?,?)",
                         {title, colouring, pageSize});
  }
  // A stock taking docked in the signed-in main window, sent through `relay`, which loses its
  // answers: the posting landed (CP1's stock is 6) and its outcome is unknown.
  QPointer<TJGongSiKuCunPanDian> unknownStockTaking(jx::test::LossyRelay& relay) {
    server_.connectVia(relay.port(), TData->SQLConnection1);
    JX->GongSiID = "GS000001";
    JX->CaoZuoYuanID = "CZ001";
    JX->CaoZuoYuan = "超级管理员";
    JX->SJ_GongNengPeiZhi->trigger();
    QDir().mkpath(program_ + "/Data");  // the print's staging file
    for (const char* sql : {"insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) select 'GS000001','总店' "
                            "where not exists (select 1 from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000001')",
                            "insert into XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_GongSiID,CP_BianHao,CP_LeiBieID,CP_LeiXing,CP_MingCheng,"
                            "CP_JinHuoJia) values('GS000001','CP1','1','销售产品','可乐','1.50')",
                            "insert into XSYW_ChanPinKuCunQingKuang_SJB(KC_GongSiID,KC_BianHaoID,KC_ShuLiang) values('GS000001','CP1','9')"})
      exec(sql);
    addOperator("CZ001", "超级管理员", "fovel");
    JX->resize(900, 600);
    showDismissingLogin();
    QPointer<TJGongSiKuCunPanDian> page = stockTaking(relay, 2);
    EXPECT_EQ(relay.dropped(), 2);
    EXPECT_EQ(stockOfCP1(), "6");  // it did land
    return page;
  }
  // Another stock taking of CP1 to 6, docked and sent; `lost` answers dropped, or the request
  // answered busy by the relay when 0 (it never reaches the server).
  QPointer<TJGongSiKuCunPanDian> stockTaking(jx::test::LossyRelay& relay, int lost) {
    QPointer<TJGongSiKuCunPanDian> page = new TJGongSiKuCunPanDian(*JX);
    JX->DaKaiChuangKou(page);
    fake_->advance(300);
    jx::test::clickRow(page->page->list()->view(), 0);
    page->page->SpeedButton17->click();
    jx::test::typeCell(page->StringGrid1, 1, jx::kit::kQuantity, "6");
    if (lost) relay.dropAnswers(lost);  // the answer and that of the attempt's own resend at once
    else relay.answerBusy(1);
    page->SpeedButton1->click();
    return page;
  }
  void exec(const QString& sql) {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText = sql;
    ds.Execute();
  }
  void addOperator(const QString& id, const QString& name, const QString& password) {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText = "insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_MiMa) values('GS000001',:id,:n,:p)";
    ds.Params.set("id", id).set("n", name).set("p", QString::fromStdString(jx::hashPassword(password.toStdString())));
    ds.Execute();
  }
  // The operator leaves the till: the idle lock's timer runs until it shows the login, which
  // `atTheLogin` works (returning once the login is gone).
  static void idleUntilLocked(const std::function<void(TTDengLu*)>& atTheLogin) {
    bool shown = false;
    QPointer<QTimer> watcher = jx::test::whenModal<TTDengLu>([&](TTDengLu* login) {
      shown = true;
      atTheLogin(login);
    });
    for (int second = 0; second < 600 && !shown; ++second) jx::test::fire(*JX->SQL_Go);
    if (watcher) delete watcher.data();
    EXPECT_TRUE(shown) << "the idle lock never showed the login";
  }
  // Types into the login and presses 登陆, then waits for the sign-in to end.
  static void signInAs(TTDengLu* login, const QString& user, const QString& password) {
    jx::test::retype(login->GongSiId->lineEdit(), "GS000001");
    jx::test::retype(login->YongHuMing->lineEdit(), user);
    jx::test::retype(login->Mima, password);
    QTest::mouseClick(login->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(jx::test::waitUntil([login] { return !login->logic().running(); }));
  }
  static QString stockOfCP1() {
    jx::remote::TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText = "select KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID='CP1'";
    ds.Open();
    return ds.FieldByName("KC_ShuLiang").AsString();
  }

  QString desktopFile(const QString& title) const { return home_ + "/Desktop/" + title + ".desktop"; }
  QString applicationsFile(const QString& title) const {
    return home_ + "/.local/share/applications/" + title + ".desktop";
  }

  QTemporaryDir tmp_;
  QString home_, program_;
  jx::test::InProcessServer server_;  // stop() for the "server down" cases
  std::unique_ptr<TJX> window_;
  std::unique_ptr<TTData> data_;
  jx::ui::FakeServicesGuard fake_;
};

QString fileText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// ---------------------------------------------------------------------------------------
// Start-up

// Shows the main window; its first showing brings up the login window modally, which the
// operator here leaves at once. True when the login window was the modal window shown.
bool showDismissingLogin() {
  bool shown = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (TDengLu && TDengLu->isVisible()) {
      shown = QApplication::activeModalWidget() == TDengLu;
      TDengLu->done(0);
      poll.stop();
    }
  });
  poll.start();
  JX->show();
  QElapsedTimer waited;
  waited.start();
  while (poll.isActive() && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return shown;
}

TEST_F(ShellTest, StartOrderLeavesFieldsTimersFilesAndTitleInPlace) {
  window_ = std::make_unique<TJX>();
  EXPECT_EQ(JX, window_.get());
  EXPECT_EQ(TData, nullptr) << "the main window comes first";
  EXPECT_TRUE(JX->CaoZuoYuanGongCaoZuoJiLu.startsWith("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,"));
  EXPECT_TRUE(JX->CaoZuoYuanGongCaoZuoJiLu.endsWith("JL_ShiJian,JL_RiQi,JL_BeiZhu)"));
  struct TimerCase {
    QTimer* timer;
    int interval;
    bool active;
  };
  for (const TimerCase& t : {TimerCase{JX->XiangQi, 1000, true}, TimerCase{JX->SQL_Go, 1000, false},
                             TimerCase{JX->TongJi, 1000, false}, TimerCase{JX->JianCe, 10, false},
                             TimerCase{JX->TiShiChuShi, 1000, false}}) {
    EXPECT_EQ(t.timer->interval(), t.interval);
    EXPECT_EQ(t.timer->isActive(), t.active);
  }
  ASSERT_EQ(JX->PageControl1->count(), 1);
  EXPECT_EQ(JX->PageControl1->tabText(0), "欢迎使用");
  EXPECT_EQ(JX->PageControl1->widget(0), JX->RongQi);
  EXPECT_EQ(JX->Label3->text(), "当前没有来电信息。");
  EXPECT_EQ(JX->Label2->text(), ".");
  EXPECT_EQ(JX->ComboBox1->currentText(), "会员");
  EXPECT_EQ(JX->ComboBox1->count(), 1);
  EXPECT_EQ(JX->SpeedButton2->toolTip(), "更新数据");
  EXPECT_EQ(JX->SpeedButton3->toolTip(), "计算器");
  EXPECT_EQ(JX->Xing_shu, 20);
  EXPECT_EQ(JX->ZuiDaXianShi, 501);
  EXPECT_EQ(JX->YanChi, 300);

  data_ = std::make_unique<TTData>(program_);
  EXPECT_EQ(TData, data_.get());
  EXPECT_FALSE(TData->SQLConnection1.Connected()) << "the connection waits for the sign-in";
  for (const QString name : {"Bdata.sqlite", "LSsjdb.sqlite"}) {
    const QString path = program_ + "/Data/" + name;
    ASSERT_TRUE(QFile::exists(path)) << name.toStdString();
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  }
  QStringList cols;
  auto staging = TData->LSsjdb.select("select 模块名称,内容13 from 数据内容打印临时数据表", {}, &cols);
  EXPECT_TRUE(staging.empty());
  TData->LSsjdb.select("select 内容1,内容17 from 数据详细打印临时数据表", {}, &cols);

  JX->SC_XiTongXinXi->trigger();
  EXPECT_EQ(JX->MingCheng, "玑星会员管理系统");
  EXPECT_EQ(JX->windowTitle(), "玑星会员管理系统");
  EXPECT_EQ(JX->BanBen, "S.190118-11");
  EXPECT_EQ(JX->a, "SQL");
  // The first start makes no settings row: the defaults apply until a save adds one.
  EXPECT_TRUE(TData->SQLIP.IsEmpty());

  // First showing: machine id, then the login window, modal above the main window. (Signing
  // in through it is the login tests' business; here the operator only sees it and leaves.)
  EXPECT_TRUE(showDismissingLogin());
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(JX->YingPan).hasMatch()) << JX->YingPan.toStdString();
  // The login takes the server the run environment names (as scripts/run does) and writes
  // nothing for it.
  EXPECT_EQ(JX->IP, "127.0.0.1");
  EXPECT_EQ(JX->Port, QString::number(server_.port()));
  EXPECT_EQ(JX->ZhangHao, "JXServer");
  EXPECT_EQ(TData->Bdata.select("select count(*) from FL_XiTongPeiZhi_SJB", {}, &cols).front().front().toInt(), 0);
  JX->hide();
}

TEST_F(ShellTest, SettingsRowAppliesAfterSignIn) {
  start();
  struct Case {
    QVariant pageSize;
    bool colouring;
    int xingShu;
    QString daYin, xianShi;
  } cases[] = {
      {30, true, 30, "30", "True"},
      {QVariant(), false, 20, "", "False"},  // empty page size: the default
      {0, false, 20, "0", "False"},          // zero would divide the page count by zero
  };
  for (const Case& c : cases) {
    setSettingsRow("", c.colouring, c.pageSize);
    JX->SC_XiTongXinXi->trigger();
    JX->SJ_GongNengPeiZhi->trigger();
    EXPECT_EQ(JX->Xing_shu, c.xingShu);
    EXPECT_EQ(JX->DaYin, c.daYin);
    EXPECT_EQ(JX->XianShi, c.xianShi);
    EXPECT_EQ(JX->ZuiDaXianShi, 501);
    EXPECT_EQ(JX->YanChi, 300);
  }
  // No row at all: title and page size fall back, colouring stays off ("" is not "True").
  TData->Bdata.execute("delete from FL_XiTongPeiZhi_SJB");
  JX->SC_XiTongXinXi->trigger();
  JX->SJ_GongNengPeiZhi->trigger();
  EXPECT_EQ(JX->MingCheng, "玑星会员管理系统");
  EXPECT_EQ(JX->Xing_shu, 20);
  EXPECT_EQ(JX->XianShi, "");
}

TEST_F(ShellTest, AForeignLocalFileStopsTheStartNamingItAndStaysIntact) {
  QDir().mkpath(program_ + "/Data");
  const QString path = program_ + "/Data/LSsjdb.sqlite";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("not a database");
  f.close();
  window_ = std::make_unique<TJX>();
  try {
    TTData data(program_);
    FAIL() << "started on a foreign file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QDir::toNativeSeparators(path)), -1) << e.what();
  }
  EXPECT_EQ(TData, nullptr);
  EXPECT_EQ(fileText(path), "not a database");
}

// ---------------------------------------------------------------------------------------
// Docking

TEST_F(ShellTest, ActivateOrDockDocksOnceAndPagesFollowTheirWindows) {
  start();
  int made = 0;
  QPointer<QWidget> docked;
  auto make = [&] {
    ++made;
    auto* w = new QWidget;
    w->setWindowTitle("会员区域管理");
    docked = w;
    return w;
  };
  JX->activateOrDock("会员区域管理", make);
  ASSERT_EQ(JX->PageControl1->count(), 2);
  EXPECT_EQ(JX->PageControl1->currentIndex(), 1);
  EXPECT_EQ(JX->PageControl1->tabText(1), "会员区域管理");
  QTabBar* bar = JX->PageControl1->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  ASSERT_EQ(JX->PageControl1->currentIndex(), 0);
  JX->activateOrDock("会员区域管理", make);
  EXPECT_EQ(made, 1) << "the second command activates the docked page";
  EXPECT_EQ(JX->PageControl1->count(), 2);
  EXPECT_EQ(JX->PageControl1->currentIndex(), 1);

  docked->setWindowTitle("会员区域管理（2）");
  EXPECT_EQ(JX->PageControl1->tabText(1), "会员区域管理（2）");

  // A docked window that closes itself takes its page with it.
  docked->close();
  ASSERT_TRUE(jx::test::waitUntil([&] { return docked.isNull(); }));
  EXPECT_EQ(JX->PageControl1->count(), 1);
}

TEST_F(ShellTest, DoubleClickOnATabClosesItAtOnceWelcomePageToo) {
  start();
  JX->resize(900, 600);
  JX->show();
  QPointer<QWidget> first = new QWidget;
  first->setWindowTitle("公司部门管理");
  JX->DaKaiChuangKou(first);
  bool asked = false;
  struct Asking : QWidget {
    bool* asked;
    void closeEvent(QCloseEvent*) override { *asked = true; }
  };
  auto* second = new Asking;
  second->asked = &asked;
  second->setWindowTitle("公司员工管理");
  QPointer<QWidget> secondPtr = second;
  JX->DaKaiChuangKou(second);
  QTabBar* bar = JX->PageControl1->tabBar();
  ASSERT_EQ(bar->count(), 3);

  // Right button and outside any tab: nothing.
  QTest::mouseDClick(bar, Qt::RightButton, {}, bar->tabRect(2).center());
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() / 2));
  EXPECT_EQ(bar->count(), 3);

  // A page held open by something busy in it stays, and says why.
  QString busy = QStringLiteral("当前单据的结算结果未知");
  jx::kit::holdOpen(second, second, {.refusal = [&busy] { return busy; }});
  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(bar->count(), 3);
  EXPECT_EQ(fake_->lastText(), "当前单据的结算结果未知");
  busy.clear();

  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_TRUE(secondPtr.isNull()) << "freed at once";
  EXPECT_FALSE(asked) << "no question on the way out";
  EXPECT_EQ(bar->count(), 2);

  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(JX->RongQi, nullptr);
  ASSERT_EQ(bar->count(), 1);
  EXPECT_EQ(JX->PageControl1->tabText(0), "公司部门管理");
  JX->hide();
}

// ---------------------------------------------------------------------------------------
// Clock

// A docked document whose posting's answer is lost stays: neither a double-click on its tab,
// its own 关闭, a sign-out nor any way of ending the program drops it, the idle lock keeps it as it was, and
// the resend that lands is told after the box it replaces; the stock moves once.
TEST_F(ShellTest, APageWhosePostingOutcomeIsUnknownKeepsItsTab) {
  start();
  jx::test::LossyRelay relay(server_.port());
  QPointer<TJGongSiKuCunPanDian> page = unknownStockTaking(relay);
  ASSERT_FALSE(page.isNull());

  QTabBar* bar = JX->PageControl1->tabBar();
  const int tabs = bar->count();
  const QString number = page->Label2->text();
  const QString refused = "库存修改（单号" + number + "）结果未知，请先再次提交，确认结果后再关闭";
  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(JX->PageControl1->indexOf(page)).center());
  EXPECT_EQ(bar->count(), tabs);
  EXPECT_EQ(fake_->lastText(), refused);
  fake_->shown.clear();
  page->SpeedButton2->click();
  EXPECT_EQ(fake_->lastText(), refused);
  ASSERT_FALSE(page.isNull());

  // Ending the program is refused naming the document: the main window's close box, 退出 in
  // the menu (before it asks), and 退出 in the login window the idle lock shows, which keeps
  // the page and its attempt as they were. Signing out (the menu's 用户注销, the status bar's
  // button) is refused the same way: the posting would land under the next operator's name.
  fake_->shown.clear();
  EXPECT_FALSE(JX->close());
  EXPECT_EQ(fake_->lastText(), refused);
  fake_->shown.clear();
  JX->findChild<QAction*>("N30")->trigger();
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->lastText(), refused);
  for (auto signOut : std::initializer_list<std::function<void()>>{[] { JX->findChild<QAction*>("ZhuXiao")->trigger(); },
                                                                     [] { JX->SpeedButton1->click(); }}) {
    fake_->shown.clear();
    bool loginUp = false;  // a sign-out let through: the login is dismissed so the test goes on
    QTimer dismiss;
    dismiss.setInterval(10);
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
      if (!TDengLu->isVisible()) return;
      loginUp = true;
      TDengLu->done(0);
    });
    dismiss.start();
    signOut();
    dismiss.stop();
    EXPECT_FALSE(loginUp) << "signed out while a posting's outcome is unknown";
    EXPECT_EQ(fake_->lastText(), refused);
  }
  int ended = 0;
  TDengLu->endProgramHook = [&ended] { ++ended; };
  bool loginShown = false;
  QPointer<QTimer> watcher = jx::test::whenModal<TTDengLu>([&](TTDengLu*) {
    loginShown = true;
    fake_->shown.clear();
    TDengLu->SpeedButton2->click();  // 退出
    EXPECT_EQ(fake_->lastText(), refused);
    // Saving the server settings ends the program too.
    TFFuWuPeiZhi settings(JX);
    settings.endProgramHook = [&ended] { ++ended; };
    settings.show();
    fake_->shown.clear();
    settings.SpeedButton1->click();
    EXPECT_EQ(fake_->lastText(), refused);
    TDengLu->done(0);
  });
  JX->flag = 599;  // a second before the idle lock
  jx::test::fire(*JX->SQL_Go);
  delete watcher.data();
  EXPECT_TRUE(loginShown);
  EXPECT_EQ(ended, 0);
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(JX->isVisible());
  EXPECT_FALSE(page->StringGrid1->isEnabled());
  EXPECT_TRUE(page->posting().open());
  EXPECT_EQ(page->Label2->text(), number);

  // The deferred resend lands while the refusal's box is up (its answer, waited for on a worker
  // thread, comes through the event loop the box runs): the box goes first, then what landed
  // is said and its slip offered, never from inside the box; then the page is cleared.
  int shownAtPrint = -1;
  jx::test::whenModal<TJXiTongDaYin>([&](TJXiTongDaYin* d) {
    shownAtPrint = fake_->shown.size();
    d->reject();
  });
  fake_->shown.clear();
  fake_->whileShowing = [&](const QString& text) {
    if (text != refused) return;
    fake_->advance(30000);
    EXPECT_TRUE(jx::test::waitUntil([&] { return !page->posting().open(); })) << "the resend's answer never came";
  };
  page->SpeedButton2->click();
  fake_->whileShowing = nullptr;
  QStringList told;
  for (const auto& m : fake_->shown) {
    told << m.text;
    EXPECT_EQ(m.depth, 0) << m.text.toStdString();
  }
  EXPECT_EQ(told, (QStringList{refused, "库存修改已入账：单号" + number + "，合计数量6，合计金额9.00元"}))
      << told.join("|").toStdString();
  EXPECT_EQ(shownAtPrint, 2) << "the slip offered before what landed was said";
  ASSERT_FALSE(page.isNull());
  EXPECT_FALSE(page->posting().open());
  EXPECT_TRUE(page->StringGrid1->isEnabled());
  EXPECT_EQ(page->Label10->text(), "0");  // cleared
  jx::remote::TClientDataSet vouchers(TData->SQLConnection1, "SQL");
  vouchers.CommandText = "select count(*) from XSYW_ChanPinKuCunBianDingXiangXi_SJB";
  vouchers.Open();
  EXPECT_EQ(vouchers.Fields(0).AsString(), "1");
  EXPECT_EQ(stockOfCP1(), "6");
  QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(JX->PageControl1->indexOf(page)).center());
  EXPECT_TRUE(page.isNull());
  EXPECT_EQ(bar->count(), tabs - 1);
}

// While a posting's outcome is unknown, the login the idle lock shows signs in only the operator
// it was sent under: another operator, though his password is right, is refused naming the open
// document and who must settle it (not counted as a failed attempt); the first operator signs
// in and finds the page as he left it, and the resend's answer is told to him.
TEST_F(ShellTest, AtTheIdleLockOnlyTheOperatorOfAnOpenPostingSignsIn) {
  start();
  jx::test::LossyRelay relay(server_.port());
  QPointer<TJGongSiKuCunPanDian> page = unknownStockTaking(relay);
  ASSERT_FALSE(page.isNull());
  addOperator("CZ002", "收银乙", "pw2");
  const QString number = page->Label2->text();
  int failures = 0;
  QString refusal;
  bool stayedUp = false;
  idleUntilLocked([&](TTDengLu* login) {
    login->logic().setFailureCounter(&failures);
    fake_->shown.clear();
    signInAs(login, "收银乙", "pw2");
    refusal = fake_->lastText();
    stayedUp = login->isVisible();
    signInAs(login, "超级管理员", "fovel");
    EXPECT_TRUE(jx::test::waitUntil([login] { return !login->isVisible(); })) << fake_->lastText().toStdString();
    login->logic().setFailureCounter(&CL_DengLu::processFailures());
  });
  EXPECT_EQ(refusal, "操作员超级管理员的单据结果未知：库存修改（单号" + number + "）。请由超级管理员登陆，确认结果后再更换操作员");
  EXPECT_TRUE(stayedUp);
  EXPECT_EQ(failures, 0) << "a refused operator counted as a failed attempt";
  EXPECT_EQ(JX->CaoZuoYuanID, "CZ001");
  EXPECT_EQ(JX->CaoZuoYuan, "超级管理员");
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(page->posting().open());
  EXPECT_EQ(page->Label2->text(), number);

  jx::test::whenModal<TJXiTongDaYin>([](TJXiTongDaYin* d) { d->reject(); });
  fake_->shown.clear();
  fake_->advance(30000);
  ASSERT_TRUE(jx::test::waitUntil([&] { return !page->posting().open(); })) << "the resend's answer never came";
  QStringList told;
  for (const auto& m : fake_->shown) told << m.text;
  told.removeAll("系统文件不存在，问题#004");  // the telephony plug-in a sign-in loads is not installed here
  EXPECT_EQ(told, QStringList{"库存修改已入账：单号" + number + "，合计数量6，合计金额9.00元"}) << told.join("|").toStdString();
  EXPECT_EQ(stockOfCP1(), "6");
}

// Three failed sign-ins end the program whatever is open; first every open posting is read back,
// on connections of their own (the failed sign-ins closed the program's), and what became of
// each is said: one landed (its deferred resend's answer still on its way), one never did.
TEST_F(ShellTest, TheForcedExitSaysWhatBecameOfEachOpenPosting) {
  start();
  jx::test::LossyRelay relay(server_.port());
  QPointer<TJGongSiKuCunPanDian> landed = unknownStockTaking(relay);
  relay.holdAnswers(1);
  fake_->advance(1000);  // the deferred resend goes out; its answer waits in the relay
  ASSERT_TRUE(jx::test::waitUntil([&] { return relay.held() == 1; }));
  QPointer<TJGongSiKuCunPanDian> lost = stockTaking(relay, 0);  // turned away busy; the clock stands
  ASSERT_TRUE(landed && lost && landed->posting().open() && lost->posting().open());
  const QString landedNumber = landed->Label2->text(), lostNumber = lost->Label2->text();
  int ended = 0, failures = 0;
  QStringList told;
  idleUntilLocked([&](TTDengLu* login) {
    login->endProgramHook = [&ended] { ++ended; };
    login->logic().setFailureCounter(&failures);
    fake_->shown.clear();
    for (int attempt = 0; attempt < 3; ++attempt) signInAs(login, "超级管理员", "wrong");
    QTest::mouseClick(login->SpeedButton1, Qt::LeftButton);
    for (const auto& m : fake_->shown) told << m.text;
    login->logic().setFailureCounter(&CL_DengLu::processFailures());
    if (login->isVisible()) login->done(0);
  });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(told, (QStringList{"您输入的用户名或密码不正确!", "您输入的用户名或密码不正确!", "您输入的用户名或密码不正确!",
                               "您输入的次数已超过三次，系统强制退出",
                               "库存修改已入账：单号" + landedNumber + "，合计数量6，合计金额9.00元\n"
                               "库存修改未入账：单号" + lostNumber}))
      << told.join("|").toStdString();
  relay.releaseAnswers();
  server_.connect(TData->SQLConnection1);  // the exit closed it
  EXPECT_EQ(stockOfCP1(), "6");
}

TEST_F(ShellTest, DateLabelNamesTheWeekdayInChinese) {
  start();
  const QString names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
  for (int day = 7; day <= 13; ++day) {  // 2026-12-07 is a Monday, the 13th a Sunday
    fake_->clock = QDateTime(QDate(2026, 12, day), QTime(8, 0));
    jx::test::fire(*JX->XiangQi);
    EXPECT_EQ(JX->Label1->text(),
              QString("今天是：2026年12月%1日    %2").arg(day, 2, 10, QChar('0')).arg(names[day - 7]));
  }
  // The running timer uses the same clock.
  fake_->clock = QDateTime(QDate(2027, 1, 3), QTime(23, 59, 59));
  ASSERT_TRUE(JX->XiangQi->isActive());
  jx::test::fire(*JX->XiangQi);
  EXPECT_EQ(JX->Label1->text(), QString("今天是：2027年01月03日    星期日"));
}

// ---------------------------------------------------------------------------------------
// Quick member search

TEST_F(ShellTest, QuickSearchFindsMembersOfAnyCompanyByNumberNameOrMobile) {
  start();
  signIn();
  jx::kit::registerRecordFinder("客户会员", &jx::members::findMember);
  insertMember("GS000001", "HY000001", "张三", "13800000001");
  insertMember("GS000002", "HY000002", "李四", "13900000002");
  insertMember("GS000002", "HY000003", "王五", "13900000003");
  insertMember("GS000001", "HY000004", "王五", "13900000004");
  QStringList opened;
  JX->HuiYuanXiangXi = [&](const QString& bianHao) { opened << bianHao; };

  struct Case {
    QString typed, found;
  } cases[] = {
      {"HY000002", "HY000002"}, {"李四", "HY000002"}, {" 13800000001 ", "HY000001"}, {"张三", "HY000001"},
  };
  for (const Case& c : cases) {
    opened.clear();
    fake_->shown.clear();
    jx::test::retype(JX->Edit1, c.typed);
    JX->SpeedButton4->click();
    EXPECT_EQ(opened, QStringList{c.found}) << c.typed.toStdString();
    EXPECT_TRUE(fake_->shown.isEmpty());
  }
  EXPECT_EQ(JX->MuCanShu, "客户会员管理");
  EXPECT_EQ(JX->ZiCanShu, "详细");

  // Two members of one name, in two companies: the operator chooses, or gives up and nothing opens.
  int listed = 0;
  jx::test::whenModal<jx::kit::ChooserDialog>([&listed](jx::kit::ChooserDialog* c) {
    listed = c->rowCount();
    for (int r = 0; r < c->rowCount(); ++r)
      if (c->value(r, "KH_BianHao") == "HY000004") jx::test::doubleClickRow(c->view(), r);
  });
  opened.clear();
  jx::test::retype(JX->Edit1, "王五");
  JX->SpeedButton4->click();
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(opened, QStringList{"HY000004"});
  jx::test::whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) { c->giveUp(); });
  opened.clear();
  fake_->shown.clear();
  JX->SpeedButton4->click();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(fake_->shown.isEmpty());

  // Enter in the box searches too.
  opened.clear();
  jx::test::retype(JX->Edit1, "HY000001");
  QTest::keyClick(JX->Edit1, Qt::Key_Return);
  EXPECT_EQ(opened, QStringList{"HY000001"});

  // Partial or quote-laden text matches nothing; blanks are an empty search.
  for (const QString& typed : {QString("HY00000"), QString("' or '1'='1"), QString("   ")}) {
    opened.clear();
    fake_->shown.clear();
    jx::test::retype(JX->Edit1, typed);
    JX->SpeedButton4->click();
    EXPECT_TRUE(opened.isEmpty()) << typed.toStdString();
    ASSERT_EQ(fake_->shown.size(), 1);
    EXPECT_EQ(fake_->shown[0].title, "您好");
    EXPECT_EQ(fake_->shown[0].icon, jx::ui::Icon::Warning);
    EXPECT_EQ(fake_->shown[0].text, typed.trimmed().isEmpty() ? "请输入查询信息" : "没有查询到当前会员信息");
  }

  // An operator without the right is refused before any chooser: one match or several.
  JX->CaoZuoYuanID = "CZ777";
  for (const QString& typed : {QString("HY000001"), QString("王五")}) {
    bool chooserShown = false;
    QPointer<QTimer> watch = jx::test::whenModal<jx::kit::ChooserDialog>([&chooserShown](jx::kit::ChooserDialog* c) {
      chooserShown = true;
      c->giveUp();
    });
    opened.clear();
    JX->GQuanXian.clear();
    jx::test::retype(JX->Edit1, typed);
    JX->SpeedButton4->click();
    EXPECT_TRUE(opened.isEmpty()) << typed.toStdString();
    EXPECT_EQ(JX->GQuanXian, "0") << typed.toStdString();
    EXPECT_FALSE(chooserShown) << typed.toStdString();
    delete watch.data();
  }
}

// ---------------------------------------------------------------------------------------
// Reconnection

TEST_F(ShellTest, GoDataReconnectsOnlyAfter180SecondsAndRetriesWhileDown) {
  start();
  signIn();
  auto& c = TData->SQLConnection1;

  c.Close();
  JX->DataShiJian = 180;
  JX->GO_Data();
  EXPECT_EQ(JX->DataShiJian, 0);
  EXPECT_FALSE(c.Connected()) << "no reconnection at 180";

  JX->DataShiJian = 181;
  JX->GO_Data();
  EXPECT_EQ(JX->DataShiJian, 0);
  EXPECT_TRUE(c.Connected());
  EXPECT_TRUE(fake_->shown.isEmpty());

  writeIni("[Provider]\nContactRequest=请致电服务中心\nContactDetails=电话：0571-0000000\n");
  c.Close();  // a kept-alive connection would hold the server's stop until it times out
  server_.stop();
  JX->DataShiJian = 181;
  JX->GO_Data();
  EXPECT_EQ(JX->DataShiJian, 181) << "the next call tries again";
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].title, "您好");
  EXPECT_EQ(fake_->shown[0].icon, jx::ui::Icon::Warning);
  EXPECT_EQ(fake_->shown[0].text, "服务器连接失败，请确定服务器是否开已开启\n请致电服务中心\n电话：0571-0000000");

  fake_->shown.clear();
  JX->DataShiJian = 180;
  JX->GO_Data();
  EXPECT_EQ(JX->DataShiJian, 0);
  EXPECT_TRUE(fake_->shown.isEmpty());
}

TEST_F(ShellTest, GengXinDataStartsOneBackgroundReconnect) {
  start();
  signIn();
  auto& c = TData->SQLConnection1;
  const int port = c.Port;
  c.Port = 1;  // nothing listens there
  JX->DataShiJian = 42;
  JX->GengXin_Data();
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].text, "正在连接数据中，请等待......\n或请更新数据。");
  EXPECT_EQ(fake_->shown[0].icon, jx::ui::Icon::Warning);
  ASSERT_TRUE(JX->TiShiChuShi->isActive());
  jx::test::fire(*JX->TiShiChuShi);
  EXPECT_FALSE(JX->TiShiChuShi->isActive()) << "one shot";
  EXPECT_EQ(JX->Label2->text(), "系统提示：正在连接数据中，请等待......，或请更新数据。");
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(JX->DataShiJian, 42) << "the counter is not reset";

  c.Port = port;
  JX->GengXin_Data();
  jx::test::fire(*JX->TiShiChuShi);
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(JX->Label2->text(), "");
}

TEST_F(ShellTest, UpdateButtonReconnectsNow) {
  start();
  signIn();
  JX->DataShiJian = 99;
  TData->SQLConnection1.Close();  // a kept-alive connection would hold the server's stop
  server_.stop();
  JX->SpeedButton2->click();
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_TRUE(fake_->shown[0].text.startsWith("服务器连接失败，请确定服务器是否开已开启\n"));
  EXPECT_EQ(JX->DataShiJian, 99);

  startServer();
  TData->SQLConnection1.Port = server_.port();
  fake_->shown.clear();
  JX->SpeedButton2->click();
  EXPECT_TRUE(fake_->shown.isEmpty());
  EXPECT_TRUE(TData->SQLConnection1.Connected());
  EXPECT_EQ(JX->DataShiJian, 0);
}

// ---------------------------------------------------------------------------------------
// Basic settings

TEST_F(ShellTest, BasicSettingsSaveAppliesAndSurvivesTheEdgeCases) {
  start();
  JX->SJ_GongNengPeiZhi->trigger();
  auto storedRow = [] {
    QStringList cols;
    auto rows = TData->Bdata.select("select C_BiaoTi,C_PeiZhi1,I_ShuLiang from FL_XiTongPeiZhi_SJB", {}, &cols);
    return rows;
  };

  {
    TJXiTongJiBenPeiZhi w(JX);
    w.show();
    EXPECT_EQ(w.windowTitle(), "系统基本配置");
    EXPECT_EQ(w.Edit1->text(), "20");
    jx::test::retype(w.Edit1, "a3b0!");
    EXPECT_EQ(w.Edit1->text(), "30") << "only digits reach the box";
    QTest::keyClick(w.Edit1, Qt::Key_Backspace);
    QTest::keyClicks(w.Edit1, "5");
    jx::test::retype(w.ComboBox1->lineEdit(), "  新店  ");
    ASSERT_FALSE(w.CheckBox1->isChecked());
    w.CheckBox1->click();

    fake_->answers = {jx::ui::Answer::No};
    w.SpeedButton1->click();
    EXPECT_TRUE(storedRow().empty()) << "No changes nothing";

    fake_->shown.clear();
    w.SpeedButton1->click();
    ASSERT_EQ(fake_->shown.size(), 2);
    EXPECT_EQ(fake_->shown[0].text, "是否修改当前配置");
    EXPECT_EQ(fake_->shown[1].text, "系统配置成功，从启后自动生效");
    EXPECT_EQ(fake_->shown[1].icon, jx::ui::Icon::Information);
    auto row = storedRow();
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0].toString(), "新店");
    EXPECT_EQ(row[0][1].toString(), "True");
    EXPECT_EQ(row[0][2].toString(), "35");
    EXPECT_EQ(JX->windowTitle(), "新店");
    EXPECT_EQ(JX->MingCheng, "玑星会员管理系统") << "the title takes effect at the next start";
    EXPECT_EQ(JX->Xing_shu, 35);
    EXPECT_EQ(JX->DaYin, "35");
    EXPECT_EQ(JX->XianShi, "True");

    // Empty page size, colouring off: the stored and the running page size stay, and it says so.
    jx::test::retype(w.Edit1, "");
    w.CheckBox1->click();
    fake_->shown.clear();
    w.SpeedButton1->click();
    ASSERT_EQ(fake_->shown.size(), 3);
    EXPECT_EQ(fake_->shown[1].text, "系统配置成功，从启后自动生效");
    EXPECT_TRUE(fake_->shown[2].text.contains("35")) << fake_->shown[2].text.toStdString();
    EXPECT_EQ(storedRow()[0][2].toString(), "35");
    EXPECT_EQ(storedRow()[0][1].toString(), "False");
    EXPECT_EQ(JX->Xing_shu, 35);
    EXPECT_EQ(JX->XianShi, "False");
  }

  // A reopened window shows the saved row.
  {
    TJXiTongJiBenPeiZhi w(JX);
    w.show();
    EXPECT_EQ(w.ComboBox1->currentText(), "新店");
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_EQ(w.Edit1->text(), "35");
  }

  // No row: design values; saving creates the row.
  TData->Bdata.execute("delete from FL_XiTongPeiZhi_SJB");
  {
    TJXiTongJiBenPeiZhi w(JX);
    w.show();
    EXPECT_EQ(w.ComboBox1->currentText(), "");
    EXPECT_EQ(w.Edit1->text(), "20");
    fake_->shown.clear();
    w.SpeedButton1->click();
    ASSERT_EQ(storedRow().size(), 1u);
    EXPECT_EQ(storedRow()[0][2].toString(), "20");
  }

  // A failing save rolls back and says so; the row is as before.
  {
    TJXiTongJiBenPeiZhi w(JX);
    w.show();
    jx::test::retype(w.ComboBox1->lineEdit(), "不应保存");
    TData->Bdata.execute("create trigger refuse before update on FL_XiTongPeiZhi_SJB "
                         "begin select raise(abort, 'refused'); end");
    fake_->shown.clear();
    w.SpeedButton1->click();
    ASSERT_EQ(fake_->shown.size(), 2);
    EXPECT_EQ(fake_->shown[1].text, "系统配置失败");
    EXPECT_EQ(storedRow()[0][0].toString(), "");
    EXPECT_NE(JX->windowTitle(), "不应保存");
    TData->Bdata.execute("drop trigger refuse");
  }
}

// The menu command opens the window, not only the class: after the window permission, modal,
// freed when it closes.
TEST_F(ShellTest, CommandN25OpensTheBasicSettingsModallyAfterItsPermission) {
  registerShellWindows();
  start();
  signIn();
  QPointer<TJXiTongJiBenPeiZhi> opened;
  bool modal = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* w = qobject_cast<TJXiTongJiBenPeiZhi*>(QApplication::activeModalWidget());
    if (!w) return;
    opened = w;
    modal = w->isModal() && w->isVisible();
    poll.stop();
    w->SpeedButton2->click();
  });

  JX->CaoZuoYuanID = "CZ002";  // holds no right to the window
  poll.start();
  ASSERT_TRUE(jx::shell::clickCommand("N25"));
  EXPECT_TRUE(opened.isNull());
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].text, "您没有当前权限，请与超级管理员联系。");

  JX->CaoZuoYuanID = "CZ001";
  fake_->shown.clear();
  poll.start();
  QTimer::singleShot(3000, &poll, &QTimer::stop);
  ASSERT_TRUE(jx::shell::clickCommand("N25"));
  EXPECT_TRUE(fake_->shown.isEmpty()) << fake_->shown.value(0).text.toStdString();
  EXPECT_TRUE(modal) << "the window was shown modally";
  EXPECT_TRUE(opened.isNull()) << "and freed when it closed";
}

// ---------------------------------------------------------------------------------------
// Shortcuts, machine id, closing

TEST_F(ShellTest, ShortcutsAreWrittenAtEveryStartAndANewTitleAddsNewOnes) {
  start();
  const QString first = "玑星会员管理系统";
  for (const QString& path : {desktopFile(first), applicationsFile(first)}) {
    const QString text = fileText(path);
    ASSERT_FALSE(text.isEmpty()) << path.toStdString();
    EXPECT_TRUE(text.contains("[Desktop Entry]"));
    EXPECT_TRUE(text.contains("Name=" + first + "\n"));
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + QCoreApplication::applicationDirPath() + "\n"));
  }

  // Rewritten at every start.
  {
    QFile f(desktopFile(first));
    f.open(QIODevice::WriteOnly);
    f.write("stale");
  }
  JX->SC_XiTongXinXi->trigger();
  EXPECT_TRUE(fileText(desktopFile(first)).startsWith("[Desktop Entry]"));

  // Another title: new entries, the old ones stay.
  setSettingsRow("  城东店 ", false, 20);
  JX->SC_XiTongXinXi->trigger();
  EXPECT_EQ(JX->MingCheng, "城东店");
  EXPECT_EQ(JX->windowTitle(), "城东店");
  for (const QString& path : {desktopFile("城东店"), applicationsFile("城东店"), desktopFile(first),
                              applicationsFile(first)})
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

  // A title cannot reach outside the folders.
  setSettingsRow("../../evil", false, 20);
  JX->SC_XiTongXinXi->trigger();
  EXPECT_FALSE(QDir(home_ + "/Desktop").entryList({"*evil*"}).isEmpty());
  EXPECT_FALSE(QFile::exists(home_ + "/evil.desktop"));
}

TEST(MachineId, EightUpperCaseHexDigitsOrZeros) {
  const QString id = TJX::machineId(QDir::tempPath());
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}$").match(id).hasMatch()) << id.toStdString();
  EXPECT_EQ(TJX::machineId(QDir::tempPath()), id) << "stable";
  EXPECT_EQ(TJX::machineId("/no/such/folder/anywhere"), "00000000");
}

TEST_F(ShellTest, ClosingDisconnectsAndFadesOutOverASecond) {
  start();
  signIn();
  showDismissingLogin();
  JX->close();
  EXPECT_FALSE(TData->SQLConnection1.Connected());
  fake_->advance(999);
  EXPECT_TRUE(JX->isVisible()) << "still fading";
  JX->close();  // a second close while fading changes nothing
  fake_->advance(1);
  EXPECT_FALSE(JX->isVisible());
}

TEST(WindowSetup, EnterMovesToTheNextControlExceptWhereAWindowKeepsIt) {
  QWidget window;
  auto* a = new QLineEdit(&window);
  auto* b = new QLineEdit(&window);
  auto* search = new QLineEdit(&window);
  auto* docked = new QWidget(&window);
  auto* inner = new QLineEdit(docked);
  new QLineEdit(docked);
  auto* date = new QDateEdit(&window);
  a->move(0, 0);
  b->move(0, 30);
  jx::ui::ChuShiHuaChuangTi(&window);
  jx::ui::installEnterAsTab(&window);
  jx::ui::keepEnter(search);
  jx::ui::markWindowRoot(docked);
  EXPECT_EQ(date->displayFormat(), "yyyy-MM-dd");
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  a->setFocus();
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(search->hasFocus());

  bool searched = false;
  QObject::connect(search, &QLineEdit::returnPressed, [&] { searched = true; });
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_TRUE(searched);
  EXPECT_TRUE(search->hasFocus());

  inner->setFocus();
  QTest::keyClick(inner, Qt::Key_Return);
  EXPECT_TRUE(inner->hasFocus()) << "a docked window follows its own set-up";
}

// Controls that act on Enter keep it; the others pass the focus on. A docked window with its
// own set-up moves on inside itself.
TEST(WindowSetup, ControlsThatActOnEnterKeepItAndADockedWindowMovesOnItself) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* runs = new QLineEdit;  // Enter runs its search
  auto* combo = new QComboBox;
  combo->setEditable(true);
  auto* memo = new QPlainTextEdit;
  auto* tree = new QTreeWidget;
  auto* docked = new QWidget;
  auto* dockedFirst = new QLineEdit(docked);
  auto* dockedNext = new QLineEdit(docked);
  dockedNext->move(0, 30);
  auto* last = new QLineEdit;
  for (QWidget* w : {static_cast<QWidget*>(runs), static_cast<QWidget*>(combo), static_cast<QWidget*>(memo),
                     static_cast<QWidget*>(tree), docked, static_cast<QWidget*>(last)})
    layout->addWidget(w);
  int searched = 0;
  QObject::connect(runs, &QLineEdit::returnPressed, [&] { ++searched; });
  jx::ui::installEnterAsTab(&window);
  jx::ui::markWindowRoot(docked);
  jx::ui::installEnterAsTab(docked);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  struct Case {
    const char* what;
    QWidget* pressed;
    QWidget* focusAfter;
  } cases[] = {
      {"a box whose Enter runs something", runs, runs},
      {"an editable combo box", combo, memo},
      {"a memo", memo, memo},
      {"a list", tree, tree},
      {"a docked window's box", dockedFirst, dockedNext},
  };
  for (const Case& c : cases) {
    c.pressed->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(c.focusAfter->hasFocus()) << c.what;
  }
  EXPECT_EQ(searched, 1);
  EXPECT_EQ(memo->toPlainText(), "\n");  // a line break, not a tab
}

}  // namespace

namespace {

TEST(Styles, SapphireKamriFromVclIsAppliedAndAMissingOneKeepsTheDefaultLook) {
  QTemporaryDir dir;
  TJX::programFolder() = dir.path();
  {
    TJX window;  // no vcl/ folder: the default look, and the window still comes up complete
    EXPECT_EQ(qApp->styleSheet(), "");
    EXPECT_FALSE(window.CaoZuoYuanGongCaoZuoJiLu.isEmpty());
  }
  QDir().mkpath(dir.filePath("vcl"));
  for (const auto& [name, text] : {std::pair{"Other.qss", "QLabel { color: red; }"},
                                   std::pair{"Sapphire Kamri.qss", "QMainWindow { background: #eef2f7; }"}}) {
    QFile f(dir.filePath(QString("vcl/") + name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
  }
  {
    TJX window;
    EXPECT_EQ(qApp->styleSheet(), "QMainWindow { background: #eef2f7; }");
  }
  qApp->setStyleSheet(QString());
}

// The colour at (x, y) of `w` as it paints under the application's style sheet.
QColor pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }

// The shipped style: a box shown for viewing (disabled or read-only) must not look like one to
// type into, whatever its kind; a picture button inside a dialog shows its picture, not a dot.
TEST(Styles, ShippedStyleShowsViewOnlyBoxesAndPictureButtonsAsTheyAre) {
  QFile qss(JX_STYLE_FILE);
  ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
  {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto add = [&](QWidget* w) {
      layout->addWidget(w);
      return w;
    };
    auto* combo = new QComboBox;
    combo->setEditable(true);
    const std::vector<std::pair<const char*, QWidget*>> boxes = {
        {"QLineEdit", add(new QLineEdit)},  {"QComboBox", add(combo)},
        {"QSpinBox", add(new QSpinBox)},    {"QDateEdit", add(new QDateEdit)},
        {"QPlainTextEdit", add(new QPlainTextEdit)}};
    dialog.resize(300, 400);
    dialog.show();
    for (const auto& [kind, box] : boxes) {
      box->setEnabled(true);
      const QColor editable = pixel(box, 3, box->height() - 4);
      box->setEnabled(false);
      EXPECT_NE(pixel(box, 3, box->height() - 4), editable) << kind << " disabled";
      box->setEnabled(true);
    }
    auto* line = static_cast<QLineEdit*>(boxes[0].second);
    const QColor editable = pixel(line, 3, line->height() - 4);
    line->setReadOnly(true);
    EXPECT_NE(pixel(line, 3, line->height() - 4), editable) << "read-only";

    // An auto-raise picture button of 34 pixels with a 24-pixel picture.
    QPixmap picture(24, 24);
    picture.fill(QColor(0x3a, 0x6e, 0xb5));
    auto* button = new QToolButton(&dialog);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setGeometry(200, 0, 34, 34);
    button->show();
    const QImage face = button->grab().toImage();
    int painted = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) painted += face.pixelColor(x, y) == QColor(0x3a, 0x6e, 0xb5);
    EXPECT_GT(painted, 20 * 20) << "the picture shows at its size";
  }
  qApp->setStyleSheet(QString());
}

// How far a control's text stands out from its ground: the most common colour's lightness less
// the darkest pixel's (the strokes of its text).
int contrast(QWidget* w) {
  const QImage image = w->grab().toImage();
  QHash<QRgb, int> counts;
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      ++counts[c.rgb()];
      darkest = std::min(darkest, c.lightness());
    }
  QRgb ground = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > counts.value(ground)) ground = it.key();
  return QColor(ground).lightness() - darkest;
}

// The shipped style: every kind of control, switched off, shows its text clearly fainter than
// when on, wherever it stands: a docked window's command bar, a dialog, a document page.
TEST(Styles, ShippedStyleShowsEveryDisabledControlAsDisabled) {
  QFile qss(JX_STYLE_FILE);
  ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
  {
    QWidget docked;  // a page of the main window
    QDialog dialog;
    auto* inDocked = new QVBoxLayout(&docked);
    auto* inDialog = new QVBoxLayout(&dialog);
    const QString text = QStringLiteral("修改删除导出");
    auto tool = [&](bool raised) {
      auto* b = new QToolButton;
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setAutoRaise(raised);
      return b;
    };
    auto* combo = new QComboBox;
    combo->addItem(text);
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->setEditText(text);
    auto* memo = new QPlainTextEdit(text);
    auto* list = new QTreeWidget;
    list->setHeaderLabels({QStringLiteral("名称")});
    new QTreeWidgetItem(list, QStringList{text});
    struct Control {
      const char* kind;
      QWidget* w;
      QVBoxLayout* in;
    };
    const std::vector<Control> controls = {
        {"command bar tool button", tool(true), inDocked},
        {"docked push button", new QPushButton(text), inDocked},
        {"docked radio button", new QRadioButton(text), inDocked},
        {"docked check box", new QCheckBox(text), inDocked},
        {"docked line edit", new QLineEdit(text), inDocked},
        {"docked list", list, inDocked},
        {"dialog tool button", tool(false), inDialog},
        {"dialog push button", new QPushButton(text), inDialog},
        {"dialog check box", new QCheckBox(text), inDialog},
        {"dialog combo box", combo, inDialog},
        {"dialog editable combo box", editable, inDialog},
        {"dialog memo", memo, inDialog},
    };
    for (const Control& c : controls) c.in->addWidget(c.w);
    docked.resize(300, 400);
    dialog.resize(300, 400);
    docked.show();
    dialog.show();
    for (const Control& c : controls) {
      const int on = contrast(c.w);
      c.w->setEnabled(false);
      const int off = contrast(c.w);
      c.w->setEnabled(true);
      EXPECT_LT(off, on * 3 / 4) << c.kind << ": text " << on << " from its ground when on, " << off << " when off";
    }
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
