// The side panel of the stock lists (company stock, stock warnings): a quick text search, the
// product type and the product category tree, each narrowing the window's list as one query;
// and the list window that carries it.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "kit/lists/list_window.h"
#include "kit/lists/paged_list.h"
#include "kit/trees/tree_view.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace jx::stock {

struct ProductFilterTexts {
  QString emptyText;   // warned when searching without text (the empty text then finds every row)
  QString textStatus;  // the list's status after each query ({n}, {m}, {k} as the kit fills them)
  QString typeStatus;
  std::function<QString(const QString& category)> categoryStatus;
  bool reconnectAtOnce = false;  // a failed load, category or text query: told, then SW_GengXin at once
  bool searchFocusesPage = true;  // a text search ends in the page-number box; false: the focus stays
};

class ProductFilters : public QWidget {
 public:
  ProductFilters(jx::kit::ListWindow& window, jx::kit::TreeSource categories, ProductFilterTexts texts);

  jx::kit::IdTreeView* tree = nullptr;
  QLineEdit* text = nullptr;
  QToolButton* search = nullptr;
  QComboBox* type = nullptr;

  // The category tree, read before the list starts: false (warned, reported) when it could not be.
  bool loadTree();

 private:
  void categoryChosen();
  void typeChosen();
  void searchText();
  // `reconnect`: with reconnectAtOnce, a failure reconnects at once (the type filter only tells).
  bool run(jx::kit::ListQuery q, bool reconnect = true);

  jx::kit::ListWindow& window_;
  jx::kit::TreeSource categories_;
  ProductFilterTexts texts_;
};

// A list window with the product filters at its side; its start (and "更新") loads the category
// tree before the list, and leaves the caption at the window's name when the tree cannot be read.
class ProductFilteredList : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  jx::kit::IdTreeView* TreeView1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // text search
  QComboBox* ComboBox1 = nullptr;       // type

 protected:
  ProductFilteredList(jx::kit::ClientContext& ctx, jx::kit::ListWindowSetup setup, jx::kit::TreeSource categories,
                      ProductFilterTexts texts, QWidget* parent);

 private:
  void ChuShiTimer();

  ProductFilters* filters_ = nullptr;
};

}  // namespace jx::stock
