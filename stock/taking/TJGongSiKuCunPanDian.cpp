// The stock-taking window: the product page, the grid, and the posting through the stock service.
#include "stock/taking/TJGongSiKuCunPanDian.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/postings/document_number.h"
#include "kit/deferred.h"
#include "kit/print_staging.h"
#include "stock/public/product_page.h"
#include "stock/public/stock_posting.h"
#include "kit/texts.h"

namespace {
// The window's name: the right the posting is checked under, and the page's exit question.
const QString kWindow = QStringLiteral("公司库存盘点");
using jx::kit::kHello;

// Counted quantities typed over the stored ones, digits only, at the cost price.
jx::kit::LineGridSetup takingGrid() {
  // The product grid, with 进价 as the price caption and 合计 as the total caption.
  auto g = jx::kit::LineGridSetup::products(QStringLiteral("进价"), QStringLiteral("合计"), QString());
  // Only the counted quantity can be edited; price, amount and the other cells stay as the grid
  // filled them.
  g.editable = {jx::kit::kQuantity};
  g.digitsOnly = true;
  g.addedQuantityFromStock = true;
  g.zeroQuantities = true;  // a shelf counted empty
  return g;
}
}  // namespace

// Numbers taken for this page start with "PD", and its posting right is 库存修改.
TJGongSiKuCunPanDian::TJGongSiKuCunPanDian(jx::kit::ClientContext& ctx, QWidget* parent)
    : StockDocumentPage(ctx, jx::stock::ProductPageMember::StockTaking, {QStringLiteral("PD"), takingGrid(), QStringLiteral("库存修改")},
                        parent),
      ctx_(ctx) {
  setObjectName("TJGongSiKuCunPanDian");
  setAttribute(Qt::WA_DeleteOnClose);

  // Widgets
  Memo1 = new QPlainTextEdit(this);
  Memo1->setMaximumHeight(60);

  // Connections
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJGongSiKuCunPanDian::SpeedButton1Click);

  // Layout
  auto s = halfWidth(kWindow, QStringLiteral("是否退出当前公司库存盘点"));
  s.column = {jx::kit::line({{"单号：", Label2}, jx::kit::DocumentCell::stretchAlone(), {SpeedButton1}, {SpeedButton2}}),
              jx::kit::across(StringGrid1, 1),
              jx::kit::line({{"摘要", Memo1, 1}, {"合计数量：", Label10}, {"合计金额：", Label12}})};
  s.carried = {page, StringGrid1, Memo1};  // locked while the posting's outcome is unknown
  s.enterMovesOn = true;
  describe(std::move(s));
}

// The order is fixed: right, pending send, postable lines and totals, the operator's answer, a new
// number, then the posting. Anything refused before the number is taken leaves no number used.
void TJGongSiKuCunPanDian::SpeedButton1Click() {
  if (!ctx_.functionGranted(kWindow, QStringLiteral("库存修改"))) return;
  if (posting_.settleOpen()) return;  // sent, its answer lost: resent as it was, nothing asked again
  // Gives nothing when the grid refuses the lines; the refusal is shown with a warning icon.
  const auto doc = StringGrid1->postableLines(jx::ui::Icon::Warning, jx::ui::Icon::Warning);
  if (!doc) return;
  // The totals are read before the question so the posting and the print use the same figures.
  const auto t = StringGrid1->totals();
  const auto& m = StringGrid1->model();
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定修改当前产品库存"))) return;
  try {
    // Writes a new document number into Label2. If the remote call fails, nothing is posted and
    // the operator is warned.
    jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("PD"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    jx::ui::warning(this, kHello, QStringLiteral("库存修改失败"));
    return;
  }

  jx::stock::StockDocument p;
  // Set makes the counted quantities replace the stored ones instead of being added to them.
  p.effect = jx::stock::StockEffect::Set;
  p.number = Label2->text();
  p.time = ctx_.ui().now().toString("yyyy-MM-dd hh:mm:ss");
  p.totalQuantity = t.quantity;
  p.totalAmount = t.amount;
  // One posting line per postable grid row, with each cell trimmed.
  for (int line : doc->lines)
    p.lines.push_back({m.cell(line, jx::kit::kCode).trimmed(), m.cell(line, jx::kit::kQuantity).trimmed(),
                       m.cell(line, jx::kit::kPrice).trimmed(), m.cell(line, jx::kit::kAmount).trimmed(),
                       m.cell(line, jx::kit::kRemark).trimmed()});
  jx::kit::PostingTexts texts{QStringLiteral("库存修改失败"), QStringLiteral("库存修改")};
  texts.landed = jx::kit::documentLanded(p.number, t.quantity, t.amount);
  // The totals and the number are captured by value, so the callback does not read the grid or
  // Label2, which may have changed by the time the outcome arrives.
  posting_.post(jx::stock::stockStep(jx::kit::callerArgs(ctx_), p), texts,
                [this, t, number = p.number](const jx::posting::Outcome& out) {
                  // Lists the products the outcome reports as having no stock row for this shop.
                  posted(number, t, jx::stock::uncountedProducts(out));
                });
}

// Runs after a landed posting: it names the products left unchanged, offers the print, restarts
// the product page's list so it shows the new quantities, and empties the grid.
void TJGongSiKuCunPanDian::posted(const QString& number, const jx::kit::GridTotals& t, const QStringList& missing) {
  if (!missing.isEmpty())
    jx::ui::information(this, kHello, QStringLiteral("以下产品没有本店库存记录，库存未修改：") + missing.join(QStringLiteral("、")));

  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("库存修改详细");
  d.BianHao = number;
  // The print's slots 1 to 3 take the total quantity, the total amount and the summary.
  d.NeiRong = {{1, t.quantity}, {2, t.amount}, {3, Memo1->toPlainText()}};
  d.XiangXi = lineCells({1, 2, 3, 4, 5, 6, 7, 8});
  d.TiShi = QStringLiteral("入库成功，是否打印当前库存修改信息");
  d.MoBan = QStringLiteral("库存修改详细");
  jx::kit::DaYinDanJu(ctx_, d, this);
  page->list()->ChuShi()->start();
  // The lines are cleared only after the print, which reads them through lineCells.
  clearLines();
}
