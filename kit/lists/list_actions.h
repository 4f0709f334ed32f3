// The action table of a list window: one row per command, giving its tool button, its popup
// item, the function permission asked first and whether it needs a selected row. The bar
// builds the buttons and the popup, keeps the row commands enabled with the selection and runs
// the permission check through the client context before the handler, so a window writes
// only what its command does. The commands every list has (更新, 导出, 打印, 退出) are here too.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QMenu;
class QToolButton;

namespace jx::kit { class PagedList; }

namespace jx::kit {

struct ListAction {
  QString text = {};       // the tool button; empty: a popup item only (it runs the command)
  QString menuText = {};   // the popup item (it clicks the button); empty: not in the popup
  QString permission = {};  // function check (list's window name, permission); empty: none
  bool needsRow = false;   // enabled only while a row is selected
  std::function<void()> run = {};
  bool onDoubleClick = false;  // a double click on a row runs it
  std::function<void()> menuRun = {};  // the popup item's own action, run as it stands; empty: it clicks the button
};

// A window's own command asking the permission named as its button: `run` is a member of
// `window` ("添加", "公司会员添加", no row needed, &TJKeHuHuiYuanGuanLi::TianJiaClick).
template <class Window>
ListAction command(Window* window, const char* text, const char* menuText, bool needsRow, void (Window::*run)(),
                   bool onDoubleClick = false) {
  return {QString::fromUtf8(text), QString::fromUtf8(menuText), QString::fromUtf8(text), needsRow,
          [window, run] { (window->*run)(); }, onDoubleClick};
}

// The shared commands. Export and print ask their own permission (导出, 打印) inside.
ListAction refreshAction(jx::kit::PagedList& list, const QString& menuText = {});
ListAction exportAction(jx::kit::PagedList& list, QWidget* window, const QString& menuText = {});
ListAction printAction(jx::kit::PagedList& list, QWidget* window, const QString& menuText = {});
ListAction exitAction(QWidget* window, const QString& menuText = {});
// `action` as a popup item only: no button on the bar.
inline ListAction popupOnly(ListAction action) {
  action.text.clear();
  return action;
}

// A popup on `list` for a window that keeps its own buttons: each item presses its button, so
// it asks the same permission and is enabled as the button is when the popup opens.
void buttonPopup(jx::kit::PagedList& list, const std::vector<std::pair<QString, QAbstractButton*>>& items);

// Puts the items of `menu` that `texts` name in that order, after those it does not name, and
// drops its separators: a row menu whose items come from the bar and from the window's own
// contact menus, listed as the operator knows them.
void orderMenu(QMenu* menu, const QStringList& texts);

class ActionBar : public QWidget {
  Q_OBJECT

 public:
  // `list` must outlive the bar; the popup opens on the list's rows.
  ActionBar(jx::kit::PagedList& list, std::vector<ListAction> actions, QWidget* parent = nullptr);

  QToolButton* button(const QString& text) const;  // null when there is none
  QMenu* popup() const { return popup_; }           // null when no command has an item

 private:
  void trigger(const ListAction& a);

  jx::kit::PagedList& list_;
  std::vector<ListAction> actions_;
  std::vector<QToolButton*> buttons_;
  QMenu* popup_ = nullptr;
};

}  // namespace jx::kit
