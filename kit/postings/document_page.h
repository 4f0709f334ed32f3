// A document page described, not built by hand: the products to pick from on the left, and on
// the right the document — its number (taken from the server), the line grid with its totals,
// the window's own inputs in lines and tables, the posting and close commands — with the page's
// posting attempt and the close guard while its outcome is unknown. A document window (a sale,
// a return, a stock-in, …) is its description plus its special actions.
//
//   TJGongSiKuCunPanDian(ctx) : DocumentPage(ctx, {.prefix = "PD", .grid = …, .post = "库存修改"}) {
//     ...the window's own inputs, parented to this...
//     describe({.title = "公司库存盘点", .products = page,
//               .column = {line({{"单号：", Label2}, DocumentCell::stretch(), {SpeedButton1}, {closeButton()}}),
//                          across(StringGrid1, 1), line({{"摘要", Memo1, 1}, {"合计数量：", Label10}, …})}});
//   }
#pragma once

#include <QMargins>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <initializer_list>
#include <vector>

#include "kit/postings/window_posting.h"
#include "kit/postings/line_grid.h"
#include "kit/postings/counter_form.h"

class QAbstractButton;
class QLabel;
class QLayout;

namespace jx::kit {

class ClientContext;

// One place in a line or a table of the document: a caption and its input (a widget or a
// layout), a caption alone, a stretch or a fixed space.
struct DocumentCell : FormRow {
  int stretch = 0;  // the input's stretch in a line
  int span = 1;     // the columns the input spans in a table
  int space = 0;    // a space of this width, alone in a line
  DocumentCell(QWidget* w, int s = 0) : FormRow(QString(), w), stretch(s) {}
  DocumentCell(QString c, QWidget* w = nullptr, int s = 0) : FormRow(std::move(c), w), stretch(s) {}
  DocumentCell(QString c, QLayout* l, int s = 0) : FormRow(std::move(c), l), stretch(s) {}
  static DocumentCell stretchAlone(int s = 1) { return DocumentCell(QString(), static_cast<QWidget*>(nullptr), s); }
  static DocumentCell spaceAlone(int px) {
    DocumentCell c{QString()};
    c.space = px;
    return c;
  }
  DocumentCell spanning(int columns) const {
    DocumentCell c = *this;
    c.span = columns;
    return c;
  }
};

// One band of the document, top to bottom: a line of cells, a table (each row's cells placed
// left to right, a caption in a column of its own, an input over `span` columns), or a widget
// across the document.
struct DocumentBand {
  std::vector<std::vector<DocumentCell>> rows;
  QWidget* widget = nullptr;
  int stretch = 0;
  bool table = false;
};
DocumentBand line(std::vector<DocumentCell> cells);
DocumentBand table(std::vector<std::vector<DocumentCell>> rows);
DocumentBand across(QWidget* widget, int stretch = 0);

// What the page makes before the window makes its own inputs.
struct DocumentParts {
  QString prefix;              // the document number's ("XF")
  LineGridSetup grid;
  QString post;                // the posting command's caption ("结算")
  QString close = QStringLiteral("关闭");
  bool toolButtons = false;    // the commands as tool buttons (the stock documents)
};

struct DocumentSetup {
  QString title = {};          // the window's
  QString loadingTitle = {};   // shown until the first number is taken; empty: the title
  bool numberInTitle = false;  // the title reads title + "--" + number once a number is taken
  QString closeQuestion = {};  // asked before closing; empty: closes at once
  QWidget* products = nullptr;  // left of the document: the product page or the window's own list
  bool splitter = true;        // beside the document in a splitter; false: half the width each
  QList<int> sizes = {};       // the splitter's first sizes; empty: the products as wide as they ask
  bool framed = false;         // the style's margins round the page; false: none
  std::vector<DocumentBand> column = {};
  QMargins columnMargins = {};
  int columnSpacing = -1;      // the style's when negative
  std::vector<QWidget*> carried = {};  // the inputs a posting carries: locked while it is unknown
  bool enterMovesOn = false;      // Enter in an input moves to the next control (installEnterAsTab)
};

class DocumentPage : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the page. `form` is the window the posting guards (its close and Escape
  // refused while an outcome is unknown): the page itself unless the page is a dialog's body.
  DocumentPage(ClientContext& ctx, DocumentParts parts, QWidget* parent = nullptr, QWidget* form = nullptr);

  // The names the documents share.
  LineGrid* StringGrid1 = nullptr;
  QLabel* Label2 = nullptr;   // the document number
  QLabel* Label10 = nullptr;  // 合计数量
  QLabel* Label12 = nullptr;  // 合计金额
  QAbstractButton* SpeedButton1 = nullptr;  // the posting command
  QAbstractButton* closeButton() const { return close_; }

  // Lays the page out (the window's inputs made, parented to the page).
  void describe(DocumentSetup setup);

  // A new number from the server in Label2 (and the title); empty when the server could not
  // be asked (GengXin_Data has run).
  void newNumber();
  // The number to post under, asked for anew when the start could not reach the server.
  // Throws jx::remote::RemoteError.
  QString documentNumber();
  // The cells of the document's lines (1 to the last complete line), trimmed, in `columns`'
  // order: what a slip prints and a posting sends.
  std::vector<QStringList> lineCells(std::initializer_list<int> columns) const;
  // After a posting: the lines emptied and the totals shown as such.
  void clearLines();

  void closeClick();  // the close command: refused while an outcome is unknown, then asks

  WindowPosting& posting() { return posting_; }

 protected:
  ClientContext& context() { return ctx_; }
  // False (the reason shown) while the document's posting may have landed unseen.
  virtual bool mayClose();
  void closeEvent(QCloseEvent* e) override;

 private:
  ClientContext& ctx_;
  DocumentParts parts_;
  DocumentSetup setup_;
  QWidget* form_;
  QAbstractButton* close_ = nullptr;

 protected:
  WindowPosting posting_;  // the document's posting, open while its outcome is unknown
};

}  // namespace jx::kit
