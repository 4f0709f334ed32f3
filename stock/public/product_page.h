// The product page beside the line grid of the stock documents (stock-in, transfer request,
// stock-taking): the category tree, a search box and a type box over a paged list of products
// or of the own company's stock rows, from which the operator picks products into the grid.
// A document names its member; the page reports the product picked (productPicked).
#pragma once

#include <QWidget>

#include "kit/postings/document_page.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/paged_list.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace jx::kit {
class ClientContext;
class IdTreeView;
}  // namespace jx::kit

namespace jx::stock {

enum class ProductPageMember { StockIn, Transfer, StockTaking, Sale };

struct ProductPageSetup {
  ProductPageMember member = ProductPageMember::StockIn;
  jx::kit::PagedListSetup list;  // from, key, columns, scope of the member
  bool addSingleHit = true;        // a search, type or category with exactly one row picks it
  QString loadFailed, searchFailed, typeFailed, categoryFailed;
  QString searchStatus, typeStatus, categoryStatus;  // statusFrom patterns
  QString emptySearch = QStringLiteral("请输入产品信息");  // the warning of a search for nothing
  bool emptySearchRuns = false;  // after that warning the search runs, listing every row
  bool searchFailureReconnects = false;  // a failed search or category query: SW_GengXin after its warning
  QString treeFailed;   // the category tree's load failed; empty: loadFailed
  QString loadFetchFailed;  // the load's page fetch failed; empty: loadFailed
  bool loadAfterTreeFailure = false;  // a failed tree load is told and the list loads all the same
  QString noSelection;  // "添加" with no row selected warns so; empty: nothing happens
  bool addItem = false;  // the list's popup has "添加" between "更新" and "退出"
  QString pickHint = QStringLiteral("产品选择");  // the hint of the side button
  bool startTakesFocus = true;     // the start focuses the search (or the page) box; false: the
                                   // document keeps the focus it gave when shown
  bool refreshKeepsNumber = false;  // "更新" reloads the page only: the served document keeps its number
  bool categoryPause = false;  // a category query keeps the tree off until YanChi after it
  bool treeExpanded = false;   // the category tree opens with every node expanded
  bool allTypeShowsLoad = true;  // "全部" tells the load's status; false: the type status
  bool allTypes = true;  // the type box opens on "全部", which lists every row again; false: the
                         // three types alone, none chosen at the start
};

// The member's description; `company` is the own company (the scope of transfer and stock-taking).
ProductPageSetup productPageSetup(ProductPageMember member, std::function<QString()> company);

class ProductPage : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the page; `window` is the document window whose caption the start sets.
  ProductPage(ProductPageSetup setup, jx::kit::ClientContext& ctx, QWidget* window, QWidget* parent = nullptr);

  jx::kit::IdTreeView* TreeView1 = nullptr;
  QLineEdit* Edit8 = nullptr;            // search box
  QToolButton* SpeedButton13 = nullptr;  // search
  QComboBox* ComboBox1 = nullptr;        // (全部 and) the three types
  QToolButton* SpeedButton17 = nullptr;  // "产品选择": the selected row into the grid
  jx::kit::PagedList* list() const { return list_; }

  // The row's product as the grid takes it (remark and stock per member).
  jx::kit::GridProduct productAt(int row) const;

  void ChuShiTimer();        // tree, then the first page
  // The page beside document `doc`: the popup's "退出" is the document's close command, the
  // start loads the page and takes the document's number, and (`addsPicked`) a product picked
  // goes into the document's grid.
  void serve(jx::kit::DocumentPage& doc, bool addsPicked = true);
  void SpeedButton13Click();
  void ComboBox1Change();
  void TreeView1Change();
  void SpeedButton17Click();

  QMenu* KuaiJie = nullptr;  // the list's popup: "更新", ("添加",) "退出"

 signals:
  void productPicked(const jx::kit::GridProduct& product, bool fromList);
  // The side button with no row selected (where that warns of nothing).
  void nothingPicked();
  void exitRequested();  // the popup's "退出": the window's own exit button

 private:
  void afterQuery(bool ok, bool takeFocus = true);
  jx::kit::ListQuery failing(jx::kit::ListQuery q, const QString& failText, bool reconnect = false) const;

  ProductPageSetup setup_;
  jx::kit::ClientContext& ctx_;
  jx::kit::PagedList* list_ = nullptr;
  bool refreshing_ = false;  // the start under way was asked for by "更新"
};

// A stock document (stock-in, transfer request, stock-taking): the own company's product page of
// `member` serving the document, the commands as tool buttons and "退出" closing it.
class StockDocumentPage : public jx::kit::DocumentPage {
  Q_OBJECT

 public:
  // `ctx` must outlive the page; `parts.close` and `parts.toolButtons` are the page's own.
  StockDocumentPage(jx::kit::ClientContext& ctx, ProductPageMember member, jx::kit::DocumentParts parts, QWidget* parent);

  ProductPage* page = nullptr;
  QAbstractButton* SpeedButton2 = nullptr;  // 退出

 protected:
  // The description of a document whose product page takes half the width, in the window's
  // margins, captioned as loading until its first number; the window adds its column.
  jx::kit::DocumentSetup halfWidth(const QString& title, const QString& closeQuestion);
};

}  // namespace jx::stock
