// See list_model.h.
#include "kit/lists/list_model.h"

#include <QBrush>

#include <algorithm>

#include "kit/lists/paged_list_core.h"

namespace jx::kit {
namespace {

// Row in the high 32 bits, column in the low: (2,3) gives 0x0000000200000003. Casting the column
// to quint32 keeps a negative value from spreading into the row bits.
quint64 cellKey(int row, int column) { return (static_cast<quint64>(row) << 32) | static_cast<quint32>(column); }

// "\r\n" is replaced first so a Windows line end becomes one space, not two.
QString oneLine(QString t) {
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return t;
}

}  // namespace

ListModel::ListModel(std::vector<Column> columns, bool ticks, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), ticks_(ticks) {
  // Sources are stored in lower case so lookups ignore case. The first column with a source wins;
  // a later column with the same source cannot be reached by source.
  for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
    if (!columns_[c].source.isEmpty() && !bySource_.contains(columns_[c].source.toLower()))
      bySource_.insert(columns_[c].source.toLower(), c);
}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row(), column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      // A row is one line high: a note of several lines shows them side by side. Rows all
      // take the first row's height (the view's uniform rows), so one tall row would make them all.
      const QString& t = text(row, column);
      // Text without line breaks is returned untouched, avoiding a copy.
      if (!t.contains(QLatin1Char('\n')) && !t.contains(QLatin1Char('\r'))) return t;
      return oneLine(t);
    }
    case Qt::EditRole:
      return text(row, column);
    case Qt::CheckStateRole:
      if (ticks_ && column == 0) return static_cast<int>(rows_[row].ticked ? Qt::Checked : Qt::Unchecked);
      return {};
    case Qt::BackgroundRole: {
      // Without a background function, only cells coloured through setData get a brush; all others
      // keep the view's colours.
      if (!background_ && !set_.contains(cellKey(row, column))) return {};
      const QColor c = cellColour(row, column);
      return c.isValid() ? QVariant(QBrush(c)) : QVariant(QBrush());
    }
    case Qt::ForegroundRole:
      // Black text wherever the model paints the background, so it stays readable on the colour.
      if (background_ || set_.contains(cellKey(row, column))) return QBrush(Qt::black);
      return {};
    case Qt::TextAlignmentRole:
      // Alignment applies only when one is set, and vertical centring is always added to it.
      if (columns_[column].alignment.toInt()) return (columns_[column].alignment | Qt::AlignVCenter).toInt();
      return {};
    default:
      return {};
  }
}

QColor ListModel::cellColour(int row, int column) const {
  // Order of precedence: a single cell's colour, then the row's own colour, then the background
  // function.
  if (const auto it = set_.constFind(cellKey(row, column)); it != set_.constEnd()) return *it;
  if (rows_[row].own.isValid()) return rows_[row].own;
  return background_ ? background_(row, column) : QColor();
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  if (role == Qt::CheckStateRole && ticks_ && index.column() == 0) {
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
  }
  if (role == Qt::BackgroundRole) {
    // The colour is keyed by position, not by row content, so sort() leaves it where it was.
    set_.insert(cellKey(index.row(), index.column()), value.value<QBrush>().color());
    emit dataChanged(index, index, {Qt::BackgroundRole, Qt::ForegroundRole});
    return true;
  }
  return false;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (ticks_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return columns_[section].caption;
}

// The order argument is ignored; the rows always end up ascending.
void ListModel::sort(int column, Qt::SortOrder) {
  if (column < 0 || column >= columnCount()) return;
  // Persistent indexes (such as the selection) are taken before the move and remapped afterwards,
  // so they follow their rows.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sorts row numbers, not rows. Being stable, texts ["b","a","b"] give the order [1,0,2].
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return listTextLess(text(a, column), text(b, column)); });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  // Maps each old position to its new one, for remapping the persistent indexes.
  std::vector<int> newRow(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(rows_[order[i]]));
    newRow[order[i]] = static_cast<int>(i);
  }
  rows_ = std::move(sorted);
  // A row's own colour is worked out by its position again at the next recolour().
  for (Row& r : rows_) r.own = QColor();
  QModelIndexList after;
  for (const QModelIndex& i : before) after << index(newRow[i.row()], i.column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::setRows(std::vector<QStringList> rows) {
  beginResetModel();
  rows_.clear();
  rows_.reserve(rows.size());
  // Each new row starts unticked and has no own colour.
  for (QStringList& texts : rows) rows_.push_back(Row{std::move(texts)});
  set_.clear();
  endResetModel();
}

void ListModel::removeRow(int row) { removeRows({row}); }

void ListModel::removeRows(std::vector<int> rows) {
  // Sorted descending and deduplicated, so removing one row never shifts a row still to be
  // removed: {1,3,1} removes 3, then 1.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) {
    if (row < 0 || row >= rowCount()) continue;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
  }
  set_.clear();  // the cells' own colours were set by position
}

void ListModel::clear() { setRows({}); }

const QString& ListModel::text(int row, int column) const {
  // A static empty string lets a reference be returned outside the list. A row with fewer texts
  // than columns reads as empty in the rest.
  static const QString none;
  if (row < 0 || row >= rowCount() || column < 0) return none;
  const QStringList& texts = rows_[row].texts;
  return column < texts.size() ? texts[column] : none;
}

QString ListModel::text(int row, const QString& source) const {
  const int c = columnOf(source);
  Q_ASSERT_X(c >= 0, "ListModel::text", "no column of that source");  // a window's own mistake
  return text(row, c);
}

void ListModel::setText(int row, int column, const QString& value) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  QStringList& texts = rows_[row].texts;
  while (texts.size() <= column) texts << QString();
  // An unchanged value emits no signal.
  if (texts[column] == value) return;
  texts[column] = value;
  emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

int ListModel::columnOf(const QString& source) const { return bySource_.value(source.toLower(), -1); }

void ListModel::setAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= columnCount()) return;
  columns_[column].alignment = alignment;
  // No rows means no valid index range, so nothing is emitted.
  if (rowCount()) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

bool ListModel::ticked(int row) const { return row >= 0 && row < rowCount() && rows_[row].ticked; }

void ListModel::setTicked(int row, bool on) {
  // tickChanged fires only on a real change, so setAllTicked signals only the rows it flips.
  if (row < 0 || row >= rowCount() || rows_[row].ticked == on) return;
  rows_[row].ticked = on;
  emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
  emit tickChanged(row);
}

void ListModel::setAllTicked(bool on) {
  for (int r = 0; r < rowCount(); ++r) setTicked(r, on);
}

std::vector<int> ListModel::tickedRows() const {
  std::vector<int> out;
  for (int r = 0; r < rowCount(); ++r)
    if (rows_[r].ticked) out.push_back(r);
  return out;
}

void ListModel::recolour(Background background, const std::function<QColor(int row)>& own) {
  background_ = std::move(background);
  set_.clear();
  // Own colours are worked out again from the current positions; without `own` every row's own
  // colour is cleared.
  for (int r = 0; r < rowCount(); ++r) rows_[r].own = own ? own(r) : QColor();
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

}  // namespace jx::kit
