// The main window's commands as data: one row per item of the main menu `CaiDan` with its
// caption, the window permission it asks, what it does and which window it opens. Business
// windows are built in other folders; they hook into their command at start-up through
// registerWindow() (kit/window_registry.h). A command whose window nobody registered
// asks its permission and then says so plainly.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "kit/window_registry.h"

class QAction;
class QWidget;
class TJX;

namespace jx::shell {

enum class CommandKind {
  ActivateOrDock,  // activate the page captioned `page`, or dock a new window
  NewPage,         // always dock a new window (several may be open)
  Modal,           // create, show modally, free
  PermissionOnly,  // ask the permission; nothing opens
  AlwaysRefused,   // refuses every operator, the super administrator too
  PlugIn,          // hands over to a plug-in bridge of the main window (`handler`)
  LogOff,          // TJX::ZhuXiao
  Exit,            // asks, then closes the main window
  ProviderLink,    // opens one of the provider's addresses (`link`, a settings key)
  Handover,        // 员工交班管理: the giver's row, then the handover window
  About,           // clicks SJ_GuanYu: the about box
};

struct MenuCommand {
  const char* item;        // the menu item's name; also the QAction's objectName
  int menu;                // index into topMenuCaptions()
  const char* caption;     // menu text
  const char* permission;  // window permission asked first; "" asks none
  CommandKind kind;
  const char* page;        // page caption looked for (activate or dock); "" = `permission`
  const char* window;      // the window class it opens; "" when none
  bool hidden = false;     // not visible in the menu; still runs when clicked from code
  void (TJX::*handler)() = nullptr;  // PlugIn
  const char* link = "";   // ProviderLink: key in section [Provider] of jx.ini
  bool addMode = false;    // Modal: the window opens with Var_GongNeng "1" (add)
};

// Every command in menu order.
const std::vector<MenuCommand>& menuCommands();
const MenuCommand* findCommand(const QString& item);
// "【系统维护】" ... "【帮助】".
const QStringList& topMenuCaptions();

// Runs a command as a click on its item does.
void runCommand(TJX& jx, const MenuCommand& command);
// Clicks the main window's item `item` (as the toolbar and the navigation page do); false when
// the main window or the item does not exist.
bool clickCommand(const QString& item);

// The provider's address under `key` of section [Provider] in jx.ini, with our default.
QString providerAddress(const QString& key);

}  // namespace jx::shell
