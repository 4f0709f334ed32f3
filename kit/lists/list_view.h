// The view of a list's rows (a ListModel): whole rows selected one at a time, grid lines,
// no editing, columns as wide as their described width and their texts. The paged list, the
// related-row panes and the chooser show their rows in one; a window asks it for the selected
// row and reads the cells through the model, by source.
#pragma once

#include <QString>
#include <QTreeView>

#include <optional>
#include <utility>
#include <vector>

#include "kit/lists/list_model.h"

namespace jx::kit {

class ListView : public QTreeView {
  Q_OBJECT

 public:
  // The view shows `model`, which must outlive it.
  explicit ListView(ListModel* model, QWidget* parent = nullptr);

  ListModel* rows() const { return model_; }
  int rowCount() const { return model_->rowCount(); }
  QString cell(int row, const QString& source) const { return model_->text(row, source); }
  int selectedRow() const;  // -1 without a selection
  // Selects `row` and makes it current, as a click on it does; -1 clears the selection.
  void selectRow(int row);

  // Column widths: each at least its described width (`least`, by column; missing: the
  // header's) and as wide as its header and content up to a limit; `stretch` (or -1) takes
  // what the others leave: with columns after it, cut where its content is wider, so those
  // columns stay in view; last, never less than its content. Short of room, first the room a
  // described width leaves empty beyond a column's caption and content goes, then the long
  // texts give way together, the longest first: the stretching column down to its caption and
  // the columns before it that a long text widened down to their described width (one
  // described 0 keeps its content whole). The view keeps the rule and fits again whenever its
  // width or its rows change.
  void fitColumns(const std::vector<int>& least, int stretch);

 signals:
  void rowSelected(int row);       // -1 when the selection went
  void rowClicked(int row);
  void rowDoubleClicked(int row);

 protected:
  // A removed selected row leaves no row selected: a neighbour taking its place would be acted
  // on by the next command (and the next Enter) without the operator having chosen it.
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  bool viewportEvent(QEvent* event) override;  // a new width fits the columns again

 private:
  void refit();  // by the last fitColumns' rule, once there is one
  ListModel* model_;
  bool selectedBeforeReset_ = false;
  std::optional<std::pair<std::vector<int>, int>> rule_;  // the last fitColumns' arguments
};

}  // namespace jx::kit
