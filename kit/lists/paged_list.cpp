// The paged list component; the rules it applies live in paged_list_core.cpp.
#include "kit/lists/paged_list.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/close_holds.h"
#include "kit/texts.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/first_show.h"

namespace jx::kit {
namespace {

// Returns the key followed by every column's source, comma-joined and without removing duplicates:
// key "ID" with columns "A" and "B" gives "ID,A,B".
QString joinedSources(const std::vector<ListColumn>& columns, const QString& key) {
  QStringList s{key};
  for (const auto& c : columns) s << c.source;
  return s.join(QLatin1Char(','));
}

void setParams(jx::remote::TClientDataSet& ds, const QVariantMap& params) {
  // Cleared first so that parameters of the previous query on the same dataset do not carry over
  // into this one.
  ds.Params.Clear();
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
}

}  // namespace

// The setup defaults are filled in before buildWidgets, because the widgets and every later query
// read setup_. The page size is read now so the page-size box has a number, and read again at
// first show.
PagedList::PagedList(PagedListSetup setup, jx::remote::TSQLConnection& connection, QWidget* window, jx::kit::ClientContext& host,
                     QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), host_(host), window_(window) {
  // Data
  dataset_ = std::make_unique<jx::remote::TClientDataSet>(connection, setup_.provider);
  // An empty FROM falls back to the count table, so a simple list names its table only once.
  if (setup_.fromStr.isEmpty()) setup_.fromStr = setup_.countTable;
  // Only a paged list gets a default order, e.g. key "ID" gives "ID desc". A list that is not
  // paged keeps it empty, so loadAll adds no ORDER BY.
  if (setup_.orderBy.isEmpty() && setup_.paged) setup_.orderBy = setup_.key + QStringLiteral(" desc");
  // With no select list, it selects the key and every column's source (see joinedSources).
  if (setup_.selectStr.isEmpty()) setup_.selectStr = joinedSources(setup_.columns, setup_.key);
  state_.pageSize = host_.rowsPerPage();
  // The start runs once, startDelayMs after start() is called. The first show and GengXin both
  // start it.
  chuShi_ = std::make_unique<jx::kit::Deferred>(host_, this, setup_.startDelayMs, [this] { ChuShiTimer(); });
  buildWidgets();
  // Without a window, nothing here starts the deferred start.
  if (window_) {
    // eventFilter only acts on key presses in the two boxes, so the window's own events pass
    // straight on to QWidget::eventFilter.
    window_->installEventFilter(this);
    onFirstShow(window_, [this, self = QPointer<PagedList>(this)] {
      // The guard makes a first show that comes after the list was destroyed do nothing.
      if (!self) return;  // the list went before its window
      state_.pageSize = host_.rowsPerPage();
      pageSizeBox_->setText(QString::number(state_.pageSize));
      window_->setWindowTitle(setup_.loadingCaption);
      chuShi_->start();
    });
  }
}

// The dataset and the deferred start are owned by unique_ptr. The widgets are children of this
// widget, so Qt deletes them.
PagedList::~PagedList() = default;

// Model columns are: 0 the check box, 1 the running number, 2 the key (zero width and hidden), and
// then setup column i at model column i + 3. Every index below follows this layout.
void PagedList::buildWidgets() {
  // Widgets
  std::vector<ListModel::Column> columns{{}, {setup_.numberCaption}, {setup_.keyCaption, setup_.key}};
  for (const auto& c : setup_.columns) columns.push_back({c.caption, c.source});
  model_ = new ListModel(std::move(columns), true, this);
  view_ = new ListView(model_, this);
  view_->setToolTip(setup_.toolTip);
  view_->setColumnWidth(0, 20);
  view_->setColumnWidth(1, 40);
  // The key stays in the model, so cell() and setCell() can reach it by source, but it is never
  // shown.
  view_->setColumnWidth(2, 0);
  view_->setColumnHidden(2, true);
  for (size_t i = 0; i < setup_.columns.size(); ++i) {
    const int col = static_cast<int>(i) + 3;
    view_->setColumnHidden(col, setup_.columns[i].hidden);
  }
  fitColumns();  // the view fits them again as rows come and its width changes
  // The tick-all box sits over column 0's header section, at 3,2 with size 16×16, as a child of
  // the header.
  tickAll_ = new QCheckBox(view_->header());
  tickAll_->setGeometry(3, 2, 16, 16);
  // Without ticks, both the check column and the tick-all box are hidden. The model is still built
  // with a check column, so the column indices do not shift.
  if (!setup_.ticks) {
    view_->setColumnHidden(0, true);
    tickAll_->hide();
  }

  status_ = new QLabel(this);
  // A narrow page (a document page shares the screen) wraps the status onto a second line
  // rather than widening the page or cutting the text.
  status_->setWordWrap(true);
  first_ = new QPushButton(QStringLiteral("首页"), this);
  previous_ = new QPushButton(QStringLiteral("上一页"), this);
  next_ = new QPushButton(QStringLiteral("下一页"), this);
  last_ = new QPushButton(QStringLiteral("尾页"), this);
  pageBox_ = new QLineEdit(QStringLiteral("1"), this);
  pageBox_->setFixedWidth(48);
  // The filter drops every key except digits, Backspace and the navigation keys (see eventFilter).
  pageBox_->installEventFilter(this);
  jump_ = new QPushButton(QStringLiteral("查询"), this);
  pageSizeBox_ = new QLineEdit(QString::number(state_.pageSize), this);
  pageSizeBox_->setFixedWidth(48);
  pageSizeBox_->installEventFilter(this);
  // autoDefault is off so that Return in one of the boxes reaches returnPressed and does not also
  // press one of these buttons.
  for (QPushButton* b : {first_, previous_, next_, last_, jump_}) {
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // their texts and the style's padding
  }

  // Connections
  connect(first_, &QPushButton::clicked, this, [this] { goTo(PageMove::First); });
  connect(previous_, &QPushButton::clicked, this, [this] { goTo(PageMove::Previous); });
  connect(next_, &QPushButton::clicked, this, [this] { goTo(PageMove::Next); });
  connect(last_, &QPushButton::clicked, this, [this] { goTo(PageMove::Last); });
  // The jump button and Return in the page box run the same jump.
  connect(jump_, &QPushButton::clicked, this, &PagedList::jumpFromBox);
  connect(pageBox_, &QLineEdit::returnPressed, this, &PagedList::jumpFromBox);
  // textEdited fires only on user edits, not on setText. The page size written at first show
  // therefore does not trigger a refresh.
  connect(pageSizeBox_, &QLineEdit::textEdited, this, &PagedList::pageSizeEdited);
  connect(view_, &ListView::rowSelected, this, &PagedList::onSelectionChanged);
  connect(view_, &ListView::rowClicked, this, &PagedList::rowClicked);
  // A double click first clicks the details button, if one is set and enabled, and then tells the
  // window.
  connect(view_, &ListView::rowDoubleClicked, this, [this](int row) {
    if (details_ && details_->isEnabled()) details_->click();
    emit rowDoubleClicked(row);
  });
  connect(model_, &ListModel::tickChanged, this, &PagedList::tickChanged);
  // A header click sorts the model. sortByColumn then repaints the colours, since row positions
  // changed.
  connect(view_->header(), &QHeaderView::sectionClicked, this, &PagedList::sortByColumn);
  // Toggling the box ticks or unticks every row. TianChongLieBiao unchecks it with signals
  // blocked, so a new page keeps its rows unticked without this firing.
  connect(tickAll_, &QCheckBox::toggled, model_, &ListModel::setAllTicked);

  // Layout
  auto* bar = bar_ = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  bar->addWidget(status_, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, next_, last_, pageBox_, jump_}) bar->addWidget(w);
  auto* perPage = new QLabel(QStringLiteral("    每页"), this);
  auto* rowsLabel = new QLabel(setup_.pageSizeUnit, this);
  bar->addWidget(perPage);
  bar->addWidget(pageSizeBox_);
  bar->addWidget(rowsLabel);
  // The page-size label, box and unit are shown or hidden together.
  perPage->setVisible(setup_.pageSizeBox);
  pageSizeBox_->setVisible(setup_.pageSizeBox);
  rowsLabel->setVisible(setup_.pageSizeBox);
  // A list that is not paged keeps only the status in the bar.
  if (!setup_.paged) {
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, next_, last_, pageBox_, jump_, perPage,
                                                      pageSizeBox_, rowsLabel})
      w->hide();
  }
  // Vertical order: the rows, the status's own line (empty while the status sits in the bar), then
  // the bar.
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(view_, 1);
  statusLine_ = new QHBoxLayout;
  statusLine_->setContentsMargins(4, 2, 4, 0);
  layout_->addLayout(statusLine_);
  layout_->addLayout(bar);
}

// The width needed to keep everything on one line is the bar's margins, plus each visible
// non-status widget's hint and a gap of at least 6, plus the status text's advance and margins and
// 4. For example, with a need of 640 and a width of 600, the status moves above the buttons.
void PagedList::placeStatus() {
  int need = bar_->contentsMargins().left() + bar_->contentsMargins().right();
  for (int i = 0; i < bar_->count(); ++i)  // the items' hints keep to their widgets' fixed sizes
    if (QWidget* w = bar_->itemAt(i)->widget(); w && w != status_ && !w->isHidden())
      need += bar_->itemAt(i)->sizeHint().width() + std::max(bar_->spacing(), 6);
  need += status_->fontMetrics().horizontalAdvance(status_->text()) + 2 * status_->margin() + 4;
  const bool beside = width() >= need;
  // The status is currently beside the buttons exactly when the bar holds it. If that already
  // matches what fits, nothing moves.
  if (beside == (bar_->indexOf(status_) >= 0)) return;
  // Above them, the buttons keep to the right as they do beside the status.
  if (beside) {
    statusLine_->removeWidget(status_);
    // Index 0 holds the stretch that was inserted when the status moved up. takeAt hands over that
    // layout item, and it is deleted here.
    delete bar_->takeAt(0);  // the stretch
    bar_->insertWidget(0, status_, 1);
  } else {
    bar_->removeWidget(status_);
    // The stretch takes the status's place, so the buttons stay on the right.
    bar_->insertStretch(0, 1);
    statusLine_->addWidget(status_);
  }
}

bool PagedList::event(QEvent* event) {
  // A new width, or a new status text (its label asks for a new layout).
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) placeStatus();
  return QWidget::event(event);
}

// It goes right after the view, so it sits above the status line and the bar.
void PagedList::insertBelowList(QWidget* w) { layout_->insertWidget(layout_->indexOf(view_) + 1, w); }

void PagedList::setPopup(QMenu* menu) {
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Any earlier handler is disconnected first, so repeated calls leave exactly one menu.
  disconnect(view_, &QWidget::customContextMenuRequested, this, nullptr);
  connect(view_, &QWidget::customContextMenuRequested, this,
          [this, guard = QPointer<QMenu>(menu)](const QPoint& p) {
            // The QPointer guard means a menu that has been deleted simply opens nothing.
            if (guard) guard->popup(view_->viewport()->mapToGlobal(p));
          });
}

// Only key presses in the page box and the page-size box are filtered. Every other event,
// including the window's, passes on.
bool PagedList::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == pageBox_ || watched == pageSizeBox_) && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool navigation = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
                            k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete ||
                            k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                            k->matches(QKeySequence::SelectAll);  // to type a new number over the old
    // Returning true consumes the key, so it never reaches the line edit.
    if (!navigation && !isDigitOrBackspace(k->text(), k->key())) return true;  // dropped
  }
  return QWidget::eventFilter(watched, event);
}

// A button added while no row is selected starts disabled. selectedRow() is -1 in that case.
void PagedList::addRowButton(QAbstractButton* b) {
  rowButtons_ << b;
  b->setEnabled(selectedRow() >= 0);
}

void PagedList::addRowAction(QAction* a) {
  rowActions_ << a;
  a->setEnabled(selectedRow() >= 0);
}

// The entries are QPointers, so buttons and actions that have been deleted are skipped.
void PagedList::setRowButtonsEnabled(bool on) {
  for (auto& b : rowButtons_)
    if (b) b->setEnabled(on);
  for (auto& a : rowActions_)
    if (a) a->setEnabled(on);
}

void PagedList::JinYongAnNiu() { setRowButtonsEnabled(false); }

// This runs on every selection change and after every fill, so the row buttons always follow the
// current selection.
void PagedList::onSelectionChanged() {
  const int row = selectedRow();
  setRowButtonsEnabled(row >= 0);
  emit rowSelected(row);
}

int PagedList::selectedRow() const { return view_->selectedRow(); }

void PagedList::selectRow(int row) { view_->selectRow(row); }

// After clearing, the row buttons and rowSelected follow the now empty selection.
void PagedList::clearRows() {
  model_->clear();
  onSelectionChanged();
}

void PagedList::setStatus(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);  // the whole text where a narrow page cuts it
}

// Without a scope, the condition is returned unchanged. With one, the scope's condition comes
// first and c's WHERE is ANDed behind it. When c's WHERE is empty, c contributes nothing, not even
// its params.
Condition PagedList::scoped(const Condition& c) const {
  if (!setup_.scope) return c;
  Condition all = setup_.scope();
  if (!c.where.isEmpty()) all.andAlso(c.where, c.params);
  return all;
}

// Every field the query replaces is saved first. Any failure (load, count or fetch) restores all
// of them, so the shown rows and the state stay matched.
bool PagedList::run(const ListQuery& q) {
  const PageState before = state_;
  const Condition beforeCondition = TiaoJian;
  const QString countBefore = countTable_, countExpressionBefore = countExpression_;
  const QString statusBefore = status_->text();
  const std::optional<QString> companyBefore = companyOfRows_;
  // The company the new condition is built for. FenYeChaXun compares it with the current one
  // before paging.
  companyOfRows_ = host_.fields().GongSiID;
  failText_ = q.failText;
  silent_ = q.silent;
  // The row buttons are disabled during the query. The fill re-enables them through
  // onSelectionChanged.
  JinYongAnNiu();
  TiaoJian = q.scoped ? scoped(q.condition) : q.condition;
  countTable_ = q.countTable;
  countExpression_ = q.countExpression;
  // When not paged, every match is one page. For 25 rows the status gets (25, 1, 25); for none it
  // gets (0, 0, 0).
  if (!setup_.paged) {
    if (loadAll()) {
      const int n = model_->rowCount();
      state_.counted(n);
      if (q.status) setStatus(q.status(n, n > 0 ? 1 : 0, n));
      return true;
    }
  } else if (FenYeTongJi()) {
    // The count always resets to page 1. keepPage puts the earlier page back before the fetch.
    if (q.keepPage) {
      state_.current = before.current;
      pageBox_->setText(QString::number(state_.current));
    }
    // The status comes from the count. If the fetch then fails, the restore below writes back the
    // old text.
    if (q.status) setStatus(q.status(state_.rowCount, state_.maxPageCount, state_.pageSize));
    // Only the fetch after the count uses the separate warning. The count has already used
    // failText.
    if (!q.fetchFailText.isEmpty()) failText_ = q.fetchFailText;
    if (FenYeChaXun()) return true;
  }
  // The list still shows the old rows: keep the condition, pages and status that go with them.
  state_ = before;
  TiaoJian = beforeCondition;
  companyOfRows_ = companyBefore;
  countTable_ = countBefore;
  countExpression_ = countExpressionBefore;
  setStatus(statusBefore);
  pageBox_->setText(QString::number(state_.current));
  // A reconnection happens only when the query asks for it and has its own warning text.
  if (q.reconnectOnFailure && !q.failText.isEmpty()) host_.reconnectNow();
  return false;
}

// It counts with the query's count table (or the setup's), the key, the current condition and the
// optional expression. An empty result counts as 0 rows. The page box goes back to 1, and
// state_.counted sets the rest of the page state.
bool PagedList::FenYeTongJi() {
  dataset_->Close();
  dataset_->CommandText = countSql(countTable_.isEmpty() ? setup_.countTable : countTable_, setup_.key, TiaoJian,
                                   countExpression_);
  setParams(*dataset_, TiaoJian.params);
  if (!open(*dataset_)) return false;
  const int rows = dataset_->IsEmpty() ? 0 : dataset_->Fields(0).AsInteger();
  state_.counted(rows);
  pageBox_->setText(QStringLiteral("1"));
  return true;
}

bool PagedList::FenYeChaXun() {
  // If the company changed since the rows were queried, the start query runs again for the company
  // that is signed in now, instead of paging on the old condition.
  if (companyOfRows_ && *companyOfRows_ != host_.fields().GongSiID && (setup_.startQuery || setup_.scope))
    return ChuShiTimer();
  host_.goData();
  // Zero counted rows skips the page query. Filling from the closed dataset empties the list and
  // still emits pageLoaded.
  if (state_.rowCount == 0) {
    // Nothing counted, nothing to fetch: the list empties without a second round trip.
    dataset_->Close();
    TianChongLieBiao();
    return true;
  }
  Condition where = TiaoJian;
  if (!setup_.pageJoin.isEmpty())
    where.where = where.where.isEmpty() ? setup_.pageJoin : setup_.pageJoin + QStringLiteral(" and ") + where.where;
  dataset_->Close();
  dataset_->CommandText = pageShowOneSql();
  setParams(*dataset_, pageShowOneParams(state_.pageSize, state_.current, setup_.key, setup_.selectStr,
                                         setup_.fromStr, where, setup_.orderBy));
  if (!open(*dataset_)) return false;
  TianChongLieBiao();
  return true;
}

// With no warning text and not silent, openOrReport reports failures its own way. Otherwise a
// std::exception is only logged when silent, or shown with failText_.
bool PagedList::open(jx::remote::TClientDataSet& ds) {
  if (failText_.isEmpty() && !silent_) return jx::kit::openOrReport(host_, ds);
  try {
    ds.Open();
    return true;
  } catch (const std::exception& e) {
    if (silent_) jx::kit::logFailure(setup_.windowName, e);
    else jx::kit::reportFailure(this, failText_, e);  // told, and the cause logged
    return false;
  }
}

// It builds "select <selectStr> from <fromStr> [where …] [order by …]" with the same pageJoin
// prefix as paging. Every match comes in one round trip.
bool PagedList::loadAll() {
  Condition where = TiaoJian;
  if (!setup_.pageJoin.isEmpty()) where = Condition{setup_.pageJoin, {}}.andAlso(where.where, where.params);
  QString sql = QStringLiteral("select ") + setup_.selectStr + QStringLiteral(" from ") + setup_.fromStr;
  if (!where.where.isEmpty()) sql += QStringLiteral(" where ") + where.where;
  if (!setup_.orderBy.isEmpty()) sql += QStringLiteral(" order by ") + setup_.orderBy;
  dataset_->Close();
  dataset_->CommandText = sql;
  setParams(*dataset_, where.params);
  if (!open(*dataset_)) return false;
  TianChongLieBiao();
  return true;
}

void PagedList::TianChongLieBiao() {
  // Signals are blocked so that unchecking the box does not send setAllTicked to the model.
  tickAll_->blockSignals(true);
  tickAll_->setChecked(false);
  tickAll_->blockSignals(false);
  std::vector<int> fields;
  fields.reserve(setup_.columns.size());
  // Each column's field index is looked up once per fill. A source missing from the result gives
  // -1 and an empty cell.
  for (const auto& c : setup_.columns) fields.push_back(dataset_->indexOf(c.source));
  const int keyField = dataset_->indexOf(setup_.key);
  std::vector<QStringList> rows;
  rows.reserve(dataset_->RecordCount());
  const int columnCount = static_cast<int>(setup_.columns.size()) + 3;
  int n = 0;
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    QStringList texts;
    texts.reserve(columnCount);
    // The running number restarts at 1 on every page. Column 0's text stays empty because the
    // check box shows the state.
    texts << QString() << QString::number(++n) << (keyField >= 0 ? dataset_->Fields(keyField).AsString() : QString());
    for (size_t i = 0; i < fields.size(); ++i) {
      if (setup_.columns[i].derive) {
        // A derived column gets a reader that returns any field of the current record by source,
        // or an empty text when the field is absent.
        texts << setup_.columns[i].derive([this](const QString& source) {
          const int f = dataset_->indexOf(source);
          return f >= 0 ? dataset_->Fields(f).AsString() : QString();
        });
        continue;
      }
      // Order of precedence: a missing field gives empty text, then the column's own `shown`
      // function, then formatCell with the column's format.
      texts << (fields[i] < 0                   ? QString()
                : setup_.columns[i].shown ? setup_.columns[i].shown(dataset_->Fields(fields[i]).AsString())
                                          : formatCell(dataset_->Fields(fields[i]).AsString(), setup_.columns[i].format));
    }
    rows.push_back(std::move(texts));
  }
  // Repaints are held back while the rows are replaced and recoloured, and the view then paints
  // once.
  view_->setUpdatesEnabled(false);
  model_->setRows(std::move(rows));  // unticked until ticked, the columns fitted to them
  recolour();
  view_->setUpdatesEnabled(true);
  // pageLoaded comes before the selection update, so listeners see the new rows first.
  emit pageLoaded();
  onSelectionChanged();
}

void PagedList::recolour() {
  // Column colours apply only when the setup allows them and the host's setting asks for them.
  // Otherwise rows alternate.
  const bool columns = !setup_.alternateOnly && host_.columnColours();
  model_->recolour(
      [this, columns](int row, int col) {
        // Column 0 (the check box) goes with the row when rows alternate; sub-item s is column s + 1.
        if (col == 0) return columns ? QColor() : cellBackground(0, row, false, 0);
        if (col == 1 && columns && setup_.numberColoured) return paletteColour(1);
        // By default a colour index is the model column minus 1, so the first setup column (model
        // column 3) takes colour 2. With coloursByColumn it takes colour 3.
        return cellBackground(setup_.coloursByColumn ? col : col - 1, row, columns, setup_.highestColoured,
                              setup_.colourOverrides);
      },
      setup_.rowColour ? std::function<QColor(int)>([this](int row) { return setup_.rowColour(*this, row); })
                       : std::function<QColor(int)>());
}

// Every cell of every top-level item gets the alternating background for its row.
void PagedList::alternateRows(QTreeWidget* list) {
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    for (int col = 0; col < list->columnCount(); ++col)
      list->topLevelItem(r)->setBackground(col, QBrush(cellBackground(col, r, false, 0)));
}

void PagedList::sortByColumn(int column) {
  model_->sort(column);
  recolour();
}

QString PagedList::cell(int row, const QString& source) const { return model_->text(row, source); }

void PagedList::setCell(int row, const QString& source, const QString& value) {
  // A key value rewrites the hidden key column 2.
  if (source == setup_.key) model_->setText(row, 2, value);
  for (size_t i = 0; i < setup_.columns.size(); ++i) {
    const ListColumn& c = setup_.columns[i];
    // Every non-derived column with this source is rewritten. Derived columns keep their old text.
    if (c.source != source || c.derive) continue;
    model_->setText(row, static_cast<int>(i) + 3, c.shown ? c.shown(value) : formatCell(value, c.format));
  }
}

bool PagedList::refreshRow(int row, const QString& column, const QString& value, const QStringList& keep,
                           const QString& failText, bool quiet) {
  // An out-of-range row returns false before any query is made.
  if (row < 0 || row >= rowCount()) return false;
  QStringList sources{setup_.key};
  for (const auto& c : setup_.columns)
    if (!c.derive && !keep.contains(c.source) && !sources.contains(c.source)) sources << c.source;
  jx::remote::TClientDataSet ds(host_.connection(), setup_.provider);
  // `column` is placed into the SQL as written, and `value` is bound as :v. Only the first
  // matching record is read.
  ds.CommandText = QStringLiteral("select top 1 ") + sources.join(QLatin1Char(',')) + QStringLiteral(" from ") + setup_.fromStr +
                   QStringLiteral(" where ") + column + QStringLiteral("=:v");
  ds.Params.set(QStringLiteral("v"), value);
  // The quiet path only logs the failure and calls goData, showing nothing.
  if (quiet) {
    try {
      ds.Open();
    } catch (const std::exception& e) {
      logFailure(setup_.windowName, e);
      host_.goData();
      return false;
    }
  } else if (!jx::kit::openOrReport(host_, ds, window_ ? window_.data() : this, failText)) {
    return false;
  }
  // No matching record leaves the row as it was and returns false.
  if (ds.IsEmpty()) return false;
  for (const QString& source : sources) setCell(row, source, ds.FieldByName(source).AsString());
  return true;
}

// Header, values and number flags all walk the exported columns in setup order, so position i
// matches across the three.
QStringList PagedList::exportHeader() const {
  QStringList h;
  for (const auto& c : setup_.columns)
    if (c.exported) h << (c.exportCaption.isEmpty() ? c.caption : c.exportCaption);
  return h;
}

QStringList PagedList::exportValues(int row) const {
  QStringList v;
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].exported) v << model_->text(row, static_cast<int>(i) + 3);
  return v;
}

std::vector<bool> PagedList::exportNumbers() const {
  std::vector<bool> v;
  for (const auto& c : setup_.columns)
    if (c.exported) v.push_back(c.format != ColumnFormat::Text);
  return v;
}

QStringList PagedList::printValues(int row) const {
  QStringList v;
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].printed.value_or(setup_.columns[i].exported)) v << model_->text(row, static_cast<int>(i) + 3);
  return v;
}

void PagedList::fitColumns() {
  // An unnamed running number (a product page's) takes 20 pixels, a titled one 40.
  std::vector<int> least{20, setup_.numberCaption.isEmpty() ? 20 : 40, 0};
  int stretch = -1;
  for (size_t i = 0; i < setup_.columns.size(); ++i) {
    least.push_back(setup_.columns[i].width);
    // If several columns are marked stretch, the last one wins. For example, marks on setup
    // columns 0 and 2 give stretch = 5.
    if (setup_.columns[i].stretch) stretch = static_cast<int>(i) + 3;
  }
  view_->fitColumns(least, stretch);
}

bool PagedList::ticked(int row) const { return model_->ticked(row); }

void PagedList::setTicked(int row, bool on) { model_->setTicked(row, on); }

// The pressed button is chosen by move so it can be paused and released afterwards.
void PagedList::goTo(PageMove move) {
  QPushButton* button = move == PageMove::First ? first_ : move == PageMove::Previous ? previous_
                                                      : move == PageMove::Next     ? next_
                                                                                   : last_;
  if (setup_.pauseAfterJump) button->setEnabled(false);
  // movePage decides the target page. A warning is shown, and the fetch still goes to step.page.
  const PageStep step = movePage(state_, move);
  if (!step.warning.isEmpty()) jx::ui::warning(this, jx::kit::kHello, step.warning);
  failText_ = setup_.pageFailText;
  silent_ = setup_.quietPages;
  // A failed fetch puts the previous page number back into the state and the box.
  const int before = state_.current;
  state_.current = step.page;
  pageBox_->setText(QString::number(state_.current));
  if (!FenYeChaXun()) {
    state_.current = before;
    pageBox_->setText(QString::number(before));
  }
  // This is called on success and failure alike, so a paused button is always released.
  pageButtonDone(button);
}

void PagedList::pageButtonDone(QPushButton* b) {
  if (!setup_.pauseAfterJump) return;
  // The button stays off for YanChi after the fetch, so a click meant for the old page is not
  // taken for the new one; the rest of the window stays responsive meanwhile.
  if (host_.pauseMs() <= 0) {
    b->setEnabled(true);
    return;
  }
  // The guard covers a button deleted before the delay ends.
  QPointer<QPushButton> guard(b);
  host_.later(host_.pauseMs(), this, [guard] {
    if (guard) guard->setEnabled(true);
  });
}

void PagedList::jumpFromBox() {
  const PageJump j = jumpToPage(pageBox_->text(), state_.maxPageCount);
  // An unusable page number shows its error and fetches nothing. The jump button is never disabled
  // on this path.
  if (!j.page) {
    jx::ui::error(this, jx::kit::kHello, j.error);
    return;
  }
  if (setup_.pauseAfterJump) jump_->setEnabled(false);
  failText_ = setup_.pageFailText;
  silent_ = setup_.quietPages;
  const int before = state_.current;
  state_.current = *j.page;
  pageBox_->setText(QString::number(state_.current));
  if (!FenYeChaXun()) {
    state_.current = before;
    pageBox_->setText(QString::number(before));
  }
  pageButtonDone(jump_);
}

void PagedList::pageSizeEdited(const QString& text) {
  const auto size =
      parsePageSize(text, setup_.pageSizeUnbounded ? std::numeric_limits<int>::max() : host_.maxDisplay());
  // Text that is not a usable size keeps the current page size.
  if (!size) return;
  state_.pageSize = *size;
  // A new size goes through the deferred start, so the count and page 1 are reloaded with it.
  GengXin();
}

void PagedList::GengXin() {
  // The refreshing caption shows until ChuShiTimer sets the window's name.
  if (window_ && !setup_.refreshingCaption.isEmpty()) window_->setWindowTitle(setup_.refreshingCaption);
  chuShi_->start();
}

bool PagedList::ChuShiTimer() {
  // Stopped first, so a start that is still pending does not run the query a second time.
  chuShi_->stop();
  emit starting();
  if (window_) window_->setWindowTitle(setup_.windowName);
  // With neither a start query nor a scope there is nothing to load, and this counts as success.
  if (!setup_.startQuery && !setup_.scope) return true;
  // The default query has an empty condition and a status from startStatus. run() then puts the
  // scope in front of it.
  ListQuery q = setup_.startQuery ? setup_.startQuery() : ListQuery{{}, statusFrom(setup_.startStatus)};
  if (q.failText.isEmpty()) q.failText = setup_.startFailText;
  return run(q);
}

// Values are copied and n, m, k are added, overriding any names that match. For example, "{n} rows
// in {m} pages" with n=25 and m=3 gives "25 rows in 3 pages", while "{x}" with no value x stays
// "{x}".
std::function<QString(int, int, int)> statusFrom(const QString& pattern, const QVariantMap& values) {
  return [pattern, values](int n, int m, int k) {
    QVariantMap all = values;
    all.insert(QStringLiteral("n"), n);
    all.insert(QStringLiteral("m"), m);
    all.insert(QStringLiteral("k"), k);
    QString out;
    // The static pattern is compiled once and shared by every status function.
    static const QRegularExpression name(QStringLiteral("\\{(\\w+)\\}"));
    qsizetype at = 0;
    for (auto it = name.globalMatch(pattern); it.hasNext();) {
      const auto match = it.next();
      out += pattern.mid(at, match.capturedStart() - at);
      out += all.contains(match.captured(1)) ? all.value(match.captured(1)).toString() : match.captured(0);
      at = match.capturedEnd();
    }
    return out + pattern.mid(at);
  };
}

// The bar is 10 pixels wide and as tall as its layout allows. The panel is fixed to the expanded
// width at once, and the filter follows the panel's later layout requests.
CollapseBar::CollapseBar(QWidget* panel, int expandedWidth, QWidget* parent)
    : QToolButton(parent), panel_(panel), expandedWidth_(expandedWidth) {
  setFixedWidth(10);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setAutoRaise(true);
  setText(QStringLiteral("‹"));
  panel_->setFixedWidth(expandedWidth_);
  panel_->installEventFilter(this);
  connect(this, &QToolButton::clicked, this, &CollapseBar::toggle);
}

int CollapseBar::openWidth() const {
  // What the window added after the bar was made (more tabs), and the style's fonts and
  // padding, may need more than it was told.
  return std::max(expandedWidth_, panel_->minimumSizeHint().width());
}

bool CollapseBar::eventFilter(QObject* watched, QEvent* event) {
  // Only while the panel is open, and only when its width differs, is it refixed. This avoids
  // resizing on every request.
  if (watched == panel_ && event->type() == QEvent::LayoutRequest && !collapsed_ && panel_->width() != openWidth())
    panel_->setFixedWidth(openWidth());
  return QToolButton::eventFilter(watched, event);
}

void CollapseBar::toggle() {
  collapsed_ = !collapsed_;
  // Collapsed means 1 pixel. Reopening uses openWidth, not the stored width alone.
  panel_->setFixedWidth(collapsed_ ? 1 : openWidth());
  setText(collapsed_ ? QStringLiteral("›") : QStringLiteral("‹"));
  update();
}

void CollapseBar::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The icon is cleared too, so only the frame of the control is drawn.
  option.text.clear();  // the glyph below says it; a text would not fit the bar's width
  option.icon = QIcon();
  p.drawComplexControl(QStyle::CC_ToolButton, option);
  // The installation's own glyph where it ships one, else an arrow drawn here: the way the
  // panel goes when the bar is pressed.
  const QPixmap glyph(collapsed_ ? QStringLiteral("./images/右.bmp") : QStringLiteral("./images/左.bmp"));
  if (!glyph.isNull()) {
    // An image wider than the bar is scaled to its width, and it is then centred.
    const QPixmap g = glyph.width() > width() ? glyph.scaledToWidth(width(), Qt::SmoothTransformation) : glyph;
    p.drawPixmap((width() - g.width()) / 2, (height() - g.height()) / 2, g);
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const QPointF c = QRectF(rect()).center();
  // The arrow's half width is at most 2.5 and leaves a pixel on each side. At the bar's 10 pixels
  // that gives min(2.5, 4) = 2.5, with a height of 5 above and below the centre.
  const qreal half = std::min<qreal>(2.5, width() / 2.0 - 1), tall = 5;
  const qreal tip = collapsed_ ? half : -half;  // right when folded (it opens), left when open
  p.drawPolygon(QPolygonF{{c.x() - tip, c.y() - tall}, {c.x() + tip, c.y()}, {c.x() - tip, c.y() + tall}});
}

void confirmClose(QWidget* window) {
  // A window mayClose refuses is left open, and no question is asked.
  if (!mayClose(window)) return;  // something in it is busy: said, before the question
  if (jx::ui::question(window, jx::kit::kHello, QStringLiteral("是否确定退出") + window->windowTitle()))
    window->close();
}

}  // namespace jx::kit
