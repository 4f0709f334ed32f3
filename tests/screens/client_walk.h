// The whole client walked as an operator walks it, for the layout test and the screenshot tool:
// a signed-in program under the shipped style at a given screen size, every menu item clicked
// through the menu bar, every page and window that opens, every dialog and picker their
// buttons open (answered from a timer while they run modally), every message box; each one
// handed to a visitor once it is up and settled, then closed as an operator closes it.
//
// Clicking is blind but careful: every button except those that leave, save, delete or post
// (关闭, 确定, 保存, 删除, ...), and every question is answered "no", so the walk changes no data
// on purpose; a window it opened twice is looked at twice but its buttons are clicked once.
#pragma once

#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class TJX;
class TTData;

namespace jx::test {

class InProcessServer;
class WalkServices;

class ClientWalk {
 public:
  // Called with each top-level window once it is up: the main window for a docked page, the
  // dialog, the message box. `path` says how it was reached: "【会员管理】会员管理 › 高级查询".
  using Visitor = std::function<void(QWidget* window, const QString& path)>;

  // `resources`: the source tree's resources/ folder (the shipped styles in vcl/). Starts a
  // jx-server in the process with a few rows of every kind (walk_rows.h), signs in CZ001 of GS000001.
  ClientWalk(const QString& resources, QSize screen, Visitor visit);
  ~ClientWalk();
  ClientWalk(const ClientWalk&) = delete;
  ClientWalk& operator=(const ClientWalk&) = delete;

  TJX& mainWindow() { return *jx_; }

  // The login window, then the main window once signed in.
  void walkStart();
  // Every item of the top menu captioned `menu` ("【会员管理】"), clicked in the menu bar.
  void walkMenu(const QString& menu);
  // The menus' captions, in order.
  static QStringList menus();

  // A click the walk must not make yet (a known crash being mended elsewhere), by the path the
  // click would add: true leaves the button alone.
  std::function<bool(const QString& path)> leaveAlone;

  // Where the walk is now (for a message when something goes wrong).
  QString where() const { return path_.join(QStringLiteral(" › ")); }

 private:
  friend class WalkServices;
  void seed();
  void settle(int fakeMs = 400);
  void clickMenuItem(QAction* item);
  // Runs `click`; any window it opens meanwhile (modal or not) is explored, then closed.
  void clickAndExplore(const QString& step, const std::function<void()>& click);
  void explore(QWidget* window, QWidget* root, bool docked);
  bool selectFirstRows(QWidget* window, QWidget* part, bool pick);
  void exploreNewWindow(QWidget* window);
  void closeWindow(QWidget* window);
  // Every panel laid over `window` that is open (reached by `step`): visited, then given up.
  void closeOpenPanels(QWidget* window, const QString& step);
  void closeNewPages(int keep);
  void visit(QWidget* window);
  QSet<QWidget*> shownWindows() const;

  Visitor visit_;
  QSize screen_;
  std::unique_ptr<QTemporaryDir> folder_;
  WalkServices* services_ = nullptr;  // owned by the services slot
  std::unique_ptr<InProcessServer> server_;
  std::unique_ptr<TJX> jx_;
  std::unique_ptr<TTData> data_;
  QStringList path_;                 // the steps to the window being explored
  QSet<QString> explored_;           // windows (class and title) whose buttons were clicked
  QList<QPointer<QWidget>> open_;    // the windows being explored, outermost first
};

}  // namespace jx::test
