// See related_rows.h.
#include "kit/lists/related_rows.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/texts.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/lookup_text.h"

namespace jx::kit {

RelatedPanes::RelatedPanes(jx::kit::PagedList& list, std::vector<RelatedRows> panes, int delayMs, QWidget* parent)
    : QTabWidget(parent), list_(list), panes_(std::move(panes)) {
  // Each start, from a settled selection or a pane coming into view, later runs TongJiTimer
  // through this Deferred; rowSelected stops it when the selection goes.
  tongJi_ = std::make_unique<Deferred>(list_.host(), this, delayMs, [this] { TongJiTimer(); });
  for (const RelatedRows& r : panes_) {
    auto* page = new QWidget(this);
    // With ticks the first column carries the row's box, and its caption stands clear of the
    // tick-all box drawn over the header's left edge.
    std::vector<ListModel::Column> columns{{r.listTools ? QStringLiteral("     序号") : QStringLiteral("序号")}};
    for (const auto& c : r.columns) columns.push_back({c.caption, c.source});
    auto* view = new ListView(new ListModel(std::move(columns), r.listTools, page), page);
    // The view's column 0 is "序号", so a pane column's view index is its own plus one: pane column
    // 2 is view column 3.
    for (size_t c = 0; c < r.columns.size(); ++c) view->setColumnHidden(static_cast<int>(c) + 1, r.columns[c].hidden);
    QCheckBox* tickAll = nullptr;
    if (r.listTools) {
      tickAll = new QCheckBox(view->header());
      // A 16-pixel box drawn over the header's left edge, above the first column whose caption was
      // padded to stand clear of it.
      tickAll->setGeometry(3, 2, 16, 16);
      connect(tickAll, &QCheckBox::toggled, view->rows(), &ListModel::setAllTicked);
      // Sorting reorders the rows, so the alternating backgrounds are worked out again for the new
      // row positions.
      connect(view->header(), &QHeaderView::sectionClicked, this, [view](int column) {
        view->rows()->sort(column);
        view->rows()->recolour([](int row, int c) { return cellBackground(c, row, false, 0); });
      });
    }
    // Pushed even when null, so tickAlls_[i] stays pane i's entry; the same holds for searches_.
    tickAlls_.push_back(tickAll);
    auto* status = new QLabel(r.status, page);
    status->setWordWrap(true);  // a long status takes a second line, never the page's width
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    Search search;
    if (!r.searchColumns.isEmpty()) {
      // views_ gets this pane's view only further down, so its size here is this pane's index,
      // captured for the search.
      const int i = static_cast<int>(views_.size());
      // The search sits in the row of the tabs, before the pane's commands (buildBar): a row
      // of its own would take the pane's eighth row on a 768-pixel screen. As low as the
      // commands, within the tabs' height.
      search.box = new QLineEdit;
      search.box->setPlaceholderText(r.searchHint);
      // The placeholder's text width plus 24 pixels, so the whole hint shows in the empty box.
      search.box->setMinimumWidth(search.box->fontMetrics().horizontalAdvance(r.searchHint) + 24);
      search.box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
      search.button = new QToolButton;
      search.button->setText(QStringLiteral("查询"));
      search.button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
      connect(search.box, &QLineEdit::returnPressed, this, [this, i] { this->search(i); });
      connect(search.button, &QToolButton::clicked, this, [this, i] { this->search(i); });
    }
    searches_.push_back(search);
    v->addWidget(view, 1);
    v->addWidget(status);
    addTab(page, r.caption);
    pages_.push_back(page);
    views_.push_back(view);
    statuses_.push_back(status);
    // Runs after views_ gained this pane's view, so size minus one is its index.
    fit(static_cast<int>(views_.size()) - 1);
  }
  // The commands of the pane shown sit in the corner of the tabs.
  auto* bars = new QStackedWidget(this);
  // buildBar appends to buttons_, items_ and popups_, so calling it in pane order keeps index i
  // meaning pane i in all of them.
  for (size_t i = 0; i < panes_.size(); ++i) bars->addWidget(buildBar(static_cast<int>(i)));
  bars->addWidget(new QWidget(bars));  // no bar over the window's own page
  setCornerWidget(bars, Qt::TopRightCorner);
  connect(&list_, &jx::kit::PagedList::rowSelected, this, &RelatedPanes::rowSelected);
  // currentPane is -1 on an inserted page, which shows the trailing empty bar; a pane coming into
  // view with a list row selected is loaded for that row.
  connect(this, &QTabWidget::currentChanged, this, [this, bars] {
    const int pane = currentPane();
    bars->setCurrentIndex(pane < 0 ? bars->count() - 1 : pane);
    if (pane >= 0 && list_.selectedRow() >= 0) tongJi_->start();
  });
  // No list row is selected yet, so every command starts disabled.
  enableCommands();
}

QWidget* RelatedPanes::buildBar(int i) {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  if (const Search& search = searches_[i]; search.box) {
    row->addWidget(search.box, 1);
    row->addWidget(search.button);
    row->addSpacing(8);
  }
  buttons_.emplace_back();
  items_.emplace_back();
  QMenu* popup = nullptr;
  for (const PaneAction& a : panes_[i].actions) {
    auto* b = new QToolButton(bar);
    b->setText(a.text);
    row->addWidget(b);
    buttons_.back().push_back(b);
    QAction* item = nullptr;
    if (!a.popupText.isEmpty()) {
      if (!popup) popup = new QMenu(views_[i]);
      item = popup->addAction(a.popupText);
      // The item clicks the button, so it goes through the same row and permission checks.
      connect(item, &QAction::triggered, b, &QToolButton::click);  // the item repeats the button
    }
    items_.back().push_back(item);
    // Pressed with no list row, with no pane row when the action needs one, or without the
    // permission, the command does nothing.
    connect(b, &QToolButton::clicked, this, [this, i, &a] {
      if (list_.selectedRow() < 0 || (a.needsPaneRow && views_[i]->selectedRow() < 0)) return;
      if (!a.permission.isEmpty() && !list_.host().functionGranted(panes_[i].permissionWindow, a.permission)) return;
      if (a.run) a.run();
    });
    // A double click also goes through the button's click and its checks.
    if (a.onDoubleClick) connect(views_[i], &ListView::rowDoubleClicked, b, &QToolButton::click);
  }
  // A pane row chosen or lost may switch the needsPaneRow commands.
  connect(views_[i], &ListView::rowSelected, this, &RelatedPanes::enableCommands);
  popups_.push_back(popup);
  if (popup) {
    views_[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(views_[i], &QWidget::customContextMenuRequested, popup,
            [popup, view = views_[i]](const QPoint& p) { popup->popup(view->viewport()->mapToGlobal(p)); });
  }
  return bar;
}

// An action with needsPaneRow false is on with a list row alone; one with it true needs a row in
// its own pane too.
void RelatedPanes::enableCommands() {
  const bool row = list_.selectedRow() >= 0;
  for (size_t i = 0; i < panes_.size(); ++i) {
    const bool paneRow = row && views_[i]->selectedRow() >= 0;
    for (size_t a = 0; a < panes_[i].actions.size(); ++a) {
      const bool on = panes_[i].actions[a].needsPaneRow ? paneRow : row;
      buttons_[i][a]->setEnabled(on);
      if (items_[i][a]) items_[i][a]->setEnabled(on);
    }
  }
}

QString RelatedPanes::selected(int i, const QString& source) const {
  const int row = views_.at(i)->selectedRow();
  return row < 0 ? QString() : views_[i]->cell(row, source).trimmed();
}

// The first action whose text matches; null when none does.
QToolButton* RelatedPanes::button(int i, const QString& text) const {
  for (size_t a = 0; a < panes_.at(i).actions.size(); ++a)
    if (panes_[i].actions[a].text == text) return buttons_[i][a];
  return nullptr;
}

// A new row keeps the panes' old rows until the deferred load replaces them; only a lost selection
// empties them.
void RelatedPanes::rowSelected(int row) {
  enableCommands();
  if (row < 0) {
    tongJi_->stop();
    for (ListView* v : views_) v->rows()->clear();
    // Empty panes say so again: a count of the rows loaded before would be stale.
    for (size_t i = 0; i < panes_.size(); ++i)
      if (!panes_[i].loadedStatus.isEmpty()) statuses_[i]->setText(panes_[i].status);
    return;
  }
  list_.host().goData();
  tongJi_->start();
}

// Tab indexes shift, but pages_ still names each pane's page, so currentPane and the pane numbers
// stay right; making it current shows the empty bar.
void RelatedPanes::insertPage(QWidget* page, const QString& caption) {
  insertTab(0, page, caption);
  setCurrentIndex(0);
}

// Compared through the pages rather than tab indexes, since insertPage moves the panes' tabs
// along.
int RelatedPanes::currentPane() const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (indexOf(pages_[i]) == currentIndex()) return static_cast<int>(i);
  return -1;
}

// Only the visible pane loads; an empty key value loads nothing and leaves the pane as it was.
void RelatedPanes::TongJiTimer() {
  const int row = list_.selectedRow();
  const int i = currentPane();
  if (row < 0 || i < 0) return;
  const QString value = list_.cell(row, panes_[i].key).trimmed();
  if (!value.isEmpty()) load(i, value);
}

void RelatedPanes::search(int i) {
  const RelatedRows& r = panes_.at(i);
  QLineEdit* box = searches_.at(i).box;
  if (!box) return;
  // GO_Data is called before the row check, so a search without a selected row still calls it and
  // then stops.
  list_.host().goData();
  const int row = list_.selectedRow();
  if (row < 0) return;
  if (box->text().trimmed().isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, r.searchHint);
    box->setFocus();
    return;
  }
  views_[i]->rows()->clear();  // the row commands go with the selection while the search runs
  if (!load(i, list_.cell(row, r.key).trimmed(), box->text(), true)) jx::ui::warning(this, jx::kit::kHello, r.searchFailed);
}

// The select is extended in order: r.sql, " and " with the search condition, then " order by "; so
// with search columns r.sql must end in a condition that " and " can continue.
bool RelatedPanes::load(int i, const QString& value, const QString& typed, bool searching) {
  const RelatedRows& r = panes_[i];
  jx::remote::TClientDataSet ds(list_.host().connection(), QStringLiteral("SQL"));
  ds.CommandText = r.sql;
  // The key's value is bound as :n, then the pane's fixed binds are set after it.
  ds.Params.set(QStringLiteral("n"), value);
  for (auto it = r.binds.begin(); it != r.binds.end(); ++it) ds.Params.set(it.key(), it.value());
  if (!typed.trimmed().isEmpty()) {
    // The condition's values are set as parameters by name; the typed text never enters the
    // command text.
    const jx::kit::Condition c = containsText(r.searchColumns, typed, QStringLiteral("s"));
    ds.CommandText += QStringLiteral(" and ") + c.where;
    for (auto it = c.params.begin(); it != c.params.end(); ++it) ds.Params.set(it.key(), it.value());
  }
  if (!r.order.isEmpty()) ds.CommandText += QStringLiteral(" order by ") + r.order;
  try {
    ds.Open();
  } catch (const std::exception& e) {
    logFailure(r.caption, e);
    // A search returns false at once and its caller shows searchFailed, so no second warning
    // appears.
    if (searching) return false;  // the search tells its own text
    // A failed load on the selection is handled in this order: quietLoad only calls GO_Data, then
    // loadFailed's own warning, and otherwise dataFailed.
    if (r.quietLoad) list_.host().goData();
    else if (!r.loadFailed.isEmpty()) jx::ui::warning(this, jx::kit::kHello, r.loadFailed);
    else list_.host().dataFailed();
    return false;
  }
  std::vector<int> fields;
  // A column whose source the result lacks has a negative index and shows an empty cell.
  for (const auto& c : r.columns) fields.push_back(ds.indexOf(c.source));
  std::vector<QStringList> rows;
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    // Rows are numbered from 1 in the order the select returned them.
    QStringList texts{QString::number(++n)};
    for (size_t c = 0; c < fields.size(); ++c)
      texts << (fields[c] >= 0 ? jx::kit::formatCell(ds.Fields(fields[c]).AsString(), r.columns[c].format) : QString());
    rows.push_back(std::move(texts));
  }
  ListModel* model = views_[i]->rows();
  model->setRows(std::move(rows));
  // With its signals blocked, the box unticks without calling setAllTicked on the fresh rows.
  if (QCheckBox* all = tickAlls_[i]) {  // fresh rows are unticked, and so is the box over them
    all->blockSignals(true);
    all->setChecked(false);
    all->blockSignals(false);
  }
  // A pane's rows alternate whatever XianShi says.
  model->recolour([](int row, int column) { return cellBackground(column, row, false, 0); });
  // For example, "{n} rows" after 12 rows reads "12 rows"; an empty loadedStatus leaves the status
  // unchanged.
  if (!r.loadedStatus.isEmpty()) statuses_[i]->setText(QString(r.loadedStatus).replace(QStringLiteral("{n}"), QString::number(n)));
  return true;
}

// The least widths are 40 for "序号", then each column's own; the stretching column's index is
// shifted by one, the last stretching column wins, and -1 means none.
void RelatedPanes::fit(int i) {
  std::vector<int> least{40};
  int stretch = -1;
  for (size_t c = 0; c < panes_[i].columns.size(); ++c) {
    least.push_back(panes_[i].columns[c].width);
    if (panes_[i].columns[c].stretch) stretch = static_cast<int>(c) + 1;
  }
  views_[i]->fitColumns(least, stretch);
}

}  // namespace jx::kit
