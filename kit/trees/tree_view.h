// The tree view every id/pid table is shown in (`JiaZaiShu`, `AddNode`, `SearchNode`): product
// and supplier categories, departments, member levels and regions, SMS presets. A window
// names its table and columns in a TreeSource; the view loads the rows, places them (id_tree.h)
// and finds a node by its id through an index, never by walking the tree.
#pragma once

#include <QHash>
#include <QString>
#include <QTreeWidget>

#include <optional>
#include <vector>

#include "kit/trees/id_tree.h"

namespace jx::kit {

class ClientContext;

struct TreeSource {
  QString table;
  QString idColumn = QStringLiteral("ID");
  QString parentColumn = QStringLiteral("PID");
  QString nameColumn;
  QString companyColumn;  // the own company's rows only; empty: every company's rows
  QString provider = QStringLiteral("SQL");
};

// "select ID,PID,<name> from <table> [where <company>=:g] order by ID".
QString treeSelectSql(const TreeSource& source);

class IdTreeView : public QTreeWidget {
  Q_OBJECT

 public:
  // Without `icons` the nodes show no folder and leaf pictures (a fixed list of kinds).
  explicit IdTreeView(QWidget* parent = nullptr, bool icons = true);

  // JiaZaiShu: empties the view and loads `source` (scoped to the context's GongSiID when the
  // source has a company column), repainting suspended. Answers the number of rows read, or
  // nothing when the server failed (the view is then empty): after `failText`'s warning when
  // given, else after GengXin_Data.
  std::optional<int> JiaZaiShu(ClientContext& context, const TreeSource& source, const QString& failText = {});

  // The placing and node building of JiaZaiShu for rows already read (id_tree.h).
  void showRows(const std::vector<TreeRow>& rows);

  // A node as the last child of `parent` (the last top-level node without one) carrying `id`.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& id, const QString& text);
  // The first node placed that carries exactly `id`; null when none does.
  QTreeWidgetItem* SearchNode(const QString& id) const;
  static QString nodeId(const QTreeWidgetItem* node);

  void clearNodes();  // clear() leaves the index stale; use this

 protected:
  // A view given the focus makes its first node current; here a node is current only once the
  // operator (or the window) chose one, so no command acts on a node nobody picked.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void refreshIcon(QTreeWidgetItem* node);

  QHash<QString, QTreeWidgetItem*> byId_;  // first node of each id
  bool icons_;
};

}  // namespace jx::kit
