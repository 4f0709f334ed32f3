// The side panel of the stock lists (company stock, stock warnings): a quick text search, the
// product type and the product category tree, each narrowing the window's list as one query.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "kit/paged_list.h"
#include "kit/tree_view.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace jx::kit {
class ListWindow;
}

namespace jx::stock {

struct ProductFilterTexts {
  QString emptyText;   // warned when searching without text (the empty text then finds every row)
  QString textStatus;  // the list's status after each query ({n}, {m}, {k} as the kit fills them)
  QString typeStatus;
  std::function<QString(const QString& category)> categoryStatus;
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
  bool run(const jx::kit::ListQuery& q);

  jx::kit::ListWindow& window_;
  jx::kit::TreeSource categories_;
  ProductFilterTexts texts_;
};

}  // namespace jx::stock
