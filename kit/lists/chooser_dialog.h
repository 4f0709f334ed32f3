// The chooser every window opens to pick one row (an operator, member, supplier, company, staff
// member): a search box, "查询", "放弃", a list and its status line, configured per use by a
// ChooserSetup. A double click (or Enter) on a row writes its number and name into the
// context's `ShuJuID`/`LinShi` and closes; "放弃" empties both and closes. A chooser either
// loads every row at once or pages through the paged list, as its description says.
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "kit/client_context.h"
#include "kit/lists/paged_list_core.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace jx::kit {

class ListModel;
class ListView;
class PagedList;

struct ChooserColumn {
  QString source;   // column of the select list
  QString caption;
  int width = 100;
  jx::kit::ColumnFormat format = jx::kit::ColumnFormat::Text;
};

struct ChooserSetup {
  QString title;                        // caption once loaded; a caller may replace it (setCaption)
  QString provider = QStringLiteral("SQL");
  QString table;                        // the from list (paged: the counted table)
  // Paged only: the page's from list and the join condition put in front of its WHERE, when the
  // page shows columns of joined tables that the count does not need.
  QString pageFrom, pageJoin;
  std::vector<ChooserColumn> columns;   // after the running number "序号"
  QString idSource, nameSource;         // the columns that fill ShuJuID and LinShi (trimmed)
  QStringList searchSources;            // run together and matched literally with the typed text
  QString searchHint;
  // Every load and search keeps this condition (e.g. the own company unless the head company);
  // no condition lists every row.
  std::function<jx::kit::Condition(JXFields&)> scope;
  // An empty (trimmed) search: this warning, or, when it is empty, every row in scope.
  QString emptySearchWarning = QStringLiteral("请输入查询内容");
  // Status lines after the load and after a search from the row count N (paged: also the
  // page count M and page size K).
  std::function<QString(int n, int m, int k)> loadedStatus, foundStatus;
  // A warning that refuses the chosen row (its values by source), empty to take it.
  std::function<QString(const QHash<QString, QString>& row)> refuse;
  // False: no search box or "查询", a list to choose from only.
  bool searchable = true;
  // Set: a "选择" button before "放弃" chooses the current row, or warns this without one.
  QString chooseNone;
  // The close box (and Escape) leaves like "放弃"; without it only a choice or "放弃" leave.
  bool closeBox = false;
  // A check box on every row of a simple chooser; ticks play no part in the choice.
  bool checkBoxes = false;
  // Shown when a load or search fails (no reconnection); empty: GengXin_Data.
  QString failureWarning;
  // Paged: shown when a search fails, the list keeping its rows; empty: as failureWarning says.
  QString searchFailureWarning;
  // Paged: the identity that PageShowOne pages by, newest first (`orderBy`, key desc when
  // empty). Without a key every row comes at once in the server's order.
  QString key, orderBy;
  int startDelayMs = 100;  // the paged chooser's first load after it is shown
  // Paged: the caption after the page-size box, and sizes taken without ZuiDaXianShi's bound.
  QString pageSizeUnit = QStringLiteral("条");
  bool pageSizeUnbounded = false;

  // ShuJuID and LinShi from `id` and `name`; a search runs over both and `alsoSearched`.
  void chooseBy(const QString& id, const QString& name, const QStringList& alsoSearched = {});
  // Status lines from `loaded` and `found` (`loaded` when empty): `%1` the row count, and in a
  // paged chooser's texts `%2` the pages and `%3` the rows a page.
  void countTexts(const QString& loaded, const QString& found = {});
};

class ChooserDialog : public QDialog {
  Q_OBJECT

 public:
  // `context` must outlive the dialog.
  ChooserDialog(ChooserSetup setup, ClientContext& context, QWidget* parent = nullptr);

  // `MingCheng`: the caption shown once the list is loaded.
  void setCaption(const QString& caption);

  QLineEdit* searchBox() const { return search_; }
  QPushButton* searchButton() const { return searchButton_; }
  QPushButton* giveUpButton() const { return giveUp_; }
  QPushButton* chooseButton() const { return choose_; }  // null unless the setup asks for it
  ListView* view() const;  // the rows, for tests; callers ask the dialog
  QLabel* statusLine() const;
  jx::kit::PagedList* pagedList() const { return paged_; }  // null for a simple chooser

  int rowCount() const;
  QString value(int row, const QString& source) const;  // as shown; empty for a missing row
  int currentRow() const;                                // -1 without one
  void selectRow(int row);                               // as a click on it

  // What the operator does: the load on show, "查询", a double click on the current row, "放弃".
  bool load();
  bool search();
  void choose();
  void giveUp();

 protected:
  ~ChooserDialog() override;  // opened through jx::kit::execModal (kit/modal.h), never on the stack
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;  // Escape and the close box: 放弃 with a close box, nothing otherwise

 private:
  void start();  // when first shown: the search box focused, the rows loaded
  bool fill(const jx::kit::Condition& where);
  bool runPaged(const jx::kit::Condition& where, const std::function<QString(int, int, int)>& status,
                const QString& failText);
  jx::kit::Condition scope();
  void failed();
  void leave(int result);
  int columnOf(const QString& source) const;

  ChooserSetup setup_;
  ClientContext& context_;
  QString caption_;
  QLineEdit* search_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QPushButton* giveUp_ = nullptr;
  QPushButton* choose_ = nullptr;
  ListModel* rows_ = nullptr;          // simple chooser
  ListView* list_ = nullptr;           // simple chooser
  QLabel* status_ = nullptr;           // simple chooser
  jx::kit::PagedList* paged_ = nullptr;
  bool leaving_ = false;  // set by the ways out; every other close is refused without a close box
};

}  // namespace jx::kit
