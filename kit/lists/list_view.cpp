// See list_view.h.
#include "kit/lists/list_view.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace jx::kit {
namespace {

constexpr int kWidestFromContent = 420;  // a long text widens its column only this far

// Takes up to `amount` pixels from `width`, at most `spare[c]` from column c, the columns with
// the most to spare first, so a column a little over gives nothing while another is far over.
// Answers what it took.
int giveBack(std::vector<int>& width, std::vector<int> spare, int amount) {
  int taken = 0;
  while (taken < amount) {
    const int most = *std::max_element(spare.begin(), spare.end());
    if (most <= 0) break;
    int level = 0, at = 0;  // the next lower spare, and how many columns have the most
    for (int s : spare) {
      if (s < most) level = std::max(level, s);
      at += s == most;
    }
    // The columns at the most give down to the next lower together, in equal shares.
    const int share = std::min(most - level, (amount - taken + at - 1) / at);
    for (size_t c = 0; c < spare.size() && taken < amount; ++c) {
      if (spare[c] != most) continue;
      const int give = std::min(share, amount - taken);
      spare[c] -= give;
      width[c] -= give;
      taken += give;
    }
  }
  return taken;
}

// Grid lines under and beside every cell, drawn over the cell's own background colour.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(p, option, index);
    p->save();
    p->setPen(QColor(0xD0D0D0));
    p->drawLine(option.rect.topRight(), option.rect.bottomRight());
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    p->restore();
  }
};

}  // namespace

ListView::ListView(ListModel* model, QWidget* parent) : QTreeView(parent), model_(model) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  setItemDelegate(new GridDelegate(this));
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // The widths fitColumns gives hold, narrow ones too (the ticks' 20 pixels): the style's least
  // section would widen them past what the other columns were measured against.
  header()->setMinimumSectionSize(16);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { emit rowSelected(selectedRow()); });
  // New rows drop the selection without a word from the selection model: say it.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { selectedBeforeReset_ = selectedRow() >= 0; });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    refit();  // new rows, new widths
    if (selectedBeforeReset_) emit rowSelected(-1);
    selectedBeforeReset_ = false;
  });
  connect(this, &QTreeView::clicked, this, [this](const QModelIndex& i) { emit rowClicked(i.row()); });
  connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
}

void ListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.row() >= start && current.row() <= end) selectionModel()->clear();
  QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

int ListView::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    // No current row either: one removed later must not hand the selection to its neighbour.
    selectionModel()->clear();
    return;
  }
  setCurrentIndex(model_->index(row, 0));
  selectionModel()->select(model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) refit();
  return QTreeView::viewportEvent(event);
}

void ListView::refit() {
  if (!rule_) return;
  const auto [least, stretch] = *rule_;  // a copy: fitColumns sets the rule again
  fitColumns(least, stretch);
}

void ListView::fitColumns(const std::vector<int>& least, int stretch) {
  rule_ = std::pair(least, stretch);
  // Measuring texts directly: asking the view for each cell's size hint costs a list of 500
  // rows several times its fill.
  const QFontMetrics fm(font());
  const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
  const int columns = model_->columnCount();
  std::vector<int> widest(columns, 0);
  // A page is measured text by text. Beyond it (a list that loads every row) shaping each text
  // would cost several times the fill, so a text's width is the sum of its characters' advances,
  // cached: never less than the shaped width, so nothing is cut.
  constexpr int kShapedRows = 500;
  std::vector<int> advance(0x10000, -1);  // by UTF-16 unit; -1 until measured
  auto summed = [&](const QString& text) {
    int w = 0;
    for (QChar ch : text) {
      int& a = advance[ch.unicode()];
      if (a < 0) a = fm.horizontalAdvance(ch);
      w += a;
    }
    return w;
  };
  // Within the page, a text is shaped only when it might widen its column: the sum of its
  // characters' exact advances bounds its shaped width, and most texts of a column are no
  // wider than the widest so far. Texts with surrogates or zero-width units are always shaped.
  const QFontMetricsF exact(font());
  std::vector<qreal> exactAdvance(0x10000, -1);
  bool bounded = true;  // the last bound() had neither
  auto bound = [&](const QString& text) {
    qreal w = 0;
    bounded = true;
    for (QChar ch : text) {
      qreal& a = exactAdvance[ch.unicode()];
      if (a < 0) a = exact.horizontalAdvance(ch);
      if (a <= 0 || ch.isSurrogate()) bounded = false;
      w += a;
    }
    return static_cast<int>(std::ceil(w + 0.01));  // the shaped width is this, rounded
  };
  std::vector<int> shown;
  for (int c = 0; c < columns; ++c)
    if (!isColumnHidden(c)) shown.push_back(c);
  for (int r = 0; r < model_->rowCount(); ++r) {
    for (int c : shown) {
      const QString& text = model_->text(r, c);
      if (text.isEmpty()) continue;
      if (r >= kShapedRows) {
        widest[c] = std::max(widest[c], summed(text));
      } else {
        const int most = bound(text);
        if (!bounded || most > widest[c]) widest[c] = std::max(widest[c], fm.horizontalAdvance(text));
      }
    }
  }
  // Each shown column's described width, what its caption and texts need (up to the limit) and
  // the width both give it; a column without a caption (the ticks, an unnamed running number)
  // needs its contents alone, the header's padding round no text only taking room from others.
  // A stretching column with columns after it is cut by the room they leave, not by the limit:
  // room left over shows its text to the end.
  const bool stretching = stretch >= 0 && stretch < columns && !isColumnHidden(stretch);
  bool shownAfterStretch = false;
  for (int c = stretch + 1; stretching && c < columns; ++c) shownAfterStretch = shownAfterStretch || !isColumnHidden(c);
  std::vector<int> width(columns, 0), described(columns, 0), need(columns, 0);
  std::vector<bool> captioned(columns, false);
  for (int c = 0; c < columns; ++c) {
    if (isColumnHidden(c)) continue;
    described[c] = c < static_cast<int>(least.size()) ? least[c] : 0;
    captioned[c] = !model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed().isEmpty();
    const int content = std::max(captioned[c] ? header()->sectionSizeHint(c) : 0, widest[c] > 0 ? widest[c] + padding : 0);
    need[c] = c == stretch && shownAfterStretch ? content : std::min(content, kWidestFromContent);
    width[c] = std::max(described[c], need[c]);
  }
  const auto sum = [&] {
    int total = 0;
    for (int c = 0; c < columns; ++c)
      if (!isColumnHidden(c)) total += width[c];
    return total;
  };
  const int room = viewport()->width();
  // Short of room, what gives way, in this order. First the room a described width leaves empty
  // beyond a captioned column's caption and texts: nothing is cut by that (a 说明 described wide
  // and holding a few words gives its room to a long name).
  if (sum() > room) {
    std::vector<int> empty(columns, 0);
    for (int c = 0; c < columns; ++c)
      if (!isColumnHidden(c) && captioned[c]) empty[c] = width[c] - need[c];
    giveBack(width, empty, sum() - room);
  }
  // Then the long texts: a stretching column with columns after it, down to its caption, and the
  // columns before it that a long text widened past their described width and caption, the
  // widest first, so a long name gives way before a remark is cut to its first character, and
  // before a voucher number a few pixels over its width. The columns after it stay in view; a
  // column described as wide as its contents (0) keeps them whole.
  if (stretching && shownAfterStretch) {
    const int floor = std::min(described[stretch], header()->sectionSizeHint(stretch));
    if (sum() > room) {
      std::vector<int> over(columns, 0);
      over[stretch] = std::max(0, width[stretch] - floor);
      for (int c = 0; c < stretch; ++c)
        if (!isColumnHidden(c) && described[c] > 0)
          over[c] = std::max(0, width[c] - std::max(described[c], header()->sectionSizeHint(c)));
      giveBack(width, over, sum() - room);
    }
  }
  // With room over, the stretching column takes it. The last column keeps its whole text, as
  // nothing follows it.
  if (stretching) width[stretch] += std::max(0, room - sum());
  for (int c = 0; c < columns; ++c)
    if (!isColumnHidden(c)) setColumnWidth(c, width[c]);
}

}  // namespace jx::kit
