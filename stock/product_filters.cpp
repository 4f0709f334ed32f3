// See product_filters.h.
#include "stock/product_filters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/deferred.h"
#include "kit/first_show.h"
#include "kit/lists/list_window.h"
#include "stock/public/product_search.h"
#include "kit/texts.h"

namespace jx::stock {

namespace {
using jx::kit::kHello;
}

// Each control starts its own query on the window's list. Choices are not combined, so picking a
// type drops any earlier category or text narrowing.
ProductFilters::ProductFilters(jx::kit::ListWindow& window, jx::kit::TreeSource categories, ProductFilterTexts texts)
    : window_(window), categories_(std::move(categories)), texts_(std::move(texts)) {
  tree = new jx::kit::IdTreeView(this);
  auto* quick = new QGroupBox(QStringLiteral("快速查询"), this);
  text = new QLineEdit(quick);
  text->setPlaceholderText(QStringLiteral("请输入编号、名称、简码"));
  search = new QToolButton(quick);
  search->setText(QStringLiteral("查询"));
  type = new QComboBox(this);
  // Index 0 is 全部, which typeChosen maps back to the list's start query; the product types follow
  // from index 1.
  type->addItem(QStringLiteral("全部"));
  type->addItems(productTypes());

  connect(tree, &QTreeWidget::itemSelectionChanged, this, &ProductFilters::categoryChosen);
  connect(type, &QComboBox::currentIndexChanged, this, &ProductFilters::typeChosen);
  connect(search, &QToolButton::clicked, this, &ProductFilters::searchText);
  connect(text, &QLineEdit::returnPressed, this, &ProductFilters::searchText);

  auto* quickRow = new QHBoxLayout(quick);
  quickRow->addWidget(text, 1);
  quickRow->addWidget(search);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(new QLabel(QStringLiteral("类型"), this));
  typeRow->addWidget(type, 1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(quick);
  column->addLayout(typeRow);
  column->addWidget(tree, 1);
}

bool ProductFilters::loadTree() {
  // On a failed read the tree editor's own warning is shown; a reconnect follows only when the
  // window asked for one at once.
  if (tree->JiaZaiShu(window_.context(), categories_, QStringLiteral("数据读取失败，请确定数据连接或更新数据连接")))
    return true;
  if (texts_.reconnectAtOnce) window_.context().reconnectNow();
  return false;
}

bool ProductFilters::run(jx::kit::ListQuery q, bool reconnect) {
  window_.context().goData();
  // Told by the list, which reconnects at once where the window says so.
  q.failText = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
  // The type filter passes false, so its failures never reconnect; the category and text searches
  // reconnect only when reconnectAtOnce is set.
  q.reconnectOnFailure = texts_.reconnectAtOnce && reconnect;
  return window_.list()->run(q);
}

void ProductFilters::categoryChosen() {
  const auto items = tree->selectedItems();
  // A selection that was cleared also fires this slot; with no item there is nothing to query.
  if (items.isEmpty()) return;
  run({productCategoryCondition(jx::kit::IdTreeView::nodeId(items.first())),
       jx::kit::statusFrom(texts_.categoryStatus(items.first()->text(0))), true});
}

void ProductFilters::typeChosen() {
  if (type->currentIndex() == 0) {
    run(window_.list()->setup().startQuery(), false);
    return;
  }
  run({productTypeCondition(type->currentText().trimmed()), jx::kit::statusFrom(texts_.typeStatus), true}, false);
}

void ProductFilters::searchText() {
  if (text->text().trimmed().isEmpty()) {
    jx::ui::warning(&window_, kHello, texts_.emptyText);
    text->setFocus();  // and the empty text then finds every row
  }
  // Focus moves to the page box only when the query succeeded and the window wants it there.
  if (run({productTextCondition(text->text()), jx::kit::statusFrom(texts_.textStatus), true}) && texts_.searchFocusesPage)
    window_.list()->pageBox()->setFocus();
}

ProductFilteredList::ProductFilteredList(jx::kit::ClientContext& ctx, jx::kit::ListWindowSetup setup,
                                         jx::kit::TreeSource categories, ProductFilterTexts texts, QWidget* parent)
    : ListWindow(ctx, std::move(setup), parent) {
  filters_ = new ProductFilters(*this, std::move(categories), std::move(texts));
  TreeView1 = filters_->tree;
  Edit1 = filters_->text;
  SpeedButton1 = filters_->search;
  ComboBox1 = filters_->type;
  // Replacing the list's start action makes both the first start and 更新 load the category tree
  // before any rows.
  list()->ChuShi()->setAction([this] { ChuShiTimer(); });
  setSidePanel(filters_, 178);
  jx::kit::onFirstShow(this, [this] { Edit1->setFocus(); });  // the operator types a search first
}

void ProductFilteredList::ChuShiTimer() {
  // When the tree cannot be read, the list is not started, and the caption falls back to the
  // window's name.
  if (!filters_->loadTree()) {
    setWindowTitle(list()->setup().windowName);
    return;
  }
  list()->ChuShiTimer();
}

}  // namespace jx::stock
