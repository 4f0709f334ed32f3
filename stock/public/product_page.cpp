// The product page's member table and its searches on the kit's paged list.
#include "stock/public/product_page.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/postings/document_page.h"
#include "kit/first_show.h"
#include "kit/trees/tree_view.h"
#include "stock/public/product_search.h"
#include "kit/texts.h"

namespace jx::stock {

namespace {

using jx::kit::kHello;
const QString kProducts = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
const QString kOn = QStringLiteral(" XSYW_ChanPinKuCunQingKuang_SJB on XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");

}  // namespace

ProductPageSetup productPageSetup(ProductPageMember member, std::function<QString()> company) {
  using jx::kit::ColumnFormat;
  ProductPageSetup s;
  s.member = member;
  auto& l = s.list;
  l.pageSizeBox = true;
  l.startDelayMs = 300;
  const bool stockIn = member == ProductPageMember::StockIn;
  // The stock documents take any page size; the sale keeps the system's bound.
  l.pageSizeUnbounded = stockIn || member == ProductPageMember::StockTaking;
  const QString code = stockIn ? QStringLiteral("CP_BianHao") : QStringLiteral("KC_BianHaoID");
  const QString remark = stockIn ? QStringLiteral("CP_ShuoMing") : QStringLiteral("KC_ShuoMing");
  // The count runs over the same join as the page, so every listed row is reachable.
  l.countTable = l.fromStr = kProducts + (stockIn ? QStringLiteral(" left join") : QStringLiteral(" right join")) + kOn;
  l.key = stockIn ? QStringLiteral("CP_ID") : QStringLiteral("KC_ID");
  // A product is listed once per stock row of any company, so CP_ID repeats: the stock row's
  // identity after it gives every row its own place, and a page never loses or repeats one.
  if (stockIn) l.orderBy = QStringLiteral("CP_ID desc,KC_ID desc");
  // The sale lists and takes the sale price; the stock documents the purchase price.
  const bool sale = member == ProductPageMember::Sale;
  const QString price = sale ? QStringLiteral("CP_XiaoShouJia") : QStringLiteral("CP_JinHuoJia");
  l.selectStr = l.key + "," + code + ",CP_MingCheng,CP_GuiGe,CP_DanWei," + price + ",KC_ShuLiang," + remark;
  // Half a 1366-pixel screen beside the document: codes, units and figures as wide as their
  // contents or captions, and the name giving way (cut at the page's width), so price and
  // stock stay in view.
  l.columns = {{code, QStringLiteral("编号"), 0},
               {"CP_MingCheng", QStringLiteral("名称"), 48, ColumnFormat::Text, false, true},
               {"CP_GuiGe", QStringLiteral("规格"), 58},
               {"CP_DanWei", QStringLiteral("单位"), 0},
               {price, sale ? QStringLiteral("单价") : QStringLiteral("进价"), 0, ColumnFormat::Money},
               {"KC_ShuLiang", QStringLiteral("库存"), 0, ColumnFormat::Number},
               {remark, QStringLiteral("说明"), 100, ColumnFormat::Text, true}};
  if (!stockIn)
    l.scope = [company = std::move(company)] {
      return jx::kit::Condition{QStringLiteral("KC_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
    };
  l.windowName = member == ProductPageMember::StockIn       ? QStringLiteral("产品入库管理")
                 : member == ProductPageMember::Transfer    ? QStringLiteral("产品调拨管理")
                 : sale                                     ? QStringLiteral("商品消费管理")
                                                            : QStringLiteral("公司库存盘点");
  l.startStatus = sale ? QStringLiteral("系统提示：共有 {n} 商品信息，合计：{m} 页，每页 {k} 条。 ")
                 : member == ProductPageMember::Transfer ? QStringLiteral("系统提示：共有 {n} 产品信息，合计：{m} 页，每页{k} 条。 ")
                                                         : QStringLiteral("系统提示：共有 {n} 产品信息，合计：{m} 页，每页 {k} 条。 ");
  // The unfiltered load of own stock rows counts the stock table alone: the same rows, since
  // product numbers are unique, without the join.
  l.startQuery = [status = l.startStatus, stockIn] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
    if (!stockIn) q.countTable = QStringLiteral("XSYW_ChanPinKuCunQingKuang_SJB");
    return q;
  };
  s.addSingleHit = member != ProductPageMember::StockTaking;
  s.emptySearchRuns = !sale;
  if (member == ProductPageMember::StockIn) {
    // The stock-in's page buttons and category tree rest YanChi after each query, and its
    // "更新" counts and fetches again for the document being entered.
    l.pauseAfterJump = true;
    s.categoryPause = true;
    s.refreshKeepsNumber = true;
  }
  // The stock-in and the transfer list every row under "全部" as a type of its own.
  s.allTypeShowsLoad = !stockIn && member != ProductPageMember::Transfer;
  s.loadFailed = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  if (member == ProductPageMember::StockTaking || sale) {
    s.searchFailed = s.categoryFailed = s.loadFailed;
    s.typeFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条商品信息，合计：{m} 页，每页 {k} 条。 ");
    s.typeStatus = QStringLiteral("系统提示：当前共有 {n} 条产品信息，合计：{m} 页，每页{k} 条。 ");
  } else {
    s.searchFailed = QStringLiteral("查询失败，请确定数据连接或更新数据连接");
    s.typeFailed = QStringLiteral("产品类型查询失败，请确定数据连接或关闭本窗口从新进入");
    s.categoryFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
    s.typeStatus = QStringLiteral("系统提示：当前类型共查询到 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
  }
  s.categoryStatus = QStringLiteral("系统提示：当前类别共查询到 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
  if (member == ProductPageMember::Transfer) {
    s.treeExpanded = true;
    s.searchFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
    s.searchFailureReconnects = true;
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条产品信息，合计：{m} 页，每页{k} 条。 ");
    s.categoryStatus = QStringLiteral("系统提示：当前类别共查询到 {n} 条产品信息，合计：{m} 页，每页{k} 条。 ");
  }
  if (sale) {  // the searches keep the texts above; the loads have their own
    s.treeFailed = QStringLiteral("产品类别数据读取失败，请确定数据连接或关闭本窗口从新进入");
    s.loadFailed = QStringLiteral("产品数据读取失败，请确定数据连接或关闭本窗口从新进入");
    s.loadFetchFailed = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    s.loadAfterTreeFailure = true;
    s.noSelection = QStringLiteral("请选择消费商品");
    s.allTypes = false;
    s.addItem = true;
    s.pickHint = QStringLiteral("商品选择");
    s.startTakesFocus = false;  // the member box has it from the showing
  }
  return s;
}

ProductPage::ProductPage(ProductPageSetup setup, jx::kit::ClientContext& ctx, QWidget* window, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), ctx_(ctx) {
  // Data: the load reports a failure in the member's words.
  if (setup_.list.startQuery)
    setup_.list.startQuery = [start = setup_.list.startQuery, this] {
      jx::kit::ListQuery q = failing(start(), setup_.loadFailed);
      q.fetchFailText = setup_.loadFetchFailed;
      return q;
    };

  // Widgets
  TreeView1 = new jx::kit::IdTreeView(this);
  TreeView1->setFixedWidth(150);  // the document beside the page keeps its typed-into columns in view
  Edit8 = new QLineEdit(this);
  Edit8->setPlaceholderText(QStringLiteral("请输入要查询的信息"));
  SpeedButton13 = new QToolButton(this);
  SpeedButton13->setText(QStringLiteral("查询"));
  ComboBox1 = new QComboBox(this);
  if (setup_.allTypes) ComboBox1->addItem(QStringLiteral("全部"));
  ComboBox1->addItems(productTypes());
  if (!setup_.allTypes) ComboBox1->setCurrentIndex(-1);
  SpeedButton17 = new QToolButton(this);
  SpeedButton17->setText(QStringLiteral("›"));
  SpeedButton17->setToolTip(setup_.pickHint);
  // Only the stock-taking titles the running number; the other documents leave it unnamed.
  if (setup_.member != ProductPageMember::StockTaking) setup_.list.numberCaption.clear();
  setup_.list.toolTip = setup_.member == ProductPageMember::StockTaking ? QString()
                        : setup_.member == ProductPageMember::Sale      ? QStringLiteral("双击商品选择")
                                                                        : QStringLiteral("双击产品选择");
  list_ = new jx::kit::PagedList(setup_.list, ctx_.connection(), window, ctx_, this);
  list_->ChuShi()->setAction([this] { ChuShiTimer(); });
  // A stock document opens with the focus in the search box; its start moves it on.
  if (setup_.startTakesFocus && window)
    jx::kit::onFirstShow(window, [self = QPointer<ProductPage>(this)] {
      if (self) self->Edit8->setFocus();
    });
  KuaiJie = new QMenu(this);
  QAction* reload = KuaiJie->addAction(QStringLiteral("更新"));
  if (setup_.addItem) connect(KuaiJie->addAction(QStringLiteral("添加")), &QAction::triggered, this, &ProductPage::SpeedButton17Click);
  QAction* exit = KuaiJie->addAction(QStringLiteral("退出"));
  list_->setPopup(KuaiJie);

  // Connections
  connect(SpeedButton13, &QToolButton::clicked, this, &ProductPage::SpeedButton13Click);
  connect(Edit8, &QLineEdit::returnPressed, this, &ProductPage::SpeedButton13Click);
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &ProductPage::ComboBox1Change);
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &ProductPage::TreeView1Change);
  connect(SpeedButton17, &QToolButton::clicked, this, &ProductPage::SpeedButton17Click);
  connect(list_, &jx::kit::PagedList::rowDoubleClicked, this, &ProductPage::SpeedButton17Click);
  connect(reload, &QAction::triggered, this, [this] {
    refreshing_ = true;
    list_->GengXin();
  });
  connect(exit, &QAction::triggered, this, &ProductPage::exitRequested);

  // Layout
  auto* search = new QHBoxLayout;
  search->addWidget(Edit8, 1);
  search->addWidget(SpeedButton13);
  search->addWidget(ComboBox1);
  auto* middle = new QVBoxLayout;
  middle->addLayout(search);
  middle->addWidget(list_, 1);
  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(TreeView1);
  all->addWidget(new jx::kit::CollapseBar(TreeView1, 178, this));
  all->addLayout(middle, 1);
  all->addWidget(SpeedButton17);
}

jx::kit::GridProduct ProductPage::productAt(int row) const {
  const auto& c = setup_.list.columns;
  jx::kit::GridProduct p;
  p.code = list_->cell(row, c[0].source).trimmed();
  p.name = list_->cell(row, "CP_MingCheng").trimmed();
  p.guiGe = list_->cell(row, "CP_GuiGe").trimmed();
  p.unit = list_->cell(row, "CP_DanWei").trimmed();
  p.price = list_->cell(row, c[4].source).trimmed();  // the price column a member lists
  p.quantity = list_->cell(row, "KC_ShuLiang").trimmed();
  p.remark = list_->cell(row, c[6].source).trimmed();
  return p;
}

void ProductPage::serve(jx::kit::DocumentPage& doc, bool addsPicked) {
  connect(this, &ProductPage::exitRequested, doc.closeButton(), &QAbstractButton::click);
  list_->ChuShi()->setAction([this, &doc] {
    const bool keepNumber = std::exchange(refreshing_, false) && setup_.refreshKeepsNumber;
    ChuShiTimer();
    if (!keepNumber) doc.newNumber();
  });
  if (!addsPicked) return;
  connect(this, &ProductPage::productPicked, &doc, [this, &doc](const jx::kit::GridProduct& p, bool fromList) {
    // A single hit put on a new line by itself leaves the operator at the page box; a product
    // already on a line is gone on with at its quantity in the grid.
    const bool newLine = jx::kit::LineGridModel(doc.StringGrid1->model()).add(p).added;
    if (doc.StringGrid1->TianJiaChanPin(p) && newLine && !fromList) list_->pageBox()->setFocus();
  });
  connect(this, &ProductPage::nothingPicked, &doc, [&doc] {
    jx::kit::LineGrid* grid = doc.StringGrid1;
    grid->JiSuanHeJi();
    grid->setCurrentCell(std::max(grid->currentRow(), 0), jx::kit::kQuantity);
    grid->setFocus();
  });
}

void ProductPage::ChuShiTimer() {
  // Categories of every company, as the product table is shared.
  const auto n = TreeView1->JiaZaiShu(ctx_, {QStringLiteral("XSYW_ChanPinLeiBieXiangXi_SJB"), QStringLiteral("ID"),
                                              QStringLiteral("PID"), QStringLiteral("LB_MingCheng"), QString()},
                                       setup_.treeFailed.isEmpty() ? setup_.loadFailed : setup_.treeFailed);
  if (setup_.treeExpanded) TreeView1->expandAll();
  if (!n && !setup_.loadAfterTreeFailure) return;  // told in the window's words
  const bool loaded = list_->ChuShiTimer();
  if (setup_.startTakesFocus) Edit8->setFocus();
  // A load of exactly one row puts it on the document as a search of one row does.
  if (loaded) afterQuery(true, setup_.startTakesFocus);
}

jx::kit::ListQuery ProductPage::failing(jx::kit::ListQuery q, const QString& failText, bool reconnect) const {
  q.failText = failText;  // said to the operator, then a reconnection only where asked
  q.reconnectOnFailure = reconnect;
  return q;
}

void ProductPage::afterQuery(bool ok, bool takeFocus) {
  if (!ok) return;  // the list said why
  if (setup_.addSingleHit && list_->state().rowCount == 1 && list_->rowCount() == 1) {
    emit productPicked(productAt(0), false);
    return;
  }
  if (takeFocus) list_->pageBox()->setFocus();
}

void ProductPage::SpeedButton13Click() {
  // An empty search of a stock document runs all the same after its warning, listing every
  // row; the sale's and the return's stop there.
  if (Edit8->text().trimmed().isEmpty()) {
    jx::ui::warning(this, kHello, setup_.emptySearch);
    Edit8->setFocus();
    if (!setup_.emptySearchRuns) return;
  }
  ctx_.goData();
  afterQuery(list_->run(failing({productTextCondition(Edit8->text()), jx::kit::statusFrom(setup_.searchStatus)},
                                setup_.searchFailed, setup_.searchFailureReconnects)));
}

void ProductPage::ComboBox1Change() {
  if (!setup_.allTypes && ComboBox1->currentIndex() < 0) return;  // no type chosen
  ctx_.goData();
  if (setup_.allTypes && ComboBox1->currentIndex() <= 0) {
    const QString& status = setup_.allTypeShowsLoad ? setup_.list.startStatus : setup_.typeStatus;
    afterQuery(list_->run(failing({{}, jx::kit::statusFrom(status)}, setup_.typeFailed)));
    return;
  }
  afterQuery(list_->run(failing({productTypeCondition(ComboBox1->currentText()), jx::kit::statusFrom(setup_.typeStatus)},
                                setup_.typeFailed)));
}

void ProductPage::TreeView1Change() {
  const auto items = TreeView1->selectedItems();
  if (items.isEmpty()) return;
  ctx_.goData();
  if (setup_.categoryPause) TreeView1->setEnabled(false);  // until the page is in, and a pause after
  afterQuery(list_->run(failing({productCategoryCondition(jx::kit::IdTreeView::nodeId(items.first())),
                                 jx::kit::statusFrom(setup_.categoryStatus)},
                                setup_.categoryFailed, setup_.searchFailureReconnects)));
  if (setup_.categoryPause) ctx_.later(ctx_.pauseMs(), this, [this] { TreeView1->setEnabled(true); });
}

void ProductPage::SpeedButton17Click() {
  const int row = list_->selectedRow();
  if (row < 0) {
    if (!setup_.noSelection.isEmpty()) jx::ui::warning(this, kHello, setup_.noSelection);
    else emit nothingPicked();
    return;
  }
  emit productPicked(productAt(row), true);
}

namespace {
jx::kit::DocumentParts stockParts(jx::kit::DocumentParts parts) {
  parts.close = QStringLiteral("退出");
  parts.toolButtons = true;
  return parts;
}
}  // namespace

StockDocumentPage::StockDocumentPage(jx::kit::ClientContext& ctx, ProductPageMember member, jx::kit::DocumentParts parts,
                                     QWidget* parent)
    : DocumentPage(ctx, stockParts(std::move(parts)), parent) {
  // Transfers and stock-takings list the own company's stock rows; the stock-in every product.
  page = new ProductPage(productPageSetup(member, [&ctx] { return ctx.fields().GongSiID.trimmed(); }), ctx, this, this);
  SpeedButton2 = closeButton();
  page->serve(*this);
}

jx::kit::DocumentSetup StockDocumentPage::halfWidth(const QString& title, const QString& closeQuestion) {
  jx::kit::DocumentSetup s;
  s.title = title;
  s.loadingTitle = QStringLiteral("数据正在获取中，请等待。。。。");
  s.closeQuestion = closeQuestion;
  s.products = page;
  s.splitter = false;
  s.framed = true;
  return s;
}

}  // namespace jx::stock
