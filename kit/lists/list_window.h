// A list window assembled from its description: the query panel with its collapse bar on the
// left, the command bar, the list (paged or not), an optional line showing one column of the
// selected row and optional related-row panes below. A window built on it states its
// description in its constructor, adds its commands with setActions() and writes only its
// special actions (see docs/window-kit.md).
#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kit/lists/list_actions.h"
#include "kit/lists/paged_list.h"
#include "kit/lists/query_panel.h"
#include "kit/lists/related_rows.h"

class QHBoxLayout;
class QLineEdit;
class QMenu;
class QToolButton;
class QSplitter;
class QVBoxLayout;

namespace jx::kit {

class ClientContext;

struct ListWindowSetup {
  jx::kit::PagedListSetup list;
  std::optional<QueryPanelSetup> query;
  QString noteColumn;                // a read-only line under the list shows this column of the selected row
  std::vector<RelatedRows> related;  // panes under the list
  bool relatedBeside = false;        // the panes right of the list instead of under it
  // Panes beside the list: their width when the window is first shown, the list taking the
  // rest (a voucher's lines whose amounts must show); 0: as the two sides' size hints ask.
  int relatedWidth = 0;
  int relatedDelayMs = 500;          // the panes load this long after the selection settles
  // Panes under the list: the 10-pixel handle between list and panes folds them away when
  // clicked and opens them to this height again; 0: a plain handle.
  int relatedOpenHeight = 0;
  bool enterMovesOn = false;         // Enter in an input moves to the next control (installEnterAsTab)
};

class ListWindow : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the window. The window frees itself when closed.
  ListWindow(ClientContext& ctx, ListWindowSetup setup, QWidget* parent = nullptr);

  ClientContext& context() const { return ctx_; }
  jx::kit::PagedList* list() const { return list_; }
  QueryPanel* query() const { return query_; }         // null without a query panel
  QLineEdit* note() const { return note_; }            // null without a note column
  RelatedPanes* related() const { return related_; }   // null without panes
  QWidget* relatedBar() const { return relatedBar_; }  // the panes' fold bar; null without one
  ActionBar* actions() const { return actions_; }
  QToolButton* button(const QString& text) const;

  // The trimmed value of `source` in the selected row; empty without a selection.
  QString selected(const QString& source) const;
  // Runs `q` on the list (GO_Data and the row buttons are the caller's); false, after the
  // query's own warning if it has one, when the server failed it.
  bool runQuery(const ListQuery& q);

 protected:
  // Builds the command bar above the list; call once from the window's constructor.
  void setActions(std::vector<ListAction> actions);
  // A window's own search panel in place of the query panel: on the left, with the collapse
  // bar that folds it to 1 pixel and opens it to `expandedWidth`.
  void setSidePanel(QWidget* panel, int expandedWidth = 268);
  // A window's own panel under the list, the two split by what their hints ask (a window
  // without panes); `wholeWidth`: under the query panel too, which then stands beside the list
  // only and leaves the list its width.
  void setBelowPanel(QWidget* panel, bool wholeWidth = false);
  // Copies the items of a contact menu (dial, QQ, e-mail, ...) to the end of the row menu:
  // enabled with a selected row, each run only after the window's function `function`.
  // `popupTexts` gives an item another text in the row menu, where the window names it so.
  // Call after setActions.
  void addToRowMenu(QMenu* items, const QString& function, const QHash<QString, QString>& popupTexts = {});
  // The contact menu the "联系" command pops up, made of `items` and copied to the row menu
  // as addToRowMenu does (asking "联系", `popupTexts` as there). Call after setActions.
  QMenu* contactMenu(const std::vector<std::pair<QString, std::function<void()>>>& items,
                     const QHash<QString, QString>& popupTexts = {});
  // Opens a contact link made from a database value (contact_links.h), or warns with
  // `invalidText` when the value gave none.
  void openLink(const std::optional<QUrl>& url, const QString& invalidText);

 private:
  ClientContext& ctx_;
  jx::kit::PagedList* list_ = nullptr;
  QueryPanel* query_ = nullptr;
  QLineEdit* note_ = nullptr;
  RelatedPanes* related_ = nullptr;
  ActionBar* actions_ = nullptr;
  QSplitter* split_ = nullptr;     // list and panes; sized by their hints when first shown
  QWidget* relatedBar_ = nullptr;
  bool beside_ = false;
  QVBoxLayout* right_ = nullptr;  // command bar, then list and panes
  QHBoxLayout* all_ = nullptr;    // panel, collapse bar, right side
};

}  // namespace jx::kit
