// The id/pid tree view; the placing of rows lives in id_tree.cpp.
#include "kit/trees/tree_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStyle>

#include <vector>

#include "platform/remote/dataset.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/trees/id_tree.h"

namespace jx::kit {
namespace {

constexpr int kIdRole = Qt::UserRole;

// The three node images: closed with children, leaf, open.
const QIcon& nodeIcon(int kind) {
  // Built once, on the first call, from the application's style, so a QApplication must exist by
  // then; index 0 is a closed node with children, 1 a leaf, 2 an open node.
  static const QIcon icons[3] = {QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
                                 QApplication::style()->standardIcon(QStyle::SP_FileIcon),
                                 QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon)};
  return icons[kind];
}

}  // namespace

// For example, table Dept, name column Name and company column GS give "select ID,PID,Name from
// Dept where GS=:g order by ID"; without a company column the where part is left out.
QString treeSelectSql(const TreeSource& s) {
  QString sql = QStringLiteral("select %1,%2,%3 from %4").arg(s.idColumn, s.parentColumn, s.nameColumn, s.table);
  if (!s.companyColumn.isEmpty()) sql += QStringLiteral(" where ") + s.companyColumn + QStringLiteral("=:g");
  return sql + QStringLiteral(" order by ") + s.idColumn;
}

IdTreeView::IdTreeView(QWidget* parent, bool icons) : QTreeWidget(parent), icons_(icons) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Expanding or collapsing a node swaps its picture between the open and the closed folder.
  connect(this, &QTreeWidget::itemExpanded, this, &IdTreeView::refreshIcon);
  connect(this, &QTreeWidget::itemCollapsed, this, &IdTreeView::refreshIcon);
}

void IdTreeView::clearNodes() {
  byId_.clear();
  clear();
}

void IdTreeView::focusInEvent(QFocusEvent* event) {
  // Once a node is current, focusing works as in the base class.
  if (currentIndex().isValid()) {
    QTreeWidget::focusInEvent(event);
    return;
  }
  {
    const QSignalBlocker quiet(selectionModel());  // the node the base class makes current is no choice
    QTreeWidget::focusInEvent(event);
    // The current index is cleared while the signals are still blocked, so listeners never see a
    // node become current and then go.
    selectionModel()->clearCurrentIndex();
  }
  viewport()->update();
}

QString IdTreeView::nodeId(const QTreeWidgetItem* node) { return node ? node->data(0, kIdRole).toString() : QString(); }

QTreeWidgetItem* IdTreeView::SearchNode(const QString& id) const { return byId_.value(id, nullptr); }

QTreeWidgetItem* IdTreeView::AddNode(QTreeWidgetItem* parent, const QString& id, const QString& text) {
  auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  node->setText(0, text);
  node->setData(0, kIdRole, id);
  if (!byId_.contains(id)) byId_.insert(id, node);  // a later node with the same id never hides the first
  refreshIcon(node);
  // A parent that has just gained its first child turns from a leaf into a closed folder.
  if (parent) refreshIcon(parent);
  return node;
}

void IdTreeView::refreshIcon(QTreeWidgetItem* node) {
  if (!icons_) return;
  // A node with no children gets the leaf (1); otherwise an expanded node gets the open folder (2)
  // and a collapsed one the closed folder (0).
  node->setIcon(0, nodeIcon(node->childCount() == 0 ? 1 : node->isExpanded() ? 2 : 0));
}

std::optional<int> IdTreeView::JiaZaiShu(ClientContext& context, const TreeSource& source, const QString& failText) {
  // The view is emptied before the read, so a failed read leaves it empty.
  clearNodes();
  std::vector<TreeRow> rows;
  try {
    jx::remote::TClientDataSet ds(context.connection(), source.provider);
    ds.CommandText = treeSelectSql(source);
    if (!source.companyColumn.isEmpty()) ds.Params.set(QStringLiteral("g"), context.fields().GongSiID);
    ds.Open();
    rows.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next())
      rows.push_back({ds.Fields(0).AsString(), ds.Fields(1).AsString(), ds.Fields(2).AsString()});
  } catch (const std::exception& e) {
    reportOrReconnect(context, this, failText, e);
    return std::nullopt;
  }
  showRows(rows);
  return static_cast<int>(rows.size());
}

void IdTreeView::showRows(const std::vector<TreeRow>& rows) {
  // It clears here too, so it can be called on its own with rows read elsewhere.
  clearNodes();
  setUpdatesEnabled(false);
  const std::vector<PlacedRow> placed = placeRows(rows);
  std::vector<QTreeWidgetItem*> nodes(rows.size(), nullptr);
  QList<QTreeWidgetItem*> tops;
  byId_.reserve(static_cast<int>(placed.size()));
  for (const PlacedRow& p : placed) {
    const TreeRow& r = rows[p.row];
    // nodes[p.parent] must already be built, so this relies on placeRows listing each parent
    // before its children; top-level nodes are gathered and added in one call.
    auto* node = p.parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(nodes[p.parent]);
    node->setText(0, r.name);
    node->setData(0, kIdRole, r.id);
    if (!byId_.contains(r.id)) byId_.insert(r.id, node);
    nodes[p.row] = node;
    if (p.parent < 0) tops << node;
  }
  addTopLevelItems(tops);
  // Pictures are set only once every node has its children, because the picture depends on
  // childCount; rows placeRows did not place stay null.
  for (QTreeWidgetItem* node : nodes)
    if (node) refreshIcon(node);
  setUpdatesEnabled(true);
}

}  // namespace jx::kit
