// A product sale as the sale window holds it, without widgets: the lines of the grid, the
// amounts, the member and the commission staff, and what the window computes from them
// (`JiSuanHeJi`, `JiSuanYouHui`). The settle, suspend, resume and void postings and the
// receipt work on this; the window only copies its controls into it.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "common/money.h"

namespace jx::sales {

struct SaleLine {
  QString code, name, guiGe, unit, quantity, price, amount, note;  // grid columns 1 to 8
  // Complete: code, quantity and price filled (after trimming).
  bool complete() const;
};

struct SaleDocument {
  QString DanHao;
  QString memberId, memberName, balance, expiry;  // member box: Edit1, Edit9, Edit12, the expiry date
  QString rate = QStringLiteral("0");              // Edit2 优惠率 (tenths)
  QString discount = QStringLiteral("0");          // Edit3 优惠金额
  QString fees = QStringLiteral("0");              // Edit4 相关费用
  QString tax = QStringLiteral("0");               // Edit5 税收
  QString remark;                                  // Edit6 摘要
  QString staffId;                                 // commission staff, empty when none
  std::vector<SaleLine> lines;                     // the grid's lines in order, empty ones included

  // Computed by totals() and discounted(): Label10, Label12, Label19.
  QString totalQuantity = QStringLiteral("0"), totalAmount = QStringLiteral("0.00"), payable = QStringLiteral("0.00");
};

// Column 7 of a line: quantity × price, two decimals; nullopt when either is no number.
std::optional<QString> lineAmount(const SaleLine& line);

// `JiSuanHeJi`: sets every complete line's amount and the two totals. Answers the index of the
// first line that blocks the document (an incomplete line before the last complete one, or a
// quantity or price that is no number or not above zero), or -1 when the lines are sound.
int totals(SaleDocument& doc);

// `JiSuanYouHui`: with a rate other than "0", the discount from the rate (exact); then the
// payable = total − discount + fees + tax. Answers the refusal when an amount input is empty
// ("优惠率不能为空", …) or is no number; the document is then unchanged.
QString discounted(SaleDocument& doc);

// A refusal of the document, and the line it points at (an index into `lines`; -1: none).
struct LineRefusal {
  int line = -1;
  QString message;
};

// Why "结算" refuses `doc` before asking the server: no quantity at all, a line that blocks it
// (totals()), or discounted()'s refusal; nullopt when it may be settled. Computes its totals and
// payable as totals() and discounted() do.
std::optional<LineRefusal> settleRefusal(SaleDocument& doc);

// The complete lines, in order.
std::vector<const SaleLine*> completeLines(const SaleDocument& doc);

}  // namespace jx::sales
