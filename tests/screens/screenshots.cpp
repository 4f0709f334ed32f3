// Pictures of the main windows for a look by eye, at the two screen sizes the layout must
// suit: the login window, the main window with each docked window of the menu open in turn,
// and each modal window of the menu by itself. Signed in as CZ001 against a jx-server in this
// process with a few rows, so lists show data. Every message box is answered by a fake, so
// nothing waits for a person.
//   jx_screenshots <folder>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "members/register_windows.h"
#include "platform/remote/dataset.h"
#include "kit/window_registry.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"
#include "shell/main/menu_commands.h"
#include "shell/main/shell_windows.h"
#include "sales/register_windows.h"
#include "staff/register_windows.h"
#include "stock/register_windows.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace {

// The fake services' clock: deferred calls (the windows' start timers) run as it advances.
jx::ui::FakeServices* g_clock = nullptr;

void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (g_clock) g_clock->advance(20);
  }
}

void exec(jx::remote::TSQLConnection& c, const QString& sql, const jx::remote::TParams& p = {}) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = sql;
  ds.Params = p;
  ds.Execute();
}

// A few rows for the lists and the print header.
void seed(jx::remote::TSQLConnection& c) {
  exec(c, QStringLiteral("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng) "
                         "values('GS000001','玑星商行有限公司','玑星商行')"));
  const char* operators[][2] = {{"CZ001", "超级管理员"}, {"CZ00002", "张三"}, {"CZ00003", "李四"}};
  for (const auto& o : operators) {
    jx::remote::TParams p;
    p.set("c", QString::fromUtf8(o[0])).set("n", QString::fromUtf8(o[1]));
    exec(c, QStringLiteral("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) "
                           "values('GS000001',:c,:n,'0.01')"), p);
  }
  exec(c, QStringLiteral("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) "
                         "values('0','GS000001','金卡','0.8')"));
  for (int i = 1; i <= 12; ++i) {
    jx::remote::TParams p;
    p.set("b", QStringLiteral("JX%1").arg(i, 6, 10, QLatin1Char('0')))
        .set("n", QStringLiteral("会员%1").arg(i))
        .set("s", QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
    exec(c, QStringLiteral("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_LaiYuan,KH_BianHao,KH_MingCheng,KH_ShouJi,"
                           "KH_GongSiID,KH_LeiBieID,KH_DangQianYuCun,KH_DangQianJiFen,KH_XiaoFeiZongE,KH_RiQi) "
                           "values('系统',:b,:n,:s,'GS000001','1','100.00','30','250.5','2026-12-13')"), p);
  }
  for (int i = 1; i <= 30; ++i) {
    const QString day = QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    jx::remote::TParams p;
    p.set("sm", QStringLiteral("总店超级管理员添加操作员工信息，第%1行的说明写得长一些以便看出换行").arg(i))
        .set("sj", day + QStringLiteral(" 09:30:00"))
        .set("rq", day);
    exec(c, QStringLiteral("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,"
                           "JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
                           "values('GS000001','CZ001','操作员工管理','添加操作员工信息','添加成功',:sm,:sj,:rq,"
                           "'客户端：0000ABCD')"), p);
  }
}

QString fileName(const jx::shell::MenuCommand& c, const QSize* size) {
  QString name = QString::fromUtf8(c.item) + QLatin1Char('_') + QString::fromUtf8(c.caption).trimmed();
  if (size) name += QStringLiteral("_%1x%2").arg(size->width()).arg(size->height());
  return name + QStringLiteral(".png");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: jx_screenshots <folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "jx_screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

  jx::ui::FakeServicesGuard fake;
  g_clock = fake.operator->();
  QTemporaryDir folder;
  TJX::programFolder() = folder.path();
  jx::test::InProcessServer server;
  server.start();
  registerShellWindows();
  registerMembersWindows();
  registerSalesWindows();
  registerStockWindows();
  registerStaffWindows();
  auto jx = std::make_unique<TJX>();
  auto data = std::make_unique<TTData>(folder.path());
  server.connect(data->SQLConnection1);
  seed(data->SQLConnection1);
  jx->GongSiID = QStringLiteral("GS000001");
  jx->GS_MingCheng = QStringLiteral("总店");
  jx->CaoZuoYuanID = QStringLiteral("CZ001");
  jx->CaoZuoYuan = QStringLiteral("超级管理员");
  jx->MingCheng = QStringLiteral("玑星会员管理系统");

  // The first showing brings up the login window: picture it, then leave it.
  QTimer login;
  login.setInterval(20);
  QObject::connect(&login, &QTimer::timeout, [&] {
    if (TDengLu && TDengLu->isVisible()) {
      login.stop();
      settle(200);
      TDengLu->grab().save(out.filePath(QStringLiteral("login.png")));
      TDengLu->done(0);
    }
  });
  login.start();

  const QSize sizes[] = {{1366, 768}, {1920, 1080}};
  bool modalsDone = false;
  for (const QSize& size : sizes) {
    jx->resize(size);
    jx->show();
    settle(600);
    jx->grab().save(out.filePath(QStringLiteral("main_%1x%2.png").arg(size.width()).arg(size.height())));
    for (const jx::shell::MenuCommand& c : jx::shell::menuCommands()) {
      const QString permission = QString::fromUtf8(c.permission);
      const bool docked = c.kind == jx::shell::CommandKind::ActivateOrDock || c.kind == jx::shell::CommandKind::NewPage;
      const bool navigation = QString::fromUtf8(c.item) == QStringLiteral("DaoHang");
      if (docked && (navigation || jx::kit::windowRegistered(permission))) {
        jx->resize(size);  // a wider page before must not widen this one's picture
        jx::shell::runCommand(*jx, c);
        settle(900);  // the lists' start-up timers and their first page
        if (jx->width() > size.width() || jx->height() > size.height())
          std::printf("jx_screenshots: %s needs %dx%d at %dx%d\n", qPrintable(fileName(c, &size)), jx->width(),
                      jx->height(), size.width(), size.height());
        jx->grab().save(out.filePath(fileName(c, &size)));
        jx->closePage(jx->PageControl1->currentIndex());
      } else if (!modalsDone && c.kind == jx::shell::CommandKind::Modal && jx::kit::windowRegistered(permission)) {
        QPointer<QWidget> w = jx::kit::registeredWindow(permission)(*jx);
        if (c.addMode) w->setProperty("Var_GongNeng", QStringLiteral("1"));
        w->show();
        settle(600);
        if (w) w->grab().save(out.filePath(fileName(c, nullptr)));
        delete w;  // a window that closed itself is gone already
      }
    }
    modalsDone = true;
  }
  jx->hide();
  data->SQLConnection1.Close();
  data.reset();
  jx.reset();
  server.stop();
  std::printf("jx_screenshots: pictures in %s\n", qPrintable(out.absolutePath()));
  return 0;
}
