// The walk: a session like the program's after a sign-in, and the clicking. Modal windows run
// their own event loop inside the click that opened them, so a watcher timer started before
// each click explores whatever modal window comes up and closes it, which ends that loop and
// lets the click return.
#include "tests/screens/client_walk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"
#include "kit/trees/tree_editor.h"
#include "kit/window_registry.h"
#include "members/register_windows.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "sales/register_windows.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"
#include "shell/main/menu_commands.h"
#include "shell/main/shell_windows.h"
#include "staff/register_windows.h"
#include "stock/register_windows.h"
#include "tests/screens/walk_rows.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace jx::test {

// Message boxes are real boxes, shown and handed to the visitor, then answered the careful
// way: "no" to every question, so nothing the walk clicks goes on to change data.
class WalkServices final : public jx::ui::FakeServices {
 public:
  explicit WalkServices(ClientWalk& walk) : walk_(walk) { printerChosen = false; }

  jx::ui::Answer messageBox(QWidget* parent, const QString& title, const QString& text, jx::ui::Icon icon,
                            jx::ui::Buttons buttons) override {
    shown.push_back({title, text, icon, buttons});
    {
      const auto box = jx::ui::makeMessageBox(parent, title, text, icon, buttons);
      box->setWindowModality(Qt::NonModal);
      box->show();
      QCoreApplication::processEvents();
      walk_.path_ << QStringLiteral("消息「%1」%2").arg(title, text.left(16));
      walk_.visit(box.get());
      walk_.path_.removeLast();
      box->hide();
    }
    switch (buttons) {
      case jx::ui::Buttons::Ok: return jx::ui::Answer::Ok;
      case jx::ui::Buttons::YesNo: return jx::ui::Answer::No;
      case jx::ui::Buttons::OkCancel:
      case jx::ui::Buttons::YesNoCancel: return jx::ui::Answer::Cancel;
    }
    return jx::ui::Answer::Ok;
  }

 private:
  ClientWalk& walk_;
};

namespace {

QString plain(QString text) {
  text.remove(QLatin1Char('&'));
  return text.simplified();
}

// Buttons the walk leaves alone: they leave the window or keep, remove or post something.
bool leavesOrWrites(const QString& text) {
  static const QStringList exact = {"关闭", "退出", "放弃", "取消", "返回", "保存", "交班", "注销", "现金结算"};
  return exact.contains(text) || text.startsWith(QStringLiteral("确定")) || text.contains(QStringLiteral("删除")) ||
         text.contains(QStringLiteral("清空"));
}

// What closes a window when Escape does not, in the order an operator looks for it.
const QStringList kWaysOut = {"放弃", "取消", "关闭", "退出", "返回"};

// Qt's own dialogs (print preview, file and colour choosers): looked at, not clicked through.
// A plain QDialog holds a window of ours (a counter form in its dialog).
bool qtOwn(const QWidget* w) {
  const QString name = QString::fromLatin1(w->metaObject()->className());
  return name.startsWith(QLatin1Char('Q')) && name != QLatin1String("QDialog");
}

// The buttons inside `part` that the operator could click, in creation order.
QList<QPointer<QAbstractButton>> clickable(QWidget* part) {
  QList<QPointer<QAbstractButton>> out;
  for (QAbstractButton* b : part->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    // Disabled ones too: a command on a row is enabled once the walk selects one.
    if (!b->isVisible() || b->window() != part->window()) continue;
    bool inner = false;  // a tab bar's scroll buttons, a calendar's arrows
    for (QWidget* p = b->parentWidget(); p && p != part; p = p->parentWidget())
      if (qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractItemView*>(p) || p->inherits("QCalendarWidget")) inner = true;
    if (inner) continue;
    const QString text = plain(b->text().isEmpty() ? b->toolTip() : b->text());
    if (leavesOrWrites(text)) continue;
    out << b;
  }
  // A print dialog closes after its first print: its preview is looked at before that.
  std::stable_partition(out.begin(), out.end(), [](const QPointer<QAbstractButton>& b) { return plain(b->text()) == QStringLiteral("预览"); });
  return out;
}

QString label(const QAbstractButton* b) {
  const QString text = plain(b->text());
  return text.isEmpty() ? plain(b->toolTip()) : text;
}

void exec(jx::remote::TSQLConnection& c, const QString& sql, const jx::remote::TParams& p = {}) {
  jx::remote::TClientDataSet ds(c, "SQL");
  ds.CommandText = sql;
  ds.Params = p;
  ds.Execute();
}

// A step that hangs (a window the walk cannot close) ends the run with where it hung, rather
// than waiting for the test's time limit.
class Watchdog {
 public:
  explicit Watchdog(ClientWalk& walk) {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this, &walk] {
      if (quiet_.elapsed() < 60000) return;
      std::fprintf(stderr, "client walk: no progress for a minute at %s\n", qPrintable(walk.where()));
      std::abort();
    });
    quiet_.start();
    timer_.start();
  }
  void progress() { quiet_.restart(); }

 private:
  QTimer timer_;
  QElapsedTimer quiet_;
};

Watchdog* g_watchdog = nullptr;

}  // namespace

ClientWalk::ClientWalk(const QString& resources, QSize screen, Visitor visit)
    : visit_(std::move(visit)), screen_(screen), folder_(std::make_unique<QTemporaryDir>()) {
  // The program folder as installed: the shipped styles in vcl/.
  QDir().mkpath(folder_->filePath(QStringLiteral("vcl")));
  for (const QFileInfo& f : QDir(resources + QStringLiteral("/vcl")).entryInfoList({QStringLiteral("*.qss")}, QDir::Files))
    QFile::copy(f.filePath(), folder_->filePath(QStringLiteral("vcl/") + f.fileName()));
  QFile::copy(resources + QStringLiteral("/JX_xtpz.ini"), folder_->filePath(QStringLiteral("JX_xtpz.ini")));
  // The print templates, so a preview shows the page as printed.
  const QString templates = folder_->filePath(QStringLiteral("DaYinMoBan/客户模板库"));
  QDir().mkpath(templates);
  for (const QFileInfo& f : QDir(resources + QStringLiteral("/templates")).entryInfoList({QStringLiteral("*.json")}, QDir::Files))
    QFile::copy(f.filePath(), templates + QLatin1Char('/') + f.fileName());
  TJX::programFolder() = folder_->path();
  QDir::setCurrent(folder_->path());  // the program runs in its folder (the login reads JX_xtpz.ini there)
  // Qt's own dialogs (colours, printing) in Chinese, as the program shows them.
  static QTranslator qtTexts;
  if (qtTexts.isEmpty() && qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);
  auto services = std::make_unique<WalkServices>(*this);
  services_ = services.get();
  jx::ui::setServices(std::move(services));
  server_ = std::make_unique<InProcessServer>();
  server_->start();
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerShellWindows();
    registerMembersWindows();
    registerSalesWindows();
    registerStockWindows();
    registerStaffWindows();
  }
  jx_ = std::make_unique<TJX>();
  data_ = std::make_unique<TTData>(folder_->path());
  server_->connect(data_->SQLConnection1);
  seed();
  TJX& j = *jx_;
  j.GongSiID = QStringLiteral("GS000001");
  j.GS_MingCheng = QStringLiteral("总店");
  j.CaoZuoYuanID = QStringLiteral("CZ001");
  j.CaoZuoYuan = QStringLiteral("超级管理员");
  j.MingCheng = QStringLiteral("玑星会员管理系统");
  j.YingPan = QStringLiteral("0000ABCD");
  j.Xing_shu = 20;
  j.XianShi = QStringLiteral("True");
  g_watchdog = new Watchdog(*this);
}

ClientWalk::~ClientWalk() {
  delete g_watchdog;
  g_watchdog = nullptr;
  jx_->hide();
  data_->SQLConnection1.Close();  // a kept-alive connection would hold the server's stop
  data_.reset();
  jx_.reset();
  server_->stop();
  jx::ui::setServices(nullptr);
}

QStringList ClientWalk::menus() { return jx::shell::topMenuCaptions(); }

// A few rows of each kind, so lists, pickers and details show data.
void ClientWalk::seed() {
  jx::remote::TSQLConnection& c = data_->SQLConnection1;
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
                           "KH_GongSiID,KH_LeiBieID,KH_DangQianYuCun,KH_DangQianJiFen,KH_XiaoFeiZongE,KH_RiQi,"
                           "KH_YouXiaoQiXian) values('系统',:b,:n,:s,'GS000001','1','100.00','30','250.5','2026-12-13',"
                           "'2027-12-31')"), p);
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
  addWalkRows(c);
}

void ClientWalk::settle(int fakeMs) {
  for (int t = 0; t < fakeMs; t += 50) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    services_->advance(50);
  }
  QCoreApplication::processEvents();
  if (g_watchdog) g_watchdog->progress();
}

void ClientWalk::visit(QWidget* window) {
  if (visit_) visit_(window, where());
}

QSet<QWidget*> ClientWalk::shownWindows() const {
  QSet<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) out.insert(w);
  return out;
}

void ClientWalk::walkStart() {
  // Maximised, as the program shows it: under the title bar, over the task bar.
  jx_->setGeometry(QRect(QPoint(0, jx::ui::kTitleBarHeight), screen_));
  // The first showing brings up the login window: look at it, then leave it as signed in.
  QTimer login;
  login.setInterval(10);
  QObject::connect(&login, &QTimer::timeout, [&] {
    if (!TDengLu || !TDengLu->isVisible()) return;
    login.stop();
    settle(200);
    path_ = QStringList{QStringLiteral("登录")};
    visit(TDengLu);
    TDengLu->done(0);
  });
  login.start();
  jx_->show();
  QElapsedTimer t;
  t.start();
  while (login.isActive() && t.elapsed() < 10000) settle(50);
  jx_->setGeometry(QRect(QPoint(0, jx::ui::kTitleBarHeight), screen_));
  settle(600);
  path_ = QStringList{QStringLiteral("主窗口")};
  visit(jx_.get());
}

void ClientWalk::walkMenu(const QString& menuCaption) {
  QMenu* menu = nullptr;
  for (QAction* a : jx_->menuBar()->actions())
    if (a->text() == menuCaption) menu = a->menu();
  if (!menu) {
    std::fprintf(stderr, "client walk: no menu %s\n", qPrintable(menuCaption));
    std::abort();
  }
  for (QAction* item : menu->actions()) {
    if (item->isSeparator() || !item->isVisible()) continue;
    const jx::shell::MenuCommand* command = jx::shell::findCommand(item->objectName());
    // Signing out ends the session the walk runs in.
    if (command && command->kind == jx::shell::CommandKind::LogOff) continue;
    path_ = QStringList{menuCaption + item->text().trimmed()};
    const int pages = jx_->PageControl1->count();
    clickAndExplore(QString(), [&] { clickMenuItem(item); });
    settle();
    if (jx_->PageControl1->count() > pages) {
      QPointer<QWidget> page = jx_->PageControl1->currentWidget();
      open_ << jx_.get();
      settle(600);  // the list's first page
      visit(jx_.get());
      explore(jx_.get(), page, true);
      // Once more after its buttons, with rows selected: the panes a row fills, the charts drawn.
      if (page && page->isVisible() && selectFirstRows(jx_.get(), page, false)) {
        settle(600);
        path_ << QStringLiteral("操作之后");
        visit(jx_.get());
        path_.removeLast();
      }
      open_.removeLast();
      closeNewPages(pages);
    }
    jx_->resize(screen_);  // a page that widened the window must not widen the next one's
  }
  path_.clear();
}

// The menu bar's title, then the item in the menu that drops down: as the mouse does it.
void ClientWalk::clickMenuItem(QAction* item) {
  QMenuBar* bar = jx_->menuBar();
  QMenu* menu = nullptr;
  for (QObject* o : item->associatedObjects())
    if ((menu = qobject_cast<QMenu*>(o))) break;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  QElapsedTimer t;
  t.start();
  while (!menu->isVisible() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!menu->isVisible()) {
    std::fprintf(stderr, "client walk: the menu %s did not open\n", qPrintable(menu->title()));
    std::abort();
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void ClientWalk::clickAndExplore(const QString& step, const std::function<void()>& click) {
  if (!step.isEmpty()) path_ << step;
  const QSet<QWidget*> before = shownWindows();
  auto* watcher = new QTimer;
  watcher->setInterval(10);
  QObject::connect(watcher, &QTimer::timeout, [this, watcher, &before] {
    // A button's drop-down menu is no window to look at; the menu bar's own is being clicked.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      if (popup->parentWidget() != jx_->menuBar()) popup->close();
      return;
    }
    QWidget* w = QApplication::activeModalWidget();
    if (!w || before.contains(w) || open_.contains(w)) return;
    watcher->stop();
    exploreNewWindow(w);
    watcher->start();  // the same click may open another window after this one
  });
  watcher->start();
  click();
  delete watcher;
  settle();
  // Windows the click showed without a modal loop of their own.
  for (QWidget* w : shownWindows() - before)
    if (w->isVisible() && !open_.contains(w) && !qobject_cast<QMenu*>(w)) exploreNewWindow(w);
  if (!step.isEmpty()) path_.removeLast();
}

void ClientWalk::exploreNewWindow(QWidget* window) {
  QPointer<QWidget> w(window);
  path_ << QStringLiteral("「%1」").arg(window->windowTitle());
  open_ << window;
  settle(1000);  // a dialog loads its record up to half a second after it shows
  if (w) {
    path_.last() = QStringLiteral("「%1」").arg(w->windowTitle());  // the title once loaded
    visit(w);
  }
  const QString key = w ? QString::fromLatin1(w->metaObject()->className()) + w->windowTitle() : QString();
  if (w && !qtOwn(w) && !explored_.contains(key)) {
    explored_.insert(key);
    explore(w, w, false);
  }
  if (w) closeWindow(w);
  open_.removeAll(window);
  path_.removeLast();
}

// The first row of every list in `part` selected, so the commands on a row can be clicked.
// With `pick`, where the part has a grid to fill (a document), the row is double-clicked
// instead, as the operator picks a product into it, and the grid is looked at with that line.
// False when the part went away meanwhile.
bool ClientWalk::selectFirstRows(QWidget* window, QWidget* part, bool pick) {
  QPointer<QWidget> alive(part);
  auto grids = [&] {  // the cells filled in, as a document's grid keeps blank lines to type into
    int filled = 0;
    for (jx::kit::LineGrid* g : part->findChildren<jx::kit::LineGrid*>()) {
      if (!g->isVisible()) continue;
      for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) filled += g->item(r, c) && !g->item(r, c)->text().isEmpty();
    }
    return filled;
  };
  bool picked = false;
  for (QAbstractItemView* v : part->findChildren<QAbstractItemView*>()) {
    if (qobject_cast<QHeaderView*>(v) || !v->isVisible() || !v->model() || v->model()->rowCount() == 0) continue;
    if (v->editTriggers() != QAbstractItemView::NoEditTriggers) continue;
    if (v->selectionModel() && v->selectionModel()->hasSelection()) continue;
    // A row is selected by a click on its cells, not on its tick (which only ticks it).
    const int from = v->model()->flags(v->model()->index(0, 0)) & Qt::ItemIsUserCheckable ? 1 : 0;
    QRect r = v->visualRect(v->model()->index(0, from));
    for (int c = from + 1; (!r.isValid() || r.width() < 8) && c < v->model()->columnCount(); ++c) r = v->visualRect(v->model()->index(0, c));
    if (!r.isValid()) continue;
    const int before = grids();
    if (pick && !picked && !part->findChildren<jx::kit::LineGrid*>().isEmpty() && qobject_cast<jx::kit::ListView*>(v)) {
      clickAndExplore(QStringLiteral("双击第一行"), [&] {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
      });
      picked = alive && grids() != before;
    } else {
      clickAndExplore(QStringLiteral("选中第一行"), [&] { QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center()); });
    }
    if (!alive) return false;
    settle(600);  // what a row loads beside it (a run's slips) comes on a timer, and enables commands
  }
  if (picked) {
    path_ << QStringLiteral("双击第一行");
    visit(window);
    path_.removeLast();
  }
  return true;
}

void ClientWalk::explore(QWidget* window, QWidget* part, bool docked) {
  QPointer<QWidget> alive(part);
  // Again before each button, as a button that reloads a page (首页, 更新) drops the selection.
  if (!selectFirstRows(window, part, true)) return;
  const int pages = jx_->PageControl1->count();
  for (const QPointer<QAbstractButton>& b : clickable(part)) {
    if (!alive || !alive->isVisible() || !selectFirstRows(window, part, false)) return;
    if (!b || !b->isVisible() || !b->isEnabled()) continue;
    if (leaveAlone && leaveAlone(where() + QStringLiteral(" › 「%1」").arg(label(b)))) continue;
    clickAndExplore(QStringLiteral("「%1」").arg(label(b)), [&] { QTest::mouseClick(b, Qt::LeftButton); });
    // A button that docks another page (the navigation pictures): that page has its own item.
    closeNewPages(pages);
    // A panel the click laid over the window (a category tree to choose from): looked at open,
    // then given up, as the operator does before going on.
    if (window) closeOpenPanels(window, QStringLiteral("「%1」").arg(label(b)));
    // A panel folded away is opened again, as an operator does to use it: its other pages are
    // looked at below, and folded they would show nothing.
    if (auto* bar = qobject_cast<jx::kit::CollapseBar*>(b.data()); bar && bar->collapsed()) {
      QTest::mouseClick(bar, Qt::LeftButton);
      settle();
    }
  }
  // The other pages of every tab widget of this part, each in turn.
  for (QTabWidget* tabs : part->findChildren<QTabWidget*>()) {
    if (!alive) return;
    if (tabs == jx_->PageControl1 || !tabs->isVisible()) continue;
    QPointer<QTabWidget> t(tabs);
    const int back = tabs->currentIndex();
    for (int i = 0; t && i < t->count(); ++i) {
      if (i == back || !t->isTabEnabled(i) || !t->isTabVisible(i)) continue;
      path_ << QStringLiteral("页「%1」").arg(t->tabText(i));
      QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
      settle();
      if (t && t->currentIndex() == i) {
        visit(window);
        explore(window, t->widget(i), docked);
        // The page's own commands in the corner of the tabs (a pane's 添加, 修改, ...).
        if (QWidget* corner = t ? t->cornerWidget(Qt::TopRightCorner) : nullptr; corner && corner->isVisible())
          explore(window, corner, docked);
      }
      path_.removeLast();
    }
    if (t && t->currentIndex() != back) QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(back).center());
  }
}

void ClientWalk::closeOpenPanels(QWidget* window, const QString& step) {
  for (jx::kit::TreePanel* panel : window->findChildren<jx::kit::TreePanel*>()) {
    if (!panel->isVisible() || panel->window() != window) continue;
    path_ << step + QStringLiteral(" › 面板");
    visit(window);
    path_.removeLast();
    QTest::mouseClick(panel->giveUpButton, Qt::LeftButton);
    settle(100);
  }
}

void ClientWalk::closeWindow(QWidget* window) {
  QPointer<QWidget> w(window);
  auto gone = [&] { return !w || !w->isVisible(); };
  QTest::keyClick(w, Qt::Key_Escape);
  settle(100);
  if (gone()) return;
  for (const QString& way : kWaysOut) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && b->window() == w && plain(b->text()) == way) {
        QTest::mouseClick(b, Qt::LeftButton);
        settle(100);
        if (gone()) return;
        break;
      }
  }
  if (auto* d = qobject_cast<QDialog*>(w.data())) d->done(QDialog::Rejected);
  else w->close();
  settle(100);
  if (gone()) return;
  w->hide();
  w->deleteLater();
  settle(100);
}

void ClientWalk::closeNewPages(int keep) {
  QTabWidget* pages = jx_->PageControl1;
  while (pages->count() > keep) {
    const int last = pages->count() - 1;
    QTest::mouseDClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(last).center());
    settle(100);
    if (pages->count() > last) jx_->closePage(last);  // a tab the double click did not reach
  }
}

}  // namespace jx::test
