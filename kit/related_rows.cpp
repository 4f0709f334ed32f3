// See related_rows.h.
#include "kit/related_rows.h"

#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lookup_text.h"

namespace jx::kit {

// Builds one tab per pane: an optional search row, a tree view whose first column "序号" numbers the
// rows, then the pane's columns, and a status label below. Views, statuses and searches are pushed
// in pane order, so index i in each of them and in panes_ always names the same pane.
RelatedPanes::RelatedPanes(jx::kit::PagedList& list, std::vector<RelatedRows> panes, int delayMs, QWidget* parent)
    : QTabWidget(parent), list_(list), panes_(std::move(panes)) {
  // Loading a pane never runs straight from a selection: rowSelected and a tab change only start
  // tongJi_, and TongJiTimer runs after delayMs.
  tongJi_ = std::make_unique<Deferred>(list_.host(), this, delayMs, [this] { TongJiTimer(); });
  for (const RelatedRows& r : panes_) {
    auto* page = new QWidget(this);
    auto* view = new QTreeWidget(page);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->header()->setStretchLastSection(false);
    QStringList captions{QStringLiteral("序号")};
    for (const auto& c : r.columns) captions << c.caption;
    view->setHeaderLabels(captions);
    // The viewport's resizes come to eventFilter, which fits the columns to the new width.
    view->viewport()->installEventFilter(this);
    auto* status = new QLabel(r.status, page);
    status->setWordWrap(true);  // a long status takes a second line, never the page's width
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    Search search;
    if (!r.searchColumns.isEmpty()) {
      // The index this pane will have once its view is pushed below; the lambdas keep it so each
      // search box works on its own pane.
      const int i = static_cast<int>(views_.size());
      search.box = new QLineEdit(page);
      search.box->setPlaceholderText(r.searchHint);
      search.button = new QPushButton(QStringLiteral("查询"), page);
      auto* row = new QHBoxLayout;
      row->addWidget(search.box, 1);
      row->addWidget(search.button);
      v->addLayout(row);
      connect(search.box, &QLineEdit::returnPressed, this, [this, i] { this->search(i); });
      connect(search.button, &QPushButton::clicked, this, [this, i] { this->search(i); });
    }
    // Every pane gets an entry, with a null box when it has no search columns, so searches_ stays
    // aligned with panes_ and search() can test the box.
    searches_.push_back(search);
    v->addWidget(view, 1);
    v->addWidget(status);
    addTab(page, r.caption);
    views_.push_back(view);
    statuses_.push_back(status);
    // Fitting before any row is loaded gives the empty view its starting column widths.
    fit(static_cast<int>(views_.size()) - 1);
  }
  connect(&list_, &jx::kit::PagedList::rowSelected, this, &RelatedPanes::rowSelected);
  // A new tab loads its pane only while the list has a selected row; with none it keeps what it
  // shows.
  connect(this, &QTabWidget::currentChanged, this, [this] {
    if (list_.selectedRow() >= 0) tongJi_->start();
  });
}

void RelatedPanes::rowSelected(int row) {
  // A negative row means nothing is selected: any pending load is stopped and every pane is
  // emptied.
  if (row < 0) {
    tongJi_->stop();
    for (QTreeWidget* v : views_) v->clear();
    // Empty panes say so again: a count of the rows loaded before would be stale.
    for (size_t i = 0; i < panes_.size(); ++i)
      if (!panes_[i].loadedStatus.isEmpty()) statuses_[i]->setText(panes_[i].status);
    return;
  }
  // goData runs before each selection's load is started.
  list_.host().goData();
  tongJi_->start();
}

// Reads the selection and the current tab when it fires, not when it was started, so only the last
// of several quick selections is loaded.
void RelatedPanes::TongJiTimer() {
  const int row = list_.selectedRow();
  const int i = currentIndex();
  if (row < 0 || i < 0) return;
  const QString value = list_.cell(row, panes_[i].key).trimmed();
  // An empty key leaves the pane as it was instead of querying with an empty value.
  if (!value.isEmpty()) load(i, value);
}

void RelatedPanes::search(int i) {
  const RelatedRows& r = panes_.at(i);
  QLineEdit* box = searches_.at(i).box;
  if (!box) return;
  list_.host().goData();
  const int row = list_.selectedRow();
  // With no selected row the search does nothing, after goData has run.
  if (row < 0) return;
  if (box->text().trimmed().isEmpty()) {
    jx::ui::warning(this, QStringLiteral("您好"), r.searchHint);
    box->setFocus();
    return;
  }
  views_[i]->clear();  // the row commands go with the selection while the search runs
  // The search keeps the selected row's key and narrows it by the typed text; a failed open ends
  // with the pane's searchFailed warning.
  if (!load(i, list_.cell(row, r.key).trimmed(), box->text())) jx::ui::warning(this, QStringLiteral("您好"), r.searchFailed);
}

// The pane's sql is continued with " and ", so it must end inside a where clause; :n takes the
// key, and containsText's condition names its parameters from the prefix "s". The view is only
// cleared and refilled after the open succeeded.
bool RelatedPanes::load(int i, const QString& value, const QString& typed) {
  const RelatedRows& r = panes_[i];
  jx::remote::TClientDataSet ds(list_.host().connection(), QStringLiteral("SQL"));
  ds.CommandText = r.sql;
  ds.Params.set(QStringLiteral("n"), value);
  if (!typed.trimmed().isEmpty()) {
    const jx::kit::Condition c = containsText(r.searchColumns, typed, QStringLiteral("s"));
    ds.CommandText += QStringLiteral(" and ") + c.where;
    for (auto it = c.params.begin(); it != c.params.end(); ++it) ds.Params.set(it.key(), it.value());
  }
  if (!r.order.isEmpty()) ds.CommandText += QStringLiteral(" order by ") + r.order;
  if (!openOrReport(list_.host(), ds)) return false;
  QTreeWidget* view = views_[i];
  view->clear();
  std::vector<int> fields;
  // indexOf answers -1 for a source the result lacks; that column's cells stay blank.
  for (const auto& c : r.columns) fields.push_back(ds.indexOf(c.source));
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(view);
    item->setText(0, QString::number(++n));
    for (size_t c = 0; c < fields.size(); ++c)
      if (fields[c] >= 0)
        item->setText(static_cast<int>(c) + 1, jx::kit::formatCell(ds.Fields(fields[c]).AsString(), r.columns[c].format));
  }
  jx::kit::PagedList::alternateRows(view);
  // For a loadedStatus such as "共{n}条" and 3 rows loaded, the label reads "共3条".
  if (!r.loadedStatus.isEmpty()) statuses_[i]->setText(QString(r.loadedStatus).replace(QStringLiteral("{n}"), QString::number(n)));
  fit(i);
  return true;
}

void RelatedPanes::fit(int i) {
  // The first width, 40, is for the "序号" column; each pane column follows with its own least
  // width.
  std::vector<int> least{40};
  int stretch = -1;
  for (size_t c = 0; c < panes_[i].columns.size(); ++c) {
    least.push_back(panes_[i].columns[c].width);
    // The stretch index is shifted by one for "序号"; the last column marked stretch wins, and -1
    // means none stretches.
    if (panes_[i].columns[c].stretch) stretch = static_cast<int>(c) + 1;
  }
  jx::kit::fitColumns(views_[i], least, stretch);
}

bool RelatedPanes::eventFilter(QObject* watched, QEvent* event) {
  // Only a resize of one of the panes' viewports refits, and every event still goes on to the base
  // class.
  if (event->type() == QEvent::Resize)
    for (size_t i = 0; i < views_.size(); ++i)
      if (watched == views_[i]->viewport()) fit(static_cast<int>(i));
  return QTabWidget::eventFilter(watched, event);
}

}  // namespace jx::kit
