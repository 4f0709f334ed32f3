// The rows of a list as a table model: the texts of each row, a tick per row and the rows'
// colours. The paged list, the related-row panes and the chooser show one; windows read its
// cells by the column's source, never by position. It holds no widget, so its rules (sorting,
// ticks, colours by position) are tested without one.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace jx::kit {

class ListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // One column: its header caption and the source its cells are read by (empty: none).
  struct Column {
    QString caption = {};
    QString source = {};
    Qt::Alignment alignment = {};  // the cells' alignment; none: the view's own
  };
  // With `ticks` column 0 carries the rows' check boxes (beside its text, if any).
  explicit ListModel(std::vector<Column> columns, bool ticks, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;  // ticks, colours
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Ascending whatever `order` says, as the lists compare texts (listTextLess); equal texts
  // keep their order. Ticks move with their rows; colours stay with the positions.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The rows anew, each its texts by column; none ticked.
  void setRows(std::vector<QStringList> rows);
  void removeRow(int row);
  void removeRows(std::vector<int> rows);  // any order; a row outside the list is skipped
  void clear();

  // The text at `row`, `column` (by position or by source); empty outside the list. A source
  // no column has is a caller's mistake.
  const QString& text(int row, int column) const;
  QString text(int row, const QString& source) const;
  void setText(int row, int column, const QString& text);
  int columnOf(const QString& source) const;  // -1 when no column has it
  void setAlignment(int column, Qt::Alignment alignment);

  bool ticked(int row) const;
  void setTicked(int row, bool on);
  void setAllTicked(bool on);
  std::vector<int> tickedRows() const;  // top to bottom

  // Colours. `background(row, column)` paints each cell by its position (an invalid colour:
  // the view's own) and the text is black; a row's own colour, from `own(row)`, wins over it
  // for the whole row. recolour() works the own colours out again and drops the cells'
  // colours set one by one (setData); without a background the rows keep the view's colours.
  using Background = std::function<QColor(int row, int column)>;
  void recolour(Background background, const std::function<QColor(int row)>& own = {});

 signals:
  void tickChanged(int row);

 private:
  struct Row {
    QStringList texts = {};
    bool ticked = false;
    QColor own = {};  // the row's own colour; invalid: by position
  };
  QColor cellColour(int row, int column) const;

  std::vector<Column> columns_;
  bool ticks_;
  QHash<QString, int> bySource_;  // case-insensitive: the sources in lower case
  std::vector<Row> rows_;
  Background background_;
  QHash<quint64, QColor> set_;  // colours set on single cells, by row << 32 | column
};

}  // namespace jx::kit
