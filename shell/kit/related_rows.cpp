// See related_rows.h.
#include "shell/kit/related_rows.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/remote/dataset.h"
#include "shell/kit/data_call.h"

namespace jx::kit {

RelatedPanes::RelatedPanes(jx::lists::PagedList& list, std::vector<RelatedRows> panes, int delayMs, QWidget* parent)
    : QTabWidget(parent), list_(list), panes_(std::move(panes)) {
  // Each selection or tab change only starts this Deferred, so the visible pane loads once, after
  // delayMs, through TongJiTimer.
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
    // The filter watches each viewport, so resizing a pane refits only that pane's columns.
    view->viewport()->installEventFilter(this);
    auto* status = new QLabel(r.status, page);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(view, 1);
    v->addWidget(status);
    addTab(page, r.caption);
    views_.push_back(view);
    statuses_.push_back(status);
    // The empty pane is fitted at once, so its headers have their widths before any rows load.
    fit(static_cast<int>(views_.size()) - 1);
  }
  connect(&list_, &jx::lists::PagedList::rowSelected, this, &RelatedPanes::rowSelected);
  // A tab change reloads only while a row is selected; the newly current tab is the one
  // TongJiTimer loads.
  connect(this, &QTabWidget::currentChanged, this, [this] {
    if (list_.selectedRow() >= 0) tongJi_->start();
  });
}

void RelatedPanes::rowSelected(int row) {
  // A negative row means nothing is selected: the pending load is stopped and every pane is
  // emptied, not just the visible one.
  if (row < 0) {
    tongJi_->stop();
    for (QTreeWidget* v : views_) v->clear();
    return;
  }
  list_.host().goData();
  tongJi_->start();
}

void RelatedPanes::TongJiTimer() {
  const int row = list_.selectedRow();
  const int i = currentIndex();
  if (row < 0 || i < 0) return;
  // The bound value is the selected row's cell in the pane's key column, trimmed; when it is empty
  // the pane keeps its previous rows.
  const QString value = list_.cell(row, panes_[i].key).trimmed();
  if (!value.isEmpty()) load(i, value);
}

void RelatedPanes::load(int i, const QString& value) {
  const RelatedRows& r = panes_[i];
  jx::remote::TClientDataSet ds(list_.host().connection(), QStringLiteral("SQL"));
  ds.CommandText = r.sql;
  ds.Params.set(QStringLiteral("n"), value);
  // When the open fails, openOrReport has already reported it and the pane keeps its old rows,
  // because clear() comes after this check.
  if (!openOrReport(list_.host(), ds)) return;
  QTreeWidget* view = views_[i];
  view->clear();
  std::vector<int> fields;
  // Each source is looked up once by name; a missing one gives -1, and that column stays blank in
  // every row.
  for (const auto& c : r.columns) fields.push_back(ds.indexOf(c.source));
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(view);
    item->setText(0, QString::number(++n));
    for (size_t c = 0; c < fields.size(); ++c)
      if (fields[c] >= 0)
        item->setText(static_cast<int>(c) + 1, jx::lists::formatCell(ds.Fields(fields[c]).AsString(), r.columns[c].format));
  }
  jx::lists::PagedList::alternateRows(view);
  fit(i);
}

void RelatedPanes::fit(int i) {
  // Column 0 ("序号") needs at least 40. Each pane column sits one place to the right, hence c + 1.
  // When several columns stretch, the last one wins, and -1 means none stretches.
  std::vector<int> least{40};
  int stretch = -1;
  for (size_t c = 0; c < panes_[i].columns.size(); ++c) {
    least.push_back(panes_[i].columns[c].width);
    if (panes_[i].columns[c].stretch) stretch = static_cast<int>(c) + 1;
  }
  jx::lists::fitColumns(views_[i], least, stretch);
}

bool RelatedPanes::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize)
    for (size_t i = 0; i < views_.size(); ++i)
      if (watched == views_[i]->viewport()) fit(static_cast<int>(i));
  return QTabWidget::eventFilter(watched, event);
}

}  // namespace jx::kit
