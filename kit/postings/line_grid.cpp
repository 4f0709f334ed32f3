// The grid's rules on plain texts, and the table widget that shows and edits them.
#include "kit/postings/line_grid.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <utility>

#include "common/money.h"
#include "platform/ui/services.h"
#include "kit/texts.h"

namespace jx::kit {

namespace {


// Trims first, so blank or whitespace-only text is no number at all; any other text is whatever
// jx::Money::parse answers for it.
std::optional<jx::Money> money(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  return jx::Money::parse(t.toStdString());
}

}  // namespace

// True only for text that is non-empty after trimming and that jx::Money::parse accepts.
bool isNumber(const QString& text) { return money(text).has_value(); }

std::optional<QString> format2(const QString& number) {
  const auto m = money(number);
  if (!m) return std::nullopt;
  return QString::fromStdString(m->format2());
}

std::optional<QString> format0(const QString& number) {
  const auto m = money(number);
  if (!m) return std::nullopt;
  return QString::fromStdString(m->format0());
}

// Both texts must parse and their product must fit in Money, or nothing is returned. QString::arg
// with width 10 right-aligns, so a four-character amount gets six leading spaces.
std::optional<QString> lineAmount(const QString& quantity, const QString& price) {
  const auto q = money(quantity), p = money(price);
  if (!q || !p) return std::nullopt;
  const auto amount = q->times(*p, 2);
  if (!amount) return std::nullopt;
  return QStringLiteral("%1").arg(QString::fromStdString(amount->format2()), 10);
}

// ---- Model

LineGridModel::LineGridModel(int lines) : cells_(static_cast<size_t>(std::max(lines, 1))) {}

QString LineGridModel::cell(int line, int column) const {
  if (line < 1 || line > lines() || column < 0 || column >= kLineColumns) return {};
  return cells_[static_cast<size_t>(line - 1)][static_cast<size_t>(column)];
}

// Writes outside the grid are dropped silently.
void LineGridModel::setCell(int line, int column, const QString& text) {
  if (line < 1 || line > lines() || column < 0 || column >= kLineColumns) return;
  cells_[static_cast<size_t>(line - 1)][static_cast<size_t>(column)] = text;
}

// Name, unit and amount are not needed: a line with code, quantity and price counts toward the
// totals and the document.
bool LineGridModel::complete(int line) const {
  return !cell(line, kCode).trimmed().isEmpty() && !cell(line, kQuantity).trimmed().isEmpty() &&
         !cell(line, kPrice).trimmed().isEmpty();
}

// The scan stops at the first line without a code, so a line with the same code further down is
// neither joined nor seen.
LineGridModel::Added LineGridModel::add(const GridProduct& p, bool joinSameProduct) {
  const QString code = p.code.trimmed();
  int free = 0;
  for (int line = 1; line <= lines(); ++line) {
    const QString c = cell(line, kCode).trimmed();
    if (c == code && joinSameProduct) return {line, false};
    if (c.isEmpty()) {
      free = line;
      break;
    }
  }
  // Only a full grid gets here; nothing has been written.
  if (free == 0) return {0, false};
  setCell(free, kCode, code);
  setCell(free, kName, p.name.trimmed());
  setCell(free, kSpec, p.guiGe.trimmed());
  setCell(free, kUnit, p.unit.trimmed());
  setCell(free, kQuantity, p.quantity.trimmed());
  // A price that does not parse is kept as its trimmed text; totals() will then refuse the line.
  setCell(free, kPrice, format2(p.price).value_or(p.price.trimmed()));
  setCell(free, kRemark, p.remark.trimmed());
  recomputeAmounts();
  return {free, true};
}

// Incomplete lines keep whatever amount they already show. At the first complete line whose
// product fails, that line's amount is emptied and the walk stops, so lines below it keep their
// old amounts.
int LineGridModel::recomputeAmounts() {
  for (int line = 1; line <= lines(); ++line) {
    if (!complete(line)) continue;
    const auto amount = lineAmount(cell(line, kQuantity), cell(line, kPrice));
    if (!amount) {
      setCell(line, kAmount, QString());  // never an amount of other inputs
      return line;
    }
    setCell(line, kAmount, *amount);
  }
  return 0;
}

// The sums start from a default Money, and totals are formatted even after an error, so callers
// see the sums up to the failing line.
GridTotals LineGridModel::totals() const {
  GridTotals t;
  jx::Money quantity, amount;
  for (int line = 1; line <= lines(); ++line) {
    if (!complete(line)) continue;
    const auto q = money(cell(line, kQuantity));
    // A complete line whose amount is still empty adds a default Money rather than failing. A
    // non-empty amount must parse.
    const auto a = cell(line, kAmount).trimmed().isEmpty() ? std::optional<jx::Money>(jx::Money()) : money(cell(line, kAmount));
    // The price is not summed, but it must still be a number for the line to count.
    if (!q || !a || !money(cell(line, kPrice))) {
      t.error = QStringLiteral("第%1行的数量或单价不是数字").arg(line);
      break;
    }
    // Refused, never wrapped: a line or a sum beyond the range of amounts is no amount at all.
    const auto sumQ = quantity.plus(*q), sumA = amount.plus(*a);
    // The error is chosen in order: the quantity sum first, then the amount sum, and only then the
    // line's own product.
    if (!lineAmount(cell(line, kQuantity), cell(line, kPrice)) || !sumQ || !sumA) {
      t.error = !sumQ ? QStringLiteral("合计数量超出范围")
                : !sumA ? QStringLiteral("合计金额超出范围")
                        : QStringLiteral("第%1行的金额超出范围").arg(line);
      t.outOfRange = true;
      break;
    }
    quantity = *sumQ;
    amount = *sumA;
    t.lastComplete = line;
  }
  t.quantity = QString::fromStdString(quantity.format0());
  t.amount = QString::fromStdString(amount.format2());
  return t;
}

void LineGridModel::removeLine(int line) {
  if (line < 1 || line > lines()) return;
  cells_.erase(cells_.begin() + (line - 1));
  cells_.emplace_back();
}

void LineGridModel::clear() {
  for (auto& row : cells_) row.fill(QString());
}

// The walk stops at totals().lastComplete, which halts before any line with an error.
// postableLines therefore also checks totals_.error.
LineGridModel::Document LineGridModel::document() const {
  Document d;
  const int last = totals().lastComplete;
  for (int line = 1; line <= last; ++line) {
    if (!complete(line)) {
      d.incompleteLine = line;
      d.lines.clear();
      return d;
    }
    d.lines.push_back(line);
  }
  return d;
}

// ---- Widget

namespace {

// Cell editors: the stock-taking's cells take digits and "." only; counted quantities digits.
// Each key typed is handed to `typing`, so the amounts and totals follow the text as it is typed.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(bool everyCell, bool wholeQuantities, std::function<void(int line, int column, const QString& text)> typing,
               QObject* parent)
      : QStyledItemDelegate(parent), everyCell_(everyCell), wholeQuantities_(wholeQuantities), typing_(std::move(typing)) {}
  // Only QLineEdit editors get a validator and the typing hook. For the quantity cell,
  // wholeQuantities wins over everyCell, so there "." is refused too.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(w);
    if (!line) return w;
    if (wholeQuantities_ && index.column() == kQuantity)
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    else if (everyCell_)
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), line));
    // The editor is the connection's context, so the hook ends with the editor. textEdited fires
    // only for what the operator types, not for setText. The row is turned into a 1-based line.
    QObject::connect(line, &QLineEdit::textEdited, line, [typing = typing_, row = index.row(), column = index.column()](const QString& t) {
      typing(row + 1, column, t);
    });
    return w;
  }

 private:
  bool everyCell_, wholeQuantities_;
  std::function<void(int, int, const QString&)> typing_;
};

}  // namespace

// Only quantity and price are checked, and an emptied cell is accepted. Price "-1" gives
// "单价不能小于0". Quantity "0" without zeroQuantities gives "数量必须大于0"; "-2" with zeroQuantities gives
// "数量不能小于0".
QString LineGridSetup::refusal(int column, const QString& typed) const {
  if ((column != kQuantity && column != kPrice) || typed.trimmed().isEmpty()) return {};
  const auto figure = money(typed);
  if (!figure) return QStringLiteral("数量和单价只能输入数字");
  if (column == kPrice) return *figure < jx::Money() ? QStringLiteral("单价不能小于0") : QString();
  if (*figure < jx::Money()) return zeroQuantities ? QStringLiteral("数量不能小于0") : QStringLiteral("数量必须大于0");
  return *figure == jx::Money() && !zeroQuantities ? QStringLiteral("数量必须大于0") : QString();
}

LineGridSetup LineGridSetup::products(const QString& price, const QString& amount, const QString& kind) {
  LineGridSetup g;
  g.titles = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
              price, amount, QStringLiteral("说明"), kind};
  return g;
}

// model_ is sized from setup_.lines, so setup_ must stay declared before model_. The model also
// raises a count below 1 to one line.
LineGrid::LineGrid(LineGridSetup setup, QWidget* parent)
    : QTableWidget(parent), setup_(std::move(setup)), model_(setup_.lines) {
  // Widgets
  setColumnCount(kLineColumns);
  setRowCount(model_.lines());
  // The empty first title belongs to hidden column 0. Padding to ten keeps
  // setHorizontalHeaderLabels covering every column.
  QStringList titles{QString()};
  titles << setup_.titles;
  while (titles.size() < kLineColumns) titles << QString();
  setHorizontalHeaderLabels(titles);
  setColumnHidden(0, true);
  setColumnHidden(kKind, true);
  // Narrow enough that the columns typed into (quantity, price, remark) show in a document
  // pane beside the product list on a 1,366-pixel screen; the remark takes what is left.
  const int widths[] = {0, 90, 120, 46, 40, 60, 70, 80, 120, 0};
  // The loop covers columns 1 to 8, so the hidden kKind column keeps its default width. The
  // remark's 120 is then overridden by the stretch.
  for (int c = 1; c < kKind; ++c) setColumnWidth(c, widths[c]);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(kRemark, QHeaderView::Stretch);
  verticalHeader()->setDefaultSectionSize(24);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed lets typing on a selected cell open its editor, so cellTyping sees the first key
  // too.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  setItemDelegate(new CellDelegate(setup_.digitsOnly, setup_.wholeQuantities,
                                   [this](int line, int column, const QString& text) { cellTyping(line, column, text); }, this));
  // Both actions are always made, so the connections below hold even when there is no popup.
  N1 = new QAction(QStringLiteral("删除") + setup_.item, this);
  N2 = new QAction(QStringLiteral("清空") + setup_.item, this);
  if (setup_.popup) {
    addAction(N1);
    addAction(N2);
  }
  setContextMenuPolicy(setup_.popup ? Qt::ActionsContextMenu : Qt::PreventContextMenu);
  // This runs before itemChanged is connected, so creating the items cannot reach cellEdited.
  showModel();

  // Connections
  connect(this, &QTableWidget::itemChanged, this, &LineGrid::cellEdited);
  connect(N1, &QAction::triggered, this, &LineGrid::deleteCurrentLine);
  connect(N2, &QAction::triggered, this, &LineGrid::clearLines);
}

// With the 24-pixel rows set in the constructor, the six lines take 144 pixels. The header, both
// frames and a horizontal scroll bar are added to that.
QSize LineGrid::minimumSizeHint() const {
  const int lines = 6;
  const int h = horizontalHeader()->sizeHint().height() + lines * verticalHeader()->defaultSectionSize() +
                2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
  return {QTableWidget::minimumSizeHint().width(), h};
}

QSize LineGrid::sizeHint() const { return QTableWidget::sizeHint().expandedTo(minimumSizeHint()); }

void LineGrid::showLine(int line) {
  for (int c = 0; c < kLineColumns; ++c) {
    auto* item = this->item(line - 1, c);
    if (!item) {
      item = new QTableWidgetItem;
      setItem(line - 1, c, item);
    }
    item->setText(model_.cell(line, c));
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (setup_.editable.count(c)) f |= Qt::ItemIsEditable;
    item->setFlags(f);
    if (c == kAmount || c == kQuantity || c == kPrice) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
}

// setText on the items fires itemChanged; filling_ makes cellEdited ignore those refills.
void LineGrid::showModel() {
  filling_ = true;
  for (int line = 1; line <= model_.lines(); ++line) showLine(line);
  filling_ = false;
}

// p is taken by value, so the caller's product keeps its own quantity. An existing line is only
// selected; its quantity does not change.
bool LineGrid::TianJiaChanPin(GridProduct p) {
  if (!setup_.addedQuantityFromStock) p.quantity = QStringLiteral("1");
  // The snapshot lets an out-of-range result undo everything, including the priceAsGiven override.
  LineGridModel before = model_;
  const auto added = model_.add(p);
  if (added.line == 0) {
    jx::ui::warning(this, kHello, QStringLiteral("单据最多只能添加%1个产品").arg(model_.lines()));
    return false;
  }
  if (added.added && setup_.priceAsGiven) model_.setCell(added.line, kPrice, p.price.trimmed());
  // The comma expression recomputes the amounts before reading the totals, because totals() reads
  // the amount column.
  if (const GridTotals t = (model_.recomputeAmounts(), model_.totals()); t.outOfRange) {
    model_ = before;
    jx::ui::warning(this, kHello, t.error);
    return false;
  }
  JiSuanHeJi();
  setCurrentCell(added.line - 1, kQuantity);
  setFocus();
  return true;
}

// Unlike TianJiaChanPin, this gives no warning, moves no focus, keeps the given quantity and
// ignores priceAsGiven. Being full or out of range both give false.
bool LineGrid::putLine(const GridProduct& p) { return placeLine(p, true) != 0; }

int LineGrid::appendLine(const GridProduct& p) { return placeLine(p, false); }

// add() has already recomputed the amounts, so totals() can be checked directly.
int LineGrid::placeLine(const GridProduct& p, bool joinSameProduct) {
  LineGridModel before = model_;
  const int line = model_.add(p, joinSameProduct).line;
  if (line == 0) return 0;
  if (model_.totals().outOfRange) {
    model_ = before;
    return 0;
  }
  JiSuanHeJi();
  return line;
}

void LineGrid::focusQuantity(int line) {
  // Here line is the 0-based row, not the model's 1-based line.
  setCurrentCell(line, kQuantity);
  setFocus();
}

// Neither refusal() nor the range check is applied. The text goes straight into the model, and the
// grid reports it as typed.
void LineGrid::setCellText(int line, int column, const QString& text) {
  model_.setCell(line, column, text);
  JiSuanHeJi();
  emit cellTyped(line, column);
}

std::optional<LineGridModel::Document> LineGrid::postableLines(jx::ui::Icon noQuantity, jx::ui::Icon incomplete) {
  // Recomputing first keeps totals_ true to the model before it is checked.
  JiSuanHeJi();
  auto& ui = jx::ui::services();
  // This compares the format0 text of the total quantity.
  if (totals_.quantity == QStringLiteral("0")) {
    ui.messageBox(this, kHello, QStringLiteral("合计数量为0，请输入产品"), noQuantity, jx::ui::Buttons::Ok);
    return std::nullopt;
  }
  auto doc = model_.document();
  // An error in the totals cuts lastComplete short, so document() alone could pass a grid whose
  // later line is no number.
  if (doc.incompleteLine || !totals_.error.isEmpty()) {
    ui.messageBox(this, kHello, QStringLiteral("请输入产品数量或金额"), incomplete, jx::ui::Buttons::Ok);
    return std::nullopt;
  }
  return doc;
}

void LineGrid::showTotalsIn(QLabel* quantity, QLabel* amount) {
  // The quantity label is the connection's context, so the connection ends with it. The amount
  // label is reached only through the captured pointer.
  connect(this, &LineGrid::totalsChanged, quantity, [quantity, amount](const GridTotals& t) {
    quantity->setText(t.quantity);
    amount->setText(t.amount);
  });
}

// Amounts come before totals, because totals() reads the amount column. The table is refilled
// before the signal is sent.
void LineGrid::JiSuanHeJi() {
  model_.recomputeAmounts();
  totals_ = model_.totals();
  showModel();
  emit totalsChanged(totals_);
}

void LineGrid::cellTyping(int line, int column, const QString& text) {
  if (column != kQuantity && column != kPrice) return;  // only the figures move the totals
  // The text from before the first key is kept. Every accepted key moves the model on, so a later
  // key cannot tell what the cell first held.
  if (!typing_ || typing_->line != line || typing_->column != column) typing_ = Typing{line, column, model_.cell(line, column)};
  // A text the cell would refuse (no number yet, a negative quantity), or one that would leave
  // the range, leaves the amounts and totals as they were; the cell is checked when it is taken.
  if (!setup_.refusal(column, text).isEmpty()) return;
  // The model changes only through a trial copy, so a key that would leave the range moves
  // nothing.
  LineGridModel trial = model_;
  trial.setCell(line, column, text);
  trial.recomputeAmounts();
  const GridTotals t = trial.totals();
  if (t.outOfRange) return;
  model_ = std::move(trial);
  totals_ = t;
  // The typed cell keeps its editor; the amounts show beside it.
  filling_ = true;
  // Only the amount items are refreshed. Refilling the whole table would overwrite the cell whose
  // editor is open.
  for (int l = 1; l <= model_.lines(); ++l)
    if (QTableWidgetItem* amount = item(l - 1, kAmount); amount && amount->text() != model_.cell(l, kAmount))
      amount->setText(model_.cell(l, kAmount));
  filling_ = false;
  emit totalsChanged(totals_);
}

// Refills from the model also land here; filling_ turns them away.
void LineGrid::cellEdited(QTableWidgetItem* item) {
  if (filling_) return;
  const int line = item->row() + 1, column = item->column();
  const QString text = item->text();
  // What the cell held before its editor opened (the keys typed have moved the model on).
  const QString before = typing_ && typing_->line == line && typing_->column == column ? typing_->before : model_.cell(line, column);
  typing_.reset();
  // The refusal puts the old text back in the model. JiSuanHeJi then repaints the whole table, so
  // the item shows that text again too.
  const auto refuse = [&](const QString& warning) {
    jx::ui::warning(this, kHello, warning);
    model_.setCell(line, column, before);
    JiSuanHeJi();
  };
  // Refused here rather than failing the amounts, or being left out of the totals, later.
  if (const QString refused = setup_.refusal(column, text); !refused.isEmpty()) return refuse(refused);
  // A line amount or a total beyond the range is refused before it is shown, never wrapped.
  LineGridModel trial = model_;
  trial.setCell(line, column, text);
  trial.recomputeAmounts();
  if (const GridTotals t = trial.totals(); t.outOfRange) return refuse(t.error);
  model_.setCell(line, column, text);
  JiSuanHeJi();
  emit cellTyped(line, column);
}

void LineGrid::deleteCurrentLine() {
  const int row = currentRow();
  // A row of -1 means no current cell, so nothing is asked.
  if (row < 0) return;
  if (!jx::ui::question(this, kHello, QStringLiteral("是否删除当前") + setup_.item)) return;
  model_.removeLine(row + 1);
  JiSuanHeJi();
}

void LineGrid::clearLines() {
  if (!jx::ui::question(this, kHello, QStringLiteral("是否清空当前") + setup_.item)) return;
  clearWithoutAsking();
}

void LineGrid::clearWithoutAsking() {
  model_.clear();
  JiSuanHeJi();
}

// Enter is noted before the base class handles the key, which may open or close an editor. The
// signal is sent only when no editor is left open.
void LineGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  QTableWidget::keyPressEvent(event);
  if (enter && state() != QAbstractItemView::EditingState) emit enterPressed();
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableWidget::closeEditor(editor, hint);
  // Escape gives the cell back: the totals its keys moved go back with it.
  if (const auto typed = std::exchange(typing_, std::nullopt); typed && hint == QAbstractItemDelegate::RevertModelCache) {
    model_.setCell(typed->line, typed->column, typed->before);
    JiSuanHeJi();
  }
  // The delegate ends an edit with Enter as "submit"; Tab and a click elsewhere end it otherwise.
  if (hint == QAbstractItemDelegate::SubmitModelCache) emit enterPressed();
}

}  // namespace jx::kit
