// The paged list component; the rules it applies live in paged_list_core.cpp.
#include "kit/paged_list.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"

namespace jx::kit {
namespace {

constexpr int kFirstSubItemColumn = 1;  // column 0 carries the check box; sub-item s is column s + 1
constexpr int kWidestFromContent = 420;  // a long text widens its column only this far

// A row of a list. Its texts are one list set at once, and its colours are worked out when the
// view asks for them (only the rows on screen are asked) from the row number and scheme the
// list gave it, instead of 16 texts and 32 brushes set one by one on each of 10,000 rows. A
// colour or text set on the item directly still wins until the list colours the row again.
class ListItem : public QTreeWidgetItem {
 public:
  ListItem(QStringList texts, const PagedListSetup& setup) : texts_(std::move(texts)), setup_(setup) {}

  // The text of `column` without a QVariant round trip (column widths read every cell).
  const QString& textAt(int column) const {
    static const QString none;
    return column >= 0 && column < texts_.size() ? texts_[column] : none;
  }

  // Rows sort by the text of the clicked column, ascending, as the list compares texts.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    return listTextLess(text(c), other.text(c));
  }

  QVariant data(int column, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return column >= 0 && column < texts_.size() ? QVariant(texts_[column]) : QVariant();
      case Qt::CheckStateRole:
        if (column == 0) {
          const QVariant set = QTreeWidgetItem::data(column, role);
          return set.isValid() ? set : QVariant(static_cast<int>(Qt::Unchecked));
        }
        break;
      case Qt::BackgroundRole:
      case Qt::ForegroundRole:
        if (row_ >= 0) {
          if (ownColours_) {
            const QVariant set = QTreeWidgetItem::data(column, role);
            if (set.isValid()) return set;
          }
          return role == Qt::ForegroundRole ? QVariant(QBrush(Qt::black)) : background(column);
        }
        break;
      default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant& value) override {
    if (column < 0) return;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      if (column >= texts_.size()) texts_.resize(column + 1);
      QString text = value.toString();
      if (texts_[column] == text) return;
      texts_[column] = std::move(text);
      emitDataChanged();
      return;
    }
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) ownColours_ = true;
    QTreeWidgetItem::setData(column, role, value);
  }

  // Colours the row as row `row` of the list (PagedList::colourRow's rules); drops colours set
  // on the item directly.
  void colourAs(int row, bool columnColours, const QColor& own) {
    if (ownColours_) {
      ownColours_ = false;
      for (int c = 0; c < texts_.size(); ++c) {
        QTreeWidgetItem::setData(c, Qt::BackgroundRole, QVariant());
        QTreeWidgetItem::setData(c, Qt::ForegroundRole, QVariant());
      }
    }
    row_ = row;
    columnColours_ = columnColours;
    own_ = own;
  }

 private:
  QVariant background(int col) const {
    if (own_.isValid()) return QBrush(own_);
    // Column 0 (the check box) goes with the row when rows alternate.
    const QColor bg = col == 0 ? (columnColours_ ? QColor() : cellBackground(0, row_, false, 0))
                               : cellBackground(col - kFirstSubItemColumn, row_, columnColours_,
                                                setup_.highestColoured, setup_.colourOverrides);
    return bg.isValid() ? QVariant(QBrush(bg)) : QVariant(QBrush());
  }

  QStringList texts_;
  const PagedListSetup& setup_;  // the owning list's; the list outlives its items
  int row_ = -1;                 // the row it is coloured as; -1: not coloured yet
  bool columnColours_ = false;   // XianShi when it was coloured
  bool ownColours_ = false;      // a colour was set on the item directly
  QColor own_;                   // the window's own colour of the row, if any
};

// Grid lines under and beside every cell, drawn over the item's own background colour.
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

QString joinedSources(const std::vector<ListColumn>& columns, const QString& key) {
  QStringList s{key};
  for (const auto& c : columns) s << c.source;
  return s.join(QLatin1Char(','));
}

void setParams(jx::remote::TClientDataSet& ds, const QVariantMap& params) {
  ds.Params.Clear();
  for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
}

}  // namespace

PagedList::PagedList(PagedListSetup setup, jx::remote::TSQLConnection& connection, QWidget* window, jx::kit::ClientContext& host,
                     QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), host_(host), window_(window) {
  // Data
  dataset_ = std::make_unique<jx::remote::TClientDataSet>(connection, setup_.provider);
  if (setup_.fromStr.isEmpty()) setup_.fromStr = setup_.countTable;
  if (setup_.orderBy.isEmpty() && setup_.paged) setup_.orderBy = setup_.key + QStringLiteral(" desc");
  if (setup_.selectStr.isEmpty()) setup_.selectStr = joinedSources(setup_.columns, setup_.key);
  state_.pageSize = host_.rowsPerPage();
  chuShi_ = std::make_unique<jx::kit::Deferred>(host_, this, setup_.startDelayMs, [this] { ChuShiTimer(); });
  buildWidgets();
  if (window_) window_->installEventFilter(this);
}

PagedList::~PagedList() = default;

void PagedList::buildWidgets() {
  // Widgets
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setAllColumnsShowFocus(true);
  list_->setItemDelegate(new GridDelegate(list_));
  QStringList captions{QString(), QStringLiteral("序号"), setup_.keyCaption};
  for (const auto& c : setup_.columns) captions << c.caption;
  list_->setHeaderLabels(captions);
  list_->header()->setSectionsClickable(true);
  list_->header()->setStretchLastSection(false);
  list_->setColumnWidth(0, 20);
  list_->setColumnWidth(1, 40);
  list_->setColumnWidth(2, 0);
  list_->setColumnHidden(2, true);
  for (size_t i = 0; i < setup_.columns.size(); ++i) {
    const int col = static_cast<int>(i) + 3;
    list_->setColumnWidth(col, setup_.columns[i].width);
    list_->setColumnHidden(col, setup_.columns[i].hidden);
  }
  list_->viewport()->installEventFilter(this);  // a resize refits the stretching column
  tickAll_ = new QCheckBox(list_->header());
  tickAll_->setGeometry(3, 2, 16, 16);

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
  pageBox_->installEventFilter(this);
  jump_ = new QPushButton(QStringLiteral("查询"), this);
  pageSizeBox_ = new QLineEdit(QString::number(state_.pageSize), this);
  pageSizeBox_->setFixedWidth(48);
  pageSizeBox_->installEventFilter(this);
  for (QPushButton* b : {first_, previous_, next_, last_, jump_}) {
    b->setAutoDefault(false);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // their texts and the style's padding
  }

  // Connections
  connect(first_, &QPushButton::clicked, this, [this] { goTo(PageMove::First); });
  connect(previous_, &QPushButton::clicked, this, [this] { goTo(PageMove::Previous); });
  connect(next_, &QPushButton::clicked, this, [this] { goTo(PageMove::Next); });
  connect(last_, &QPushButton::clicked, this, [this] { goTo(PageMove::Last); });
  connect(jump_, &QPushButton::clicked, this, &PagedList::jumpFromBox);
  connect(pageBox_, &QLineEdit::returnPressed, this, &PagedList::jumpFromBox);
  connect(pageSizeBox_, &QLineEdit::textEdited, this, &PagedList::pageSizeEdited);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &PagedList::onSelectionChanged);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (details_ && details_->isEnabled()) details_->click();
  });
  connect(list_->header(), &QHeaderView::sectionClicked, this, &PagedList::sortByColumn);
  connect(tickAll_, &QCheckBox::toggled, this, [this](bool on) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) setTicked(i, on);
  });

  // Layout
  auto* bar = bar_ = new QHBoxLayout;
  bar->setContentsMargins(4, 2, 4, 2);
  bar->addWidget(status_, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, next_, last_, pageBox_, jump_}) bar->addWidget(w);
  auto* perPage = new QLabel(QStringLiteral("    每页"), this);
  auto* rowsLabel = new QLabel(QStringLiteral("条"), this);
  bar->addWidget(perPage);
  bar->addWidget(pageSizeBox_);
  bar->addWidget(rowsLabel);
  perPage->setVisible(setup_.pageSizeBox);
  pageSizeBox_->setVisible(setup_.pageSizeBox);
  rowsLabel->setVisible(setup_.pageSizeBox);
  if (!setup_.paged) {
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, next_, last_, pageBox_, jump_, perPage,
                                                      pageSizeBox_, rowsLabel})
      w->hide();
  }
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  layout_->addWidget(list_, 1);
  statusLine_ = new QHBoxLayout;
  statusLine_->setContentsMargins(4, 2, 4, 0);
  layout_->addLayout(statusLine_);
  layout_->addLayout(bar);
}

void PagedList::placeStatus() {
  int need = bar_->contentsMargins().left() + bar_->contentsMargins().right();
  for (int i = 0; i < bar_->count(); ++i)  // the items' hints keep to their widgets' fixed sizes
    if (QWidget* w = bar_->itemAt(i)->widget(); w && w != status_ && !w->isHidden())
      need += bar_->itemAt(i)->sizeHint().width() + std::max(bar_->spacing(), 6);
  need += status_->fontMetrics().horizontalAdvance(status_->text()) + 2 * status_->margin() + 4;
  const bool beside = width() >= need;
  if (beside == (bar_->indexOf(status_) >= 0)) return;
  // Above them, the buttons keep to the right as they do beside the status.
  if (beside) {
    statusLine_->removeWidget(status_);
    delete bar_->takeAt(0);  // the stretch
    bar_->insertWidget(0, status_, 1);
  } else {
    bar_->removeWidget(status_);
    bar_->insertStretch(0, 1);
    statusLine_->addWidget(status_);
  }
}

bool PagedList::event(QEvent* event) {
  // A new width, or a new status text (its label asks for a new layout).
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) placeStatus();
  return QWidget::event(event);
}

void PagedList::insertBelowList(QWidget* w) { layout_->insertWidget(layout_->indexOf(list_) + 1, w); }

bool PagedList::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == pageBox_ || watched == pageSizeBox_) && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    const bool navigation = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab ||
                            k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_Delete ||
                            k->key() == Qt::Key_Home || k->key() == Qt::Key_End;
    if (!navigation && !isDigitOrBackspace(k->text(), k->key())) return true;  // dropped
  }
  if (watched == list_->viewport() && event->type() == QEvent::Resize) fitColumns();
  if (watched == window_ && event->type() == QEvent::Show && !shownOnce_) {
    shownOnce_ = true;
    state_.pageSize = host_.rowsPerPage();
    pageSizeBox_->setText(QString::number(state_.pageSize));
    window_->setWindowTitle(setup_.loadingCaption);
    chuShi_->start();
  }
  return QWidget::eventFilter(watched, event);
}

void PagedList::addRowButton(QAbstractButton* b) {
  rowButtons_ << b;
  b->setEnabled(selectedRow() >= 0);
}

void PagedList::addRowAction(QAction* a) {
  rowActions_ << a;
  a->setEnabled(selectedRow() >= 0);
}

void PagedList::setRowButtonsEnabled(bool on) {
  for (auto& b : rowButtons_)
    if (b) b->setEnabled(on);
  for (auto& a : rowActions_)
    if (a) a->setEnabled(on);
}

void PagedList::JinYongAnNiu() { setRowButtonsEnabled(false); }

void PagedList::onSelectionChanged() {
  const int row = selectedRow();
  setRowButtonsEnabled(row >= 0);
  emit rowSelected(row);
}

int PagedList::selectedRow() const {
  const auto items = list_->selectedItems();
  return items.isEmpty() ? -1 : list_->indexOfTopLevelItem(items.first());
}

void PagedList::setStatus(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);  // the whole text where a narrow page cuts it
}

Condition PagedList::scoped(const Condition& c) const {
  if (!setup_.scope) return c;
  Condition all = setup_.scope();
  if (!c.where.isEmpty()) all.andAlso(c.where, c.params);
  return all;
}

bool PagedList::run(const ListQuery& q) {
  const PageState before = state_;
  const Condition beforeCondition = TiaoJian;
  const QString countBefore = countTable_, countExpressionBefore = countExpression_;
  const QString statusBefore = status_->text();
  failText_ = q.failText;
  JinYongAnNiu();
  TiaoJian = q.scoped ? scoped(q.condition) : q.condition;
  countTable_ = q.countTable;
  countExpression_ = q.countExpression;
  if (!setup_.paged) {
    if (loadAll()) {
      const int n = list_->topLevelItemCount();
      state_.counted(n);
      if (q.status) setStatus(q.status(n, n > 0 ? 1 : 0, n));
      return true;
    }
  } else if (FenYeTongJi()) {
    if (q.keepPage) {
      state_.current = before.current;
      pageBox_->setText(QString::number(state_.current));
    }
    if (q.status) setStatus(q.status(state_.rowCount, state_.maxPageCount, state_.pageSize));
    if (FenYeChaXun()) return true;
  }
  // The list still shows the old rows: keep the condition, pages and status that go with them.
  state_ = before;
  TiaoJian = beforeCondition;
  countTable_ = countBefore;
  countExpression_ = countExpressionBefore;
  setStatus(statusBefore);
  pageBox_->setText(QString::number(state_.current));
  return false;
}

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
  host_.goData();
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

bool PagedList::open(jx::remote::TClientDataSet& ds) {
  if (failText_.isEmpty()) return jx::kit::openOrReport(host_, ds);
  try {
    ds.Open();
    return true;
  } catch (const std::exception&) {
    jx::ui::warning(this, QStringLiteral("您好"), failText_);
    return false;
  }
}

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
  list_->setUpdatesEnabled(false);
  list_->clear();
  tickAll_->blockSignals(true);
  tickAll_->setChecked(false);
  tickAll_->blockSignals(false);
  std::vector<int> fields;
  fields.reserve(setup_.columns.size());
  for (const auto& c : setup_.columns) fields.push_back(dataset_->indexOf(c.source));
  const int keyField = dataset_->indexOf(setup_.key);
  QList<QTreeWidgetItem*> items;
  items.reserve(dataset_->RecordCount());
  const int columnCount = static_cast<int>(setup_.columns.size()) + 3;
  int n = 0;
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    QStringList texts;
    texts.reserve(columnCount);
    texts << QString() << QString::number(++n) << (keyField >= 0 ? dataset_->Fields(keyField).AsString() : QString());
    for (size_t i = 0; i < fields.size(); ++i) {
      if (setup_.columns[i].derive) {
        texts << setup_.columns[i].derive([this](const QString& source) {
          const int f = dataset_->indexOf(source);
          return f >= 0 ? dataset_->Fields(f).AsString() : QString();
        });
        continue;
      }
      texts << (fields[i] < 0                   ? QString()
                : setup_.columns[i].shown ? setup_.columns[i].shown(dataset_->Fields(fields[i]).AsString())
                                          : formatCell(dataset_->Fields(fields[i]).AsString(), setup_.columns[i].format));
    }
    auto* item = new ListItem(std::move(texts), setup_);  // unticked until ticked
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    colourRow(item, n - 1);
    items << item;
  }
  list_->addTopLevelItems(items);
  // A row's own colour reads its cells through the list, so it is painted once the rows are in.
  if (setup_.rowColour) recolour();
  fitColumns();
  list_->setUpdatesEnabled(true);
  emit pageLoaded();
  onSelectionChanged();
}

void PagedList::recolour() {
  for (int r = 0; r < list_->topLevelItemCount(); ++r) colourRow(list_->topLevelItem(r), r);
  list_->viewport()->update();  // the rows' colours are read when painted
}

void PagedList::colourRow(QTreeWidgetItem* item, int row) const {
  const bool columns = !setup_.alternateOnly && host_.columnColours();
  // A row's own colour reads its cells through the list: none before the row is in it.
  const QColor own = setup_.rowColour && item->treeWidget() ? setup_.rowColour(*this, row) : QColor();
  if (auto* listItem = dynamic_cast<ListItem*>(item)) {
    listItem->colourAs(row, columns, own);
    return;
  }
  const int columnCount = list_->columnCount();
  const QBrush black(Qt::black);
  for (int col = 0; col < columnCount; ++col) {
    if (own.isValid()) {
      item->setBackground(col, QBrush(own));
      item->setForeground(col, black);
      continue;
    }
    // Column 0 (the check box) goes with the row when rows alternate.
    const QColor bg = col == 0 ? (columns ? QColor() : cellBackground(0, row, false, 0))
                               : cellBackground(col - kFirstSubItemColumn, row, columns, setup_.highestColoured,
                                                setup_.colourOverrides);
    item->setBackground(col, bg.isValid() ? QBrush(bg) : QBrush());
    item->setForeground(col, black);
  }
}

void PagedList::alternateRows(QTreeWidget* list) {
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    for (int col = 0; col < list->columnCount(); ++col)
      list->topLevelItem(r)->setBackground(col, QBrush(cellBackground(col, r, false, 0)));
}

void PagedList::sortByColumn(int column) {
  list_->sortItems(column, Qt::AscendingOrder);
  recolour();
}

QString PagedList::cell(int row, int subItem) const {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  return item ? item->text(subItem + kFirstSubItemColumn) : QString();
}

QString PagedList::cell(int row, const QString& source) const {
  if (source == setup_.key) return cell(row, 1);
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].source == source) return cell(row, static_cast<int>(i) + 2);
  Q_ASSERT_X(false, "PagedList::cell", "no column of that source");  // a window's own mistake
  return {};
}

void PagedList::setCell(int row, const QString& source, const QString& value) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  if (!item) return;
  if (source == setup_.key) {
    item->setText(1 + kFirstSubItemColumn, value);
    return;
  }
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].source == source)
      item->setText(static_cast<int>(i) + 2 + kFirstSubItemColumn, formatCell(value, setup_.columns[i].format));
}

QStringList PagedList::exportHeader() const {
  QStringList h;
  for (const auto& c : setup_.columns)
    if (c.exported) h << (c.exportCaption.isEmpty() ? c.caption : c.exportCaption);
  return h;
}

QStringList PagedList::exportValues(int row) const {
  QStringList v;
  for (size_t i = 0; i < setup_.columns.size(); ++i)
    if (setup_.columns[i].exported) v << cell(row, static_cast<int>(i) + 2);
  return v;
}

void PagedList::fitColumns() {
  std::vector<int> least{20, 40, 0};
  int stretch = -1;
  for (size_t i = 0; i < setup_.columns.size(); ++i) {
    least.push_back(setup_.columns[i].width);
    if (setup_.columns[i].stretch) stretch = static_cast<int>(i) + 3;
  }
  jx::kit::fitColumns(list_, least, stretch);
}

bool PagedList::ticked(int row) const {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

void PagedList::setTicked(int row, bool on) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void PagedList::goTo(PageMove move) {
  QPushButton* button = move == PageMove::First ? first_ : move == PageMove::Previous ? previous_
                                                      : move == PageMove::Next     ? next_
                                                                                   : last_;
  if (setup_.pauseAfterJump) button->setEnabled(false);
  const PageStep step = movePage(state_, move);
  if (!step.warning.isEmpty()) jx::ui::warning(this, QStringLiteral("您好"), step.warning);
  failText_ = setup_.pageFailText;
  const int before = state_.current;
  state_.current = step.page;
  pageBox_->setText(QString::number(state_.current));
  if (!FenYeChaXun()) {
    state_.current = before;
    pageBox_->setText(QString::number(before));
  }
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
  QPointer<QPushButton> guard(b);
  host_.later(host_.pauseMs(), this, [guard] {
    if (guard) guard->setEnabled(true);
  });
}

void PagedList::jumpFromBox() {
  const PageJump j = jumpToPage(pageBox_->text(), state_.maxPageCount);
  if (!j.page) {
    jx::ui::error(this, QStringLiteral("您好"), j.error);
    return;
  }
  if (setup_.pauseAfterJump) jump_->setEnabled(false);
  failText_ = setup_.pageFailText;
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
  const auto size = parsePageSize(text, host_.maxDisplay());
  if (!size) return;
  state_.pageSize = *size;
  GengXin();
}

void PagedList::GengXin() {
  if (window_ && !setup_.refreshingCaption.isEmpty()) window_->setWindowTitle(setup_.refreshingCaption);
  chuShi_->start();
}

bool PagedList::ChuShiTimer() {
  chuShi_->stop();
  if (window_) window_->setWindowTitle(setup_.windowName);
  if (setup_.startQuery) return run(setup_.startQuery());
  if (setup_.scope) return run(ListQuery{{}, statusFrom(setup_.startStatus)});
  return true;
}

std::function<QString(int, int, int)> statusFrom(const QString& pattern, const QVariantMap& values) {
  return [pattern, values](int n, int m, int k) {
    QVariantMap all = values;
    all.insert(QStringLiteral("n"), n);
    all.insert(QStringLiteral("m"), m);
    all.insert(QStringLiteral("k"), k);
    QString out;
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

void fitColumns(QTreeWidget* view, const std::vector<int>& least, int stretch) {
  // Measuring texts directly: asking the view for each cell's size hint costs a list of 500
  // rows several times its fill.
  const QFontMetrics fm(view->font());
  const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
  std::vector<int> widest(view->columnCount(), 0);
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
  const QFontMetricsF exact(view->font());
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
  for (int c = 1; c < view->columnCount(); ++c)
    if (!view->isColumnHidden(c)) shown.push_back(c);
  QString other;  // a cell of an item that is not a ListItem
  for (int r = 0; r < view->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* item = view->topLevelItem(r);
    const auto* listItem = dynamic_cast<const ListItem*>(item);
    for (int c : shown) {
      const QString& text = listItem ? listItem->textAt(c) : (other = item->text(c));
      if (r >= kShapedRows) {
        widest[c] = std::max(widest[c], summed(text));
      } else {
        const int most = bound(text);
        if (!bounded || most > widest[c]) widest[c] = std::max(widest[c], fm.horizontalAdvance(text));
      }
    }
  }
  QHeaderView* header = view->header();
  int used = 0, stretchWidth = 0;
  for (int c = 0; c < view->columnCount(); ++c) {
    if (view->isColumnHidden(c)) continue;
    const int described = c < static_cast<int>(least.size()) ? least[c] : 0;
    const int content = std::max(header->sectionSizeHint(c), widest[c] > 0 ? widest[c] + padding : 0);
    const int w = std::max(described, std::min(content, kWidestFromContent));
    if (c == stretch) {
      stretchWidth = w;
      continue;
    }
    view->setColumnWidth(c, w);
    used += w;
  }
  if (stretch >= 0 && !view->isColumnHidden(stretch))
    view->setColumnWidth(stretch, std::max(stretchWidth, view->viewport()->width() - used));
}

CollapseBar::CollapseBar(QWidget* panel, int expandedWidth, QWidget* parent)
    : QToolButton(parent), panel_(panel), expandedWidth_(expandedWidth) {
  setFixedWidth(10);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setAutoRaise(true);
  setIcon(QIcon(QStringLiteral("./images/左.bmp")));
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
  if (watched == panel_ && event->type() == QEvent::LayoutRequest && !collapsed_ && panel_->width() != openWidth())
    panel_->setFixedWidth(openWidth());
  return QToolButton::eventFilter(watched, event);
}

void CollapseBar::toggle() {
  collapsed_ = !collapsed_;
  panel_->setFixedWidth(collapsed_ ? 1 : openWidth());
  setIcon(QIcon(collapsed_ ? QStringLiteral("./images/右.bmp") : QStringLiteral("./images/左.bmp")));
  setText(collapsed_ ? QStringLiteral("›") : QStringLiteral("‹"));
}

void confirmClose(QWidget* window) {
  if (jx::ui::question(window, QStringLiteral("您好"), QStringLiteral("是否确定退出") + window->windowTitle()))
    window->close();
}

}  // namespace jx::kit
