// See list_actions.h.
#include "kit/lists/list_actions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include "kit/lists/export_xlsx.h"
#include "kit/lists/list_print.h"
#include "kit/lists/paged_list.h"

namespace jx::kit {

// Fields in order: button text, popup text, permission (none), needs a row, handler. Refresh asks
// no permission and works without a selected row.
ListAction refreshAction(jx::kit::PagedList& list, const QString& menuText) {
  return {QStringLiteral("更新"), menuText, {}, false, [&list] { list.GengXin(); }};
}

// No permission is set here because DaoChuShuJu checks 导出 itself. Because needsRow is true,
// trigger refuses to run without a selected row, even though the export writes the ticked rows.
ListAction exportAction(jx::kit::PagedList& list, QWidget* window, const QString& menuText) {
  return {QStringLiteral("导出"), menuText, {}, true, [&list, window] { jx::kit::DaoChuShuJu(list, window); }};
}

ListAction printAction(jx::kit::PagedList& list, QWidget* window, const QString& menuText) {
  return {QStringLiteral("打印"), menuText, {}, true, [&list, window] { jx::kit::DaYinLieBiao(list, window); }};
}

// Asks no permission and needs no row; confirmClose decides about closing.
ListAction exitAction(QWidget* window, const QString& menuText) {
  return {QStringLiteral("退出"), menuText, {}, false, [window] { jx::kit::confirmClose(window); }};
}

ActionBar::ActionBar(jx::kit::PagedList& list, std::vector<ListAction> actions, QWidget* parent)
    : QWidget(parent), list_(list), actions_(std::move(actions)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  // `buttons_` gets one entry per action, null for popup-only ones, so button() can look it up by
  // the same index as `actions_`.
  for (const ListAction& a : actions_) {
    if (a.text.isEmpty()) {  // the popup's own item, beside the commands the bar shows
      buttons_.push_back(nullptr);
      if (!popup_) popup_ = new QMenu(this);
      QAction* item = popup_->addAction(a.menuText);
      // Captures an element of `actions_` by reference. `actions_` is private and only filled in
      // the initializer, so the address stays valid for the bar's life. The item goes through
      // trigger, which checks the row and permission.
      connect(item, &QAction::triggered, this, [this, &a] { trigger(a); });
      if (a.needsRow) list_.addRowAction(item);
      continue;
    }
    auto* b = new QToolButton(this);
    b->setText(a.text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    row->addWidget(b);
    buttons_.push_back(b);
    connect(b, &QToolButton::clicked, this, [this, &a] { trigger(a); });
    if (a.needsRow) list_.addRowButton(b);
    // This button is the one the list presses on a row double click.
    if (a.onDoubleClick) list_.setDetailsButton(b);
    if (a.menuText.isEmpty()) continue;
    if (!popup_) popup_ = new QMenu(this);
    QAction* item = popup_->addAction(a.menuText);
    // `menuRun` is called directly and skips trigger's row and permission checks. Otherwise the
    // item clicks the button, which goes through trigger.
    if (a.menuRun) connect(item, &QAction::triggered, this, [&a] { a.menuRun(); });
    else connect(item, &QAction::triggered, b, &QToolButton::click);
    if (a.needsRow) list_.addRowAction(item);
  }
  row->addStretch(1);
  // The list gets a popup only when at least one command has an item.
  if (popup_) list_.setPopup(popup_);
}

QToolButton* ActionBar::button(const QString& text) const {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i].text == text) return buttons_[i];
  return nullptr;
}

void ActionBar::trigger(const ListAction& a) {
  // The row is checked before the permission, so no permission check runs while no row is
  // selected.
  if (a.needsRow && list_.selectedRow() < 0) return;
  if (!a.permission.isEmpty() && !list_.host().functionGranted(list_.setup().windowName, a.permission)) return;
  if (a.run) a.run();
}

void buttonPopup(jx::kit::PagedList& list, const std::vector<std::pair<QString, QAbstractButton*>>& items) {
  // Parented to the list, so the menu lives and dies with it.
  auto* menu = new QMenu(&list);
  for (const auto& [text, button] : items) {
    QAction* a = menu->addAction(text);
    QObject::connect(a, &QAction::triggered, button, &QAbstractButton::click);
    // Each item copies its button's enabled state just before the menu shows, instead of following
    // it at all times.
    QObject::connect(menu, &QMenu::aboutToShow, a, [a, b = button] { a->setEnabled(b->isEnabled()); });
  }
  list.setPopup(menu);
}

void orderMenu(QMenu* menu, const QStringList& texts) {
  for (QAction* a : menu->actions())
    if (a->isSeparator()) delete a;
  // Each named item is moved to the end in turn: [A,B,C] with texts [C,A] becomes [B,C,A]. Names
  // not found are skipped, and only the first item with a repeated text moves.
  for (const QString& text : texts)
    for (QAction* a : menu->actions())
      if (a->text() == text) {
        menu->removeAction(a);
        menu->addAction(a);
        break;
      }
}

}  // namespace jx::kit
