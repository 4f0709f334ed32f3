// The chooser dialog; the literal search pattern and the statements live in lookup_text.cpp.
#include "kit/lists/chooser_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/first_show.h"
#include "kit/lists/list_model.h"
#include "kit/lists/list_view.h"
#include "kit/lists/lookup_text.h"
#include "kit/lists/paged_list.h"
#include "kit/texts.h"

namespace jx::kit {

// The id and name sources are searched first, then the extra ones; duplicates are not removed.
void ChooserSetup::chooseBy(const QString& id, const QString& name, const QStringList& alsoSearched) {
  idSource = id;
  nameSource = name;
  searchSources = QStringList{id, name} + alsoSearched;
}

// Both statuses take the row count n, and the page values m and k too when the text holds "%3"; an
// empty found text reuses the loaded one.
void ChooserSetup::countTexts(const QString& loaded, const QString& found) {
  // A text without the pages takes the count alone: arg() warns of arguments it has no place for.
  auto status = [](const QString& text) {
    return [text](int n, int m, int k) { return text.contains(QLatin1String("%3")) ? text.arg(n).arg(m).arg(k) : text.arg(n); };
  };
  loadedStatus = status(loaded);
  foundStatus = status(found.isEmpty() ? loaded : found);
}
namespace {


// The column sources in setup order, the field list of the select statement.
QStringList sources(const std::vector<ChooserColumn>& columns) {
  QStringList s;
  for (const auto& c : columns) s << c.source;
  return s;
}

}  // namespace

// An empty key gives a plain list filled in one query by fill(); a key gives a PagedList built
// from the same setup that pages the rows itself.
ChooserDialog::ChooserDialog(ChooserSetup setup, ClientContext& context, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), context_(context), caption_(setup_.title) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Without closeBox the title bar has no close button.
  setWindowFlags(setup_.closeBox ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                 : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  // Widgets
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(setup_.searchHint);
  searchButton_ = commandButton(QStringLiteral("查询"), this);
  giveUp_ = commandButton(QStringLiteral("放弃"), this);
  // The choose button exists only when a text is set for choosing with no row selected.
  if (!setup_.chooseNone.isEmpty()) choose_ = commandButton(QStringLiteral("选择"), this);
  QWidget* body = nullptr;
  if (setup_.key.isEmpty()) {
    // The first column is the running number; its described width of 44 comes first in least, then
    // each setup column's width.
    std::vector<ListModel::Column> columns{{QStringLiteral("序号")}};
    for (const auto& c : setup_.columns) columns.push_back({c.caption, c.source});
    rows_ = new ListModel(std::move(columns), setup_.checkBoxes, this);
    list_ = new ListView(rows_, this);
    // As the paged lists: described widths widened by long texts, what a described width leaves
    // empty given to a text that would be cut, again as rows come.
    std::vector<int> least{44};
    for (const auto& c : setup_.columns) least.push_back(c.width);
    // A stretch of -1 makes no column stretch.
    list_->fitColumns(least, -1);
    list_->setToolTip(QStringLiteral("双击进行选择"));
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    body = list_;
  } else {
    jx::kit::PagedListSetup p;
    p.windowName = setup_.title;
    p.provider = setup_.provider;
    p.countTable = setup_.table;
    p.fromStr = setup_.pageFrom;
    p.pageJoin = setup_.pageJoin;
    p.key = setup_.key;
    p.orderBy = setup_.orderBy;
    for (const auto& c : setup_.columns) p.columns.push_back({c.source, c.caption, c.width, c.format, false});
    p.startDelayMs = setup_.startDelayMs;
    p.pageSizeUnit = setup_.pageSizeUnit;
    p.pageSizeUnbounded = setup_.pageSizeUnbounded;
    p.startQuery = [this] { return jx::kit::ListQuery{scope(), setup_.loadedStatus}; };
    p.toolTip = QStringLiteral("双击进行选择");
    // The dialog drives the start itself (caption, delay); the list only pages.
    paged_ = new jx::kit::PagedList(std::move(p), context_.connection(), nullptr, context_, this);
    body = paged_;
  }

  // Connections
  connect(searchButton_, &QPushButton::clicked, this, &ChooserDialog::search);
  connect(search_, &QLineEdit::returnPressed, this, &ChooserDialog::search);
  connect(giveUp_, &QPushButton::clicked, this, &ChooserDialog::giveUp);
  // The choose button checks the row's selection; a double click or Enter goes to choose()
  // directly, which needs only a current row.
  if (choose_)
    connect(choose_, &QPushButton::clicked, this, [this] {
      // The selected row: the current one alone may be a row the list's focus marked.
      if (currentRow() < 0 || !view()->selectionModel()->isRowSelected(currentRow(), {}))
        jx::ui::warning(this, kHello, setup_.chooseNone);
      else choose();
    });
  connect(view(), &ListView::rowDoubleClicked, this, &ChooserDialog::choose);
  // Lets eventFilter() turn Enter on the list into a choice.
  view()->installEventFilter(this);

  // Layout
  auto* top = new QHBoxLayout;
  top->addWidget(search_, 1);
  top->addWidget(searchButton_);
  // When not searchable, the stretch keeps the remaining buttons at the right.
  if (!setup_.searchable) {
    search_->hide();
    searchButton_->hide();
    top->addStretch(1);
  }
  if (choose_) top->addWidget(choose_);
  top->addWidget(giveUp_);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(body, 1);
  if (status_) v->addWidget(status_);
  // 80 plus the described column widths, kept within 420 and 900: columns of 100 and 200 give 380,
  // so the width is 420.
  int width = 80;
  for (const auto& c : setup_.columns) width += c.width;
  resize(std::max(420, std::min(width, 900)), paged_ ? 520 : 460);

  // Title
  setWindowTitle(paged_ ? paged_->setup().loadingCaption : setup_.title);
  // Loading waits for the first show, so the start delay and focus apply to a visible dialog.
  onFirstShow(this, [this] { start(); });
}

ChooserDialog::~ChooserDialog() = default;

// A paged dialog keeps the loading caption until load() has run.
void ChooserDialog::setCaption(const QString& caption) {
  caption_ = caption;
  if (!paged_) setWindowTitle(caption);
}

ListView* ChooserDialog::view() const { return paged_ ? paged_->view() : list_; }
QLabel* ChooserDialog::statusLine() const { return paged_ ? paged_->statusLine() : status_; }
int ChooserDialog::rowCount() const { return view()->rowCount(); }

// Matching ignores case; the index is into setup_.columns, which excludes the running number, and
// is -1 when no column matches.
int ChooserDialog::columnOf(const QString& source) const {
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].source.compare(source, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

// Empty for an unknown source or a row outside the list.
QString ChooserDialog::value(int row, const QString& source) const {
  const int i = columnOf(source);
  if (i < 0 || row < 0 || row >= rowCount()) return {};
  return view()->rows()->text(row, setup_.columns[i].source);
}

int ChooserDialog::currentRow() const {
  const QModelIndex current = view()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ChooserDialog::selectRow(int row) { view()->selectRow(row); }

// With no scope set, the condition is empty.
jx::kit::Condition ChooserDialog::scope() { return setup_.scope ? setup_.scope(context_.fields()) : jx::kit::Condition{}; }

// The setup's own warning when it has one, otherwise the context's general data failure.
void ChooserDialog::failed() {
  if (setup_.failureWarning.isEmpty()) context_.dataFailed();
  else jx::ui::warning(this, kHello, setup_.failureWarning);
}

void ChooserDialog::start() {
  if (setup_.searchable) search_->setFocus();
  else view()->setFocus();
  if (!paged_) {
    load();
    return;
  }
  // The page size box is filled from the context before the delayed first load reads it.
  paged_->pageSizeBox()->setText(QString::number(context_.rowsPerPage()));
  context_.later(setup_.startDelayMs, this, [this] { load(); });
}

bool ChooserDialog::load() {
  if (!paged_) {
    if (!fill(scope())) return false;
    if (setup_.loadedStatus) status_->setText(setup_.loadedStatus(rowCount(), 0, 0));
    return true;
  }
  context_.goData();
  const bool ok = runPaged(scope(), setup_.loadedStatus, setup_.failureWarning);
  // The caption replaces the loading caption whether or not the query succeeded.
  setWindowTitle(caption_);  // also after a failure
  return ok;
}

bool ChooserDialog::search() {
  const QString typed = search_->text().trimmed();
  // An empty search is refused only when a warning for it is set; otherwise it goes ahead.
  if (typed.isEmpty() && !setup_.emptySearchWarning.isEmpty()) {
    jx::ui::warning(this, kHello, setup_.emptySearchWarning);
    return false;
  }
  // The typed text narrows the scope rather than replacing it.
  jx::kit::Condition where = scope();
  const jx::kit::Condition text = containsText(setup_.searchSources, typed);
  where.andAlso(text.where, text.params);
  if (paged_) {
    context_.goData();
    // A search failure uses its own text when set, otherwise the general failure text.
    return runPaged(where, setup_.foundStatus,
                    setup_.searchFailureWarning.isEmpty() ? setup_.failureWarning : setup_.searchFailureWarning);
  }
  if (!fill(where)) return false;
  if (setup_.foundStatus) status_->setText(setup_.foundStatus(rowCount(), 0, 0));
  return true;
}

bool ChooserDialog::runPaged(const jx::kit::Condition& where, const std::function<QString(int, int, int)>& status,
                             const QString& failText) {
  jx::kit::ListQuery q{where, status};
  q.failText = failText;  // empty: GengXin_Data
  return paged_->run(q);
}

// A failing query leaves the rows as they were; a column missing from the result gives empty
// cells, and rows are numbered from 1.
bool ChooserDialog::fill(const jx::kit::Condition& where) {
  jx::remote::TClientDataSet ds(context_.connection(), setup_.provider);
  try {
    ds.CommandText = selectSql(sources(setup_.columns), setup_.table, where);
    for (auto it = where.params.begin(); it != where.params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
  } catch (const std::exception&) {
    failed();
    return false;  // the list keeps what it showed
  }
  std::vector<int> fields;
  for (const auto& c : setup_.columns) fields.push_back(ds.indexOf(c.source));
  std::vector<QStringList> rows;
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    QStringList texts{QString::number(++n)};
    for (size_t i = 0; i < fields.size(); ++i)
      texts << (fields[i] >= 0 ? jx::kit::formatCell(ds.Fields(fields[i]).AsString(), setup_.columns[i].format) : QString());
    rows.push_back(std::move(texts));
  }
  rows_->setRows(std::move(rows));
  return true;
}

// With no current row nothing happens; a non-empty refusal from the refuse hook, which gets every
// column's value by source, keeps the dialog open.
void ChooserDialog::choose() {
  const int row = currentRow();
  if (row < 0) return;
  if (setup_.refuse) {
    QHash<QString, QString> values;
    for (const auto& c : setup_.columns) values.insert(c.source, value(row, c.source));
    const QString refusal = setup_.refuse(values);
    if (!refusal.isEmpty()) {
      jx::ui::warning(this, kHello, refusal);
      return;
    }
  }
  JXFields& f = context_.fields();
  // The chosen id and name are handed back trimmed through the context's shared fields.
  f.ShuJuID = value(row, setup_.idSource).trimmed();
  f.LinShi = value(row, setup_.nameSource).trimmed();
  leave(QDialog::Accepted);
}

// Both fields are cleared, so a caller reading them after a rejection finds no earlier choice.
void ChooserDialog::giveUp() {
  JXFields& f = context_.fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  leave(QDialog::Rejected);
}

bool ChooserDialog::eventFilter(QObject* watched, QEvent* event) {
  // Enter on the list chooses as a double click does; Enter in the search box searches.
  if (watched == view() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      choose();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Escape and the close box come here: without closeBox they do nothing; with it they give up. Once
// leave() has run, the reject goes straight to QDialog.
void ChooserDialog::reject() {
  if (leaving_) {
    QDialog::reject();
    return;
  }
  if (setup_.closeBox) giveUp();
}

// leaving_ is set before done(), so a reject() arriving while the dialog closes passes through
// instead of giving up again.
void ChooserDialog::leave(int result) {
  leaving_ = true;
  done(result);
}

}  // namespace jx::kit
