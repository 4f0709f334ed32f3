// The line grid of every document that lists products with a quantity and a price (stock-in,
// stock-taking, transfers, the sale and its return): 50 lines of code, name, 规格 (size),
// unit, quantity, price, line amount and remark, adding a product or selecting its line, line
// amounts, totals, deleting and clearing lines. LineGridModel holds the rules without widgets;
// LineGrid is the table the operator edits, configured per document by a LineGridSetup.
#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <array>
#include <optional>
#include <set>
#include <vector>

class QAction;

class QLabel;

namespace jx::ui {
enum class Icon;
}

namespace jx::kit {

// Column numbers as the documents name them; 0 and 9 are hidden and never filled.
enum LineColumn { kCode = 1, kName, kSpec, kUnit, kQuantity, kPrice, kAmount, kRemark, kKind };
inline constexpr int kLineColumns = 10;

// A product as the product page hands it to the grid.
struct GridProduct {
  QString code, name, guiGe, unit, quantity, price, remark;
};

// "%10.2f" of quantity × price, exact decimal, halves away from zero, not trimmed (ten wide,
// right-aligned); nothing when either is not a number or the product leaves the range.
std::optional<QString> lineAmount(const QString& quantity, const QString& price);
// "%10.2f" / "%10.0f" trimmed of a number text; nothing when it is not one.
std::optional<QString> format2(const QString& number);
std::optional<QString> format0(const QString& number);
bool isNumber(const QString& text);  // a decimal number after trimming ("12", "-0.5", "3.")

struct GridTotals {
  QString quantity = QStringLiteral("0");  // "%10.0f" trimmed
  QString amount = QStringLiteral("0.00");  // "%10.2f" trimmed
  int lastComplete = 0;                     // 0: no complete line
  QString error;                            // a complete line with a non-number; sums as far as read
  bool outOfRange = false;                  // error: a line amount or a sum leaves the range of amounts
};

class LineGridModel {
 public:
  explicit LineGridModel(int lines = 50);

  int lines() const { return static_cast<int>(cells_.size()); }
  // Lines are 1-based; columns as LineColumn. Outside the grid reads as empty.
  QString cell(int line, int column) const;
  void setCell(int line, int column, const QString& text);

  // Code, quantity and price all non-empty after trimming.
  bool complete(int line) const;

  struct Added {
    int line = 0;        // the product's line; 0 when the grid is full
    bool added = false;  // false: the product already had this line, nothing changed
  };
  // TianJiaChanPin: the product's existing line, or the first line without a code filled from
  // `p` (price "%10.2f" trimmed); then the line amounts are recomputed. `joinSameProduct`
  // false: always the first line without a code (a stored document's lines each keep theirs).
  Added add(const GridProduct& p, bool joinSameProduct = true);

  // Column 7 of every complete line := lineAmount; the first line that is not a number stops
  // it and is answered (0: all done).
  int recomputeAmounts();
  // JiSuanHeJi: sums of the complete lines and the last complete line.
  GridTotals totals() const;

  void removeLine(int line);  // lines below move up one; the last line becomes empty
  void clear();

  // The document's lines: 1 to the last complete line. An incomplete line above it (a cleared
  // quantity, say) is answered in `incompleteLine` and the document must be refused.
  struct Document {
    std::vector<int> lines;
    int incompleteLine = 0;
  };
  Document document() const;

 private:
  std::vector<std::array<QString, kLineColumns>> cells_;
};

// What differs between the documents that use the grid.
struct LineGridSetup {
  // The product columns every document shows (编号 名称 规格 单位 数量) before its own price,
  // amount and kind titles.
  static LineGridSetup products(const QString& price, const QString& amount = QStringLiteral("合计"),
                                const QString& kind = QStringLiteral("类型"));

  QStringList titles;               // columns 1 to 9
  std::set<int> editable = {kQuantity, kPrice, kRemark};
  bool digitsOnly = false;          // cells take digits and "." only (the stock-taking)
  bool addedQuantityFromStock = false;  // a new line takes the product's quantity instead of "1"
  bool wholeQuantities = false;     // the quantity cell takes digits only (gifts are counted)
  // A line may hold a quantity of 0 (a stock-taking counts what the shelf holds); elsewhere a
  // line sells, returns, takes in, moves or exchanges more than 0.
  bool zeroQuantities = false;
  bool priceAsGiven = false;        // a new line keeps the product's price text (points a piece)
  QString item = QStringLiteral("产品");  // what a line is: "删除产品", "是否清空当前产品"
  bool popup = true;                // "删除" and "清空" on a right click; false: no popup menu
  int lines = 50;

  // What a quantity or price cell refuses of a typed text, the operator's warning; empty when
  // it is taken (an emptied cell is: the line is incomplete). No document takes a text that
  // is no number, a negative quantity or price, or a quantity of 0 unless zeroQuantities.
  QString refusal(int column, const QString& typed) const;
};

// The grid on screen. Its model is the truth; the table shows it. A quantity or price typed
// that the setup refuses (no number: "数量和单价只能输入数字"; a negative or, where the document
// takes none, a zero quantity: "数量必须大于0") is refused at the cell, which keeps its previous
// text, and moves no amount while it is typed; the remark is free text.
class LineGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit LineGrid(LineGridSetup setup, QWidget* parent = nullptr);

  const LineGridSetup& setup() const { return setup_; }
  const LineGridModel& model() const { return model_; }
  const GridTotals& totals() const { return totals_; }

  // TianJiaChanPin from the product page: adds or selects the product's line, selects its
  // quantity cell. False when the grid is full (the operator has been told).
  bool TianJiaChanPin(GridProduct p);
  void JiSuanHeJi();            // recompute amounts and totals, emit totalsChanged
  void deleteCurrentLine();     // "删除产品" with its question
  void clearLines();            // "清空产品" with its question
  void clearWithoutAsking();    // after a posting
  // A line as a stored document holds it (a resumed order): added as TianJiaChanPin adds, but
  // with its own quantity and without moving the focus. False when the grid is full.
  bool putLine(const GridProduct& p);
  // The same in the first empty line even when another line holds the product (a transfer
  // request's lines are processed one for one). The line taken; 0 when none was.
  int appendLine(const GridProduct& p);
  // Line `line` (from 0) current at its quantity, the focus in the grid: where the operator
  // goes on (a refused line, the last line of a resumed order).
  void focusQuantity(int line);
  // One cell set as if typed: the window's own correction (a quantity capped at the stock).
  void setCellText(int line, int column, const QString& text);
  // The document's 合计数量 and 合计金额 labels, kept showing the totals.
  void showTotalsIn(QLabel* quantity, QLabel* amount);
  // The lines to post, the totals recomputed first; none, the operator told in a box of the
  // document's kind, when the total quantity is 0 ("合计数量为0，请输入产品") or a line is
  // incomplete or no number ("请输入产品数量或金额").
  std::optional<LineGridModel::Document> postableLines(jx::ui::Icon noQuantity, jx::ui::Icon incomplete);

  // At least six lines under the header: a document is typed into, not scrolled through.
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

  QAction* N1 = nullptr;  // 删除产品 ("删除" + the setup's item)
  QAction* N2 = nullptr;  // 清空产品

 signals:
  void totalsChanged(const jx::kit::GridTotals& totals);
  // A cell the operator typed was taken (after the amounts and totals were recomputed).
  void cellTyped(int line, int column);
  // Enter in the grid, or Enter that took a cell's text (the stock-in moves on to its search).
  void enterPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void showModel();
  void showLine(int line);
  int placeLine(const GridProduct& p, bool joinSameProduct);  // putLine, appendLine
  void cellEdited(QTableWidgetItem* item);
  // A key typed in a quantity or price cell: the amounts and totals follow the text at once.
  void cellTyping(int line, int column, const QString& text);

  LineGridSetup setup_;
  LineGridModel model_;
  GridTotals totals_;
  bool filling_ = false;  // the table is being filled from the model
  // The cell being typed into and what it held before: taken when its editor closes, given
  // back by Escape or a refusal.
  struct Typing {
    int line = 0, column = 0;
    QString before;
  };
  std::optional<Typing> typing_;
};

}  // namespace jx::kit
