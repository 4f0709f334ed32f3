// See list_view.h.
#include "kit/list_view.h"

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

void ListView::fitColumns(const std::vector<int>& least, int stretch) {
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
  int used = 0, stretchWidth = 0;
  bool shownAfterStretch = false;
  std::vector<int> width(columns, 0), described(columns, 0);
  for (int c = 0; c < columns; ++c) {
    if (isColumnHidden(c)) continue;
    described[c] = c < static_cast<int>(least.size()) ? least[c] : 0;
    // A column without a caption (the ticks, an unnamed running number) is as wide as its
    // contents: the header's padding round no text would only take room from the others.
    const bool captioned = !model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed().isEmpty();
    const int content = std::max(captioned ? header()->sectionSizeHint(c) : 0, widest[c] > 0 ? widest[c] + padding : 0);
    width[c] = std::max(described[c], std::min(content, kWidestFromContent));
    shownAfterStretch = shownAfterStretch || (stretch >= 0 && c > stretch);
    if (c == stretch) {
      stretchWidth = width[c];
      continue;
    }
    used += width[c];
  }
  // A stretching column with columns after it takes only what they leave: a long text there is
  // cut rather than pushing the columns after it out of view. Short of room, it gives way down
  // to its caption, then the columns before it that a long text widened past their described
  // width give that back.
  // The last column keeps its whole text, as nothing follows it.
  if (stretch >= 0 && stretch < columns && !isColumnHidden(stretch)) {
    if (shownAfterStretch) {
      const int floor = std::min(described[stretch], header()->sectionSizeHint(stretch));
      const int over = used + floor - viewport()->width();
      // What long texts widened the columns before it by, beyond their described width and
      // caption; a column described as wide as its contents (0) keeps them whole.
      std::vector<int> spare(columns, 0);
      int extra = 0;
      for (int c = 0; c < stretch; ++c) {
        if (isColumnHidden(c) || described[c] <= 0) continue;
        spare[c] = std::max(0, width[c] - std::max(described[c], header()->sectionSizeHint(c)));
        extra += spare[c];
      }
      if (over > 0 && extra > 0) {
        // Each gives back in proportion to what it was widened by.
        const int give = std::min(over, extra);
        for (int c = 0; c < stretch; ++c) {
          const int back = static_cast<int>((static_cast<long long>(give) * spare[c] + extra - 1) / extra);
          const int taken = std::min(back, spare[c]);
          width[c] -= taken;
          used -= taken;
        }
      }
      width[stretch] = std::max(floor, viewport()->width() - used);
    } else {
      width[stretch] = std::max(stretchWidth, viewport()->width() - used);
    }
  }
  for (int c = 0; c < columns; ++c)
    if (!isColumnHidden(c)) setColumnWidth(c, width[c]);
}

}  // namespace jx::kit
