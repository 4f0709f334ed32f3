// See document_page.h.
#include "kit/postings/document_page.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/window_setup.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/close_holds.h"
#include "kit/postings/document_number.h"
#include "kit/texts.h"
#include "platform/ui/services.h"

namespace jx::kit {

// line keeps one row of cells; table keeps all rows and marks them for a grid; across places one
// widget with its stretch in the column.
DocumentBand line(std::vector<DocumentCell> cells) { return {{std::move(cells)}, nullptr, 0, false}; }
DocumentBand table(std::vector<std::vector<DocumentCell>> rows) { return {std::move(rows), nullptr, 0, true}; }
DocumentBand across(QWidget* widget, int stretch) { return {{}, widget, stretch, false}; }

namespace {

// Pages whose parts ask for tool buttons get a plain QToolButton instead of commandButton().
QAbstractButton* command(const QString& caption, bool tool, QWidget* parent) {
  if (!tool) return commandButton(caption, parent);
  auto* b = new QToolButton(parent);
  b->setText(caption);
  return b;
}

QLayout* lineLayout(const std::vector<DocumentCell>& cells, QWidget* parent) {
  auto* row = new QHBoxLayout;
  for (const DocumentCell& c : cells) {
    // Within a cell, the spacing comes first, then the caption, then the input. A cell with no
    // caption, input or space becomes a stretch, so {stretch 1} pushes later cells to the right.
    if (c.space) row->addSpacing(c.space);
    if (!c.caption.isEmpty()) row->addWidget(new QLabel(c.caption, parent));
    if (c.widget) row->addWidget(c.widget, c.stretch);
    else if (c.layout) row->addLayout(c.layout, c.stretch);
    else if (c.caption.isEmpty() && !c.space) row->addStretch(c.stretch);
  }
  return row;
}

// Columns are counted per row: a caption takes one, then the input takes c.span. For example,
// {"名称", edit span 2} then {"金额", edit span 1} puts the captions at columns 0 and 3 and the inputs
// at 1–2 and 4.
QLayout* tableLayout(const std::vector<std::vector<DocumentCell>>& rows, QWidget* parent) {
  auto* grid = new QGridLayout;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    int column = 0;
    for (const DocumentCell& c : rows[r]) {
      if (!c.caption.isEmpty()) grid->addWidget(new QLabel(c.caption, parent), r, column++);
      if (c.widget) grid->addWidget(c.widget, r, column, 1, c.span);
      else if (c.layout) grid->addLayout(c.layout, r, column, 1, c.span);
      if (c.widget || c.layout) column += c.span;
    }
  }
  return grid;
}

}  // namespace

// form_ is the hosting dialog when one is given, else the page itself; the posting, Enter-as-Tab,
// title and closing all act on it.
DocumentPage::DocumentPage(ClientContext& ctx, DocumentParts parts, QWidget* parent, QWidget* form)
    : QWidget(parent), ctx_(ctx), parts_(std::move(parts)), form_(form ? form : this), posting_(ctx, form_) {
  StringGrid1 = new LineGrid(parts_.grid, this);
  Label2 = new QLabel(this);
  Label10 = new QLabel(QStringLiteral("0"), this);
  Label12 = new QLabel(QStringLiteral("0.00"), this);
  // The grid writes its count and sum into these labels; "0" and "0.00" show until it first does.
  StringGrid1->showTotalsIn(Label10, Label12);
  SpeedButton1 = command(parts_.post, parts_.toolButtons, this);
  close_ = command(parts_.close, parts_.toolButtons, this);
  posting_.pressedBy(parts_.post);
  // Unlike CounterForm, the name always carries the number label, even when it is empty.
  posting_.namedBy([this] { return QStringLiteral("单号") + Label2->text().trimmed(); });
  connect(close_, &QAbstractButton::clicked, this, &DocumentPage::closeClick);
}

void DocumentPage::describe(DocumentSetup setup) {
  setup_ = std::move(setup);
  if (setup_.enterMovesOn) jx::ui::installEnterAsTab(form_);
  auto* right = new QWidget(this);
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(setup_.columnMargins);
  // A negative spacing keeps the layout's default.
  if (setup_.columnSpacing >= 0) column->setSpacing(setup_.columnSpacing);
  for (const DocumentBand& band : setup_.column) {
    if (band.widget) column->addWidget(band.widget, band.stretch);
    else if (band.table) column->addLayout(tableLayout(band.rows, this));
    else if (!band.rows.empty()) column->addLayout(lineLayout(band.rows.front(), this));
  }
  auto* all = new QHBoxLayout(this);
  if (!setup_.framed) all->setContentsMargins(0, 0, 0, 0);
  // Without products the column fills the page. With products, a splitter gives extra width to the
  // column and applies sizes when given; otherwise both halves stretch equally.
  if (!setup_.products) {
    all->addWidget(right);
  } else if (setup_.splitter) {
    auto* split = new QSplitter(this);
    split->addWidget(setup_.products);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    if (!setup_.sizes.isEmpty()) split->setSizes(setup_.sizes);
    all->addWidget(split);
  } else {
    all->addWidget(setup_.products, 1);
    all->addWidget(right, 1);
  }
  posting_.carries(QList<QWidget*>(setup_.carried.begin(), setup_.carried.end()));
  // The loading title stands until newNumber() sets the real one.
  form_->setWindowTitle(setup_.loadingTitle.isEmpty() ? setup_.title : setup_.loadingTitle);
}

void DocumentPage::newNumber() {
  if (posting_.open()) return;  // the document waits for its outcome under the number it was sent with
  startDocument(ctx_, Label2, parts_.prefix);
  // With title "X" and number "XF…" this gives "X--XF…". A failed startDocument leaves the label
  // empty, so the title ends in "--".
  form_->setWindowTitle(setup_.numberInTitle ? setup_.title + QStringLiteral("--") + Label2->text() : setup_.title);
}

QString DocumentPage::documentNumber() { return documentNumberIn(ctx_, Label2, parts_.prefix); }

// Returns one list per line of the model's document, in that order, with the requested columns in
// the order given and each cell trimmed.
std::vector<QStringList> DocumentPage::lineCells(std::initializer_list<int> columns) const {
  std::vector<QStringList> out;
  const LineGridModel& m = StringGrid1->model();
  for (int line : m.document().lines) {
    QStringList cells;
    for (int c : columns) cells << m.cell(line, c).trimmed();
    out.push_back(cells);
  }
  return out;
}

void DocumentPage::clearLines() {
  StringGrid1->clearWithoutAsking();
  // Totals are recomputed after clearing, so the count and sum labels no longer show the removed
  // lines.
  StringGrid1->JiSuanHeJi();
}

bool DocumentPage::mayClose() { return jx::kit::mayClose(form_); }

void DocumentPage::closeClick() {
  if (!mayClose()) return;
  // When form_ is the page, close() enters closeEvent below, which asks mayClose() again.
  if (setup_.closeQuestion.isEmpty() || jx::ui::question(form_, kHello, setup_.closeQuestion)) form_->close();
}

void DocumentPage::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open while the posting's outcome is unknown.
  if (!mayClose()) return e->ignore();
  QWidget::closeEvent(e);
}

}  // namespace jx::kit
