// The side panes of a list window: each tab shows rows related to the selected row (an
// operator's latest log rows, its cash rows), loaded a moment after the selection settles
// (TongJi) for the visible tab only. A pane is described by its select, whose :n is the
// selected row's value of one list column, and its columns, read by name.
#pragma once

#include <QString>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "shell/kit/paged_list.h"

class QLabel;
class QTreeWidget;

namespace jx::kit {

struct RelatedRows {
  QString caption;                              // the tab
  QString sql;                                  // select ...; :n is the key's value
  QString key;                                  // the list column whose trimmed value is :n
  std::vector<jx::lists::ListColumn> columns;   // after "序号"; a stretching one takes the rest
  QString status;                               // the line under the pane
};

class RelatedPanes : public QTabWidget {
  Q_OBJECT

 public:
  // `list` must outlive the panes.
  RelatedPanes(jx::lists::PagedList& list, std::vector<RelatedRows> panes, int delayMs = 500,
               QWidget* parent = nullptr);

  QTreeWidget* pane(int i) const { return views_.at(i); }
  QLabel* statusLine(int i) const { return statuses_.at(i); }
  Deferred* TongJi() const { return tongJi_.get(); }
  void TongJiTimer();  // loads the visible pane for the selected row

 private:
  void rowSelected(int row);
  void load(int i, const QString& value);
  void fit(int i);
  bool eventFilter(QObject* watched, QEvent* event) override;  // a resize refits

  jx::lists::PagedList& list_;
  std::vector<RelatedRows> panes_;
  std::vector<QTreeWidget*> views_;
  std::vector<QLabel*> statuses_;
  std::unique_ptr<Deferred> tongJi_;
};

}  // namespace jx::kit
