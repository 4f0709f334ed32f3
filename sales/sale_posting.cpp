/*
 * Builds the server work of a product sale besides its payment. The stock check sums each
 * product's quantity over the complete lines and compares it with a single select of the company's
 * stock rows. The settle becomes a JSON document for the checkout. The suspend steps are appended
 * to a caller's batch, and the void runs as its own batch with its log row. A suspended order is
 * read back into a SaleDocument, and the two receipt layouts are filled. Every function here takes
 * the document read-only or builds a new one, and the settlement, the suspension and the sale
 * receipt carry only what completeLines() yields.
 */
#include "sales/sale_posting.h"

#include <map>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/posting_rows.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "kit/client_context.h"

namespace jx::sales {

namespace {

using jx::Money;
using jx::remote::TBatch;
using jx::remote::TParams;

// Builds the bound parameters of one batch step from name/value pairs, so each step states its
// parameters inline next to its SQL.
TParams params(std::initializer_list<std::pair<const char*, QString>> values) {
  TParams p;
  for (auto& [k, v] : values) p.set(QString::fromUtf8(k), v);
  return p;
}

// The quantity of each product over the complete lines, and the first line selling it.
struct Demand {
  // Sum of the product's complete-line quantities; a quantity that is no number adds zero here.
  Money quantity;
  // Index into doc.lines of the first complete line selling the product, the line a refusal points
  // at; -1 until a line is seen.
  int line = -1;
  // Trimmed name from that first line, used only in refusal texts.
  QString name;
  bool outOfRange = false;  // the lines' quantities add up beyond the range
};
// Keyed by the trimmed code, so lines whose codes differ only in surrounding spaces count as one
// product. std::map keeps the codes sorted, which also fixes the parameter order in stockRows().
std::map<QString, Demand> demandByProduct(const SaleDocument& doc) {
  std::map<QString, Demand> out;
  for (int i = 0; i < static_cast<int>(doc.lines.size()); ++i) {
    const SaleLine& l = doc.lines[i];
    if (!l.complete()) continue;
    // operator[] creates a zeroed Demand for a new code, and line < 0 marks it as not yet seen.
    Demand& d = out[l.code.trimmed()];
    if (d.line < 0) {
      d.line = i;
      d.name = l.name.trimmed();
    }
    // Lines with code A and quantities "2" and "3" give A a quantity of 5, with line set to the
    // first of them. Once a sum leaves the range, outOfRange stays set and the quantity keeps its
    // last sum.
    const auto sum = d.quantity.plus(amountOf(l.quantity).value_or(Money()));
    if (sum) d.quantity = *sum;
    else d.outOfRange = true;
  }
  return out;
}

std::optional<LineRefusal> shortfall(const Demand& d, const std::optional<Row>& stock) {
  if (d.outOfRange) return LineRefusal{d.line, QStringLiteral("当前《") + d.name + QStringLiteral("》商品数量超出范围")};
  if (!stock) return LineRefusal{d.line, QStringLiteral("当前《") + d.name + QStringLiteral("》商品库存不存在")};
  // Kept as raw text so the refusal shows the stored value exactly, even when it does not parse.
  const QString stored = stock->value(QStringLiteral("KC_ShuLiang"));
  const auto have = storedAmount(stored);
  // An unreadable stored quantity refuses like a short one, since it cannot be compared with the
  // demand.
  if (!have || d.quantity > *have)
    return LineRefusal{d.line, QStringLiteral("当前《") + d.name + QStringLiteral("》商品库存数量不足，目前库存数量--《") + stored + QStringLiteral("》")};
  return std::nullopt;
}

// The company's stock rows of every product the document sells, in one select.
std::map<QString, Row> stockRows(jx::remote::TSQLConnection& conn, const QString& company, const std::map<QString, Demand>& demand) {
  // Maps each code to its stock row; a code with no row is simply absent.
  std::map<QString, Row> out;
  // No products means no select, since an empty IN list would not be valid SQL.
  if (demand.empty()) return out;
  jx::remote::TClientDataSet ds(conn, QStringLiteral("SQL"));
  QStringList names;
  int i = 0;
  for (const auto& entry : demand) {
    // Each code gets its own parameter (:c0, :c1, … in map order), so codes are bound and never
    // spliced into the SQL text.
    const QString name = QStringLiteral("c%1").arg(i++);
    names << QLatin1Char(':') + name;
    ds.Params.set(name, entry.first);
  }
  ds.Params.set(QStringLiteral("g"), company);
  // One select for all products of the company instead of one per line. Ordering by KC_ID makes
  // the loop below keep the lowest KC_ID of each code.
  ds.CommandText = QStringLiteral("select KC_ID,KC_BianHaoID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID in (") +
                   names.join(QLatin1Char(',')) + QStringLiteral(") order by KC_ID");
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString code = ds.FieldByName(QStringLiteral("KC_BianHaoID")).AsString();
    if (out.count(code)) continue;  // the first row of a product, as "top 1" took it
    // Only KC_ID and KC_ShuLiang are kept, and the code itself is the map key.
    out[code] = Row{{QStringLiteral("KC_ID"), ds.FieldByName(QStringLiteral("KC_ID")).AsString()},
                    {QStringLiteral("KC_ShuLiang"), ds.FieldByName(QStringLiteral("KC_ShuLiang")).AsString()}};
  }
  return out;
}

// Copies the row out as an optional, so shortfall() reads an absent entry as a product without a
// stock row.
std::optional<Row> rowOf(const std::map<QString, Row>& rows, const QString& code) {
  auto it = rows.find(code);
  if (it == rows.end()) return std::nullopt;
  return it->second;
}

// A receipt's amount; one that is no number (an emptied box) counts as none: "0.00元".
QString yuan(const QString& v) { return text2(amountOf(v).value_or(jx::Money())) + QStringLiteral("元"); }

}  // namespace

std::optional<LineRefusal> checkStock(jx::remote::TSQLConnection& conn, const QString& company, const SaleDocument& doc) {
  const auto demand = demandByProduct(doc);
  const auto rows = stockRows(conn, company, demand);
  std::optional<LineRefusal> first;
  for (const auto& [code, d] : demand) {
    auto refusal = shortfall(d, rowOf(rows, code));
    if (refusal && (!first || refusal->line < first->line)) first = refusal;  // the first line in grid order
  }
  return first;
}

// A single-product read: the stored quantity text comes back unparsed for the caller; nullopt when
// the company has no row for the code.
std::optional<QString> heldStock(jx::remote::TSQLConnection& conn, const QString& company, const QString& code) {
  const auto row = readRow(conn, QStringLiteral("select top 1 KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID=:g and KC_BianHaoID=:c"),
                           {{QStringLiteral("g"), company}, {QStringLiteral("c"), code}});
  if (!row) return std::nullopt;
  return row->value(QStringLiteral("KC_ShuLiang"));
}

// Every value is trimmed and sent as the text the document holds, so the server receives the
// figures as shown. Only complete lines go in, in grid order, and an empty staffId is sent as an
// empty string.
SettledDocument saleSettlement(const SaleDocument& doc) {
  // Trims the value and converts it to a UTF-8 std::string for nlohmann::json.
  auto t = [](const QString& v) { return v.trimmed().toStdString(); };
  nlohmann::json lines = nlohmann::json::array();
  for (const SaleLine* l : completeLines(doc))
    lines.push_back({{"code", t(l->code)}, {"name", t(l->name)}, {"quantity", t(l->quantity)}, {"price", t(l->price)},
                     {"amount", t(l->amount)}, {"note", t(l->note)}});
  // The whole settlement sits under a single "sale" key, with the lines array inside it.
  return {{"sale",
           {{"memberId", t(doc.memberId)}, {"memberName", t(doc.memberName)}, {"rate", t(doc.rate)},
            {"discount", t(doc.discount)}, {"fees", t(doc.fees)}, {"tax", t(doc.tax)}, {"quantity", t(doc.totalQuantity)},
            {"total", t(doc.totalAmount)}, {"payable", t(doc.payable)}, {"staffId", t(doc.staffId)},
            {"remark", t(doc.remark)}, {"lines", std::move(lines)}}}};
}

// Copies the document's figures into the checkout request. Only the number is trimmed here; the
// remark, member and amounts go as held, while the settlement inside the request carries trimmed
// copies.
void settleThroughCheckout(jx::kit::ClientContext& ctx, const SaleDocument& doc, QWidget* parent, CheckoutPosting* posting) {
  CheckoutRequest r;
  r.I_DanHao = doc.DanHao.trimmed();
  r.C_LeiXing = QStringLiteral("商品消费");
  r.ShiYou = doc.remark;
  r.memberId = doc.memberId;
  r.memberName = doc.memberName;
  r.balance = doc.balance;
  r.consumption = doc.totalAmount;
  r.discount = doc.discount;
  r.fees = doc.fees;
  r.tax = doc.tax;
  r.payable = doc.payable;
  r.document = saleSettlement(doc);
  r.posting = posting;
  openCheckout(ctx, r, parent);
}

// Only appends steps; nothing reaches the server until the caller runs the batch. Every value is
// trimmed, and the time fields come from the UI clock through PostingTime.
void suspendSteps(jx::kit::ClientContext& ctx, const SaleDocument& doc, bool resumed, TBatch& batch) {
  const auto& jx = ctx.fields();
  const QString company = jx.GongSiID.trimmed(), number = doc.DanHao.trimmed();
  const PostingTime t(ctx.ui().now());
  // One parameter set serves both the update and the insert, so both write the same header columns
  // from the same values.
  TParams header = params({{"g", company}, {"n", number}, {"b", doc.memberId.trimmed()}, {"yl", doc.rate.trimmed()},
                           {"yj", doc.discount.trimmed()}, {"fy", doc.fees.trimmed()}, {"ss", doc.tax.trimmed()},
                           {"sl", doc.totalQuantity.trimmed()}, {"je", doc.totalAmount.trimmed()}, {"yh", doc.payable.trimmed()},
                           {"y", doc.staffId.trimmed()}, {"s", doc.remark.trimmed()}, {"sj", t.now}, {"rq", t.today}});
  if (resumed) {
    // Expect the order: one settled or voided meanwhile refuses the suspension. Lines are
    // replaced only while their header is the own company's.
    batch.execute(QStringLiteral("update XSYW_XiaoFeiGuaDan_SJB set GD_KeHuID=:b,GD_YouHuiLu=:yl,GD_YouHuiJinE=:yj,GD_FeiYong=:fy,"
                                 "GD_ShuiShou=:ss,GD_ShuLiang=:sl,GD_JinE=:je,GD_YouHuiHouJine=:yh,GD_YuanGongID=:y,GD_ShuoMing=:s,"
                                 "GD_ShiJian=:sj,GD_RiQi=:rq where GD_DanHao=:n and GD_GongSiID=:g"),
                  header, 1);
    // Deletes the old lines by number alone. It sits in the same batch after the header update, so
    // when that update refuses the batch, this delete is not committed either.
    batch.execute(QStringLiteral("Delete from XSYW_XiaoFeiGuaDanXiangXi_SJB where GD_DanHao=:n"), params({{"n", number}}));
  } else {
    // The number is the page's own: an order that holds it already (another document's, were
    // numbers ever shared) fails the insert on the unique number instead of being replaced.
    batch.execute(QStringLiteral("insert into XSYW_XiaoFeiGuaDan_SJB(GD_GongSiID,GD_DanHao,GD_KeHuID,GD_YouHuiLu,GD_YouHuiJinE,"
                                 "GD_FeiYong,GD_ShuiShou,GD_ShuLiang,GD_JinE,GD_YouHuiHouJine,GD_YuanGongID,GD_ShuoMing,GD_ShiJian,"
                                 "GD_RiQi) values(:g,:n,:b,:yl,:yj,:fy,:ss,:sl,:je,:yh,:y,:s,:sj,:rq)"),
                  header, 1);
  }
  // In both branches the lines are inserted afresh from the complete lines, each with its amount
  // as the line holds it.
  for (const SaleLine* l : completeLines(doc))
    batch.execute(QStringLiteral("insert into XSYW_XiaoFeiGuaDanXiangXi_SJB(GD_DanHao,GD_BianHaoID,GD_ShuLiang,GD_DanJia,GD_HeJi,"
                                 "GD_ShuoMing) values(:n,:c,:q,:p,:h,:s)"),
                  params({{"n", number}, {"c", l->code.trimmed()}, {"q", l->quantity.trimmed()}, {"p", l->price.trimmed()},
                          {"h", l->amount.trimmed()}, {"s", l->note.trimmed()}}),
                  1);
}

// The log text carries the trimmed number, as the postings use it.
jx::kit::LogEntry suspendLog(const QString& danHao) {
  return {QStringLiteral("商品消费管理"), QStringLiteral("消费挂单"), QStringLiteral("消费挂单成功"),
          QStringLiteral("消费挂单，单号：") + danHao.trimmed()};
}

// The line delete checks the header's company within the same statement, so another company's
// order keeps its lines. The header delete is limited to the own company in the same way.
bool voidOrder(jx::kit::ClientContext& ctx, const QString& danHao) {
  const QString number = danHao.trimmed();
  TBatch batch(ctx.connection());
  batch.execute(QStringLiteral("Delete from XSYW_XiaoFeiGuaDanXiangXi_SJB where GD_DanHao=:n and exists(select 1 from "
                               "XSYW_XiaoFeiGuaDan_SJB where GD_DanHao=:n and GD_GongSiID=:g)"),
                params({{"n", number}, {"g", ctx.fields().GongSiID.trimmed()}}));
  batch.execute(QStringLiteral("Delete from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao=:n and GD_GongSiID=:g"),
                params({{"n", number}, {"g", ctx.fields().GongSiID.trimmed()}}), 1);
  // The log row joins the same batch, so it is written only together with the deletes.
  ctx.addLog(batch, {QStringLiteral("消费挂单管理"), QStringLiteral("作废挂单信息"), QStringLiteral("作废成功"),
                     QStringLiteral("作废消费挂单信息，单号：") + number});
  try {
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    // A Conflict, as when the order is already gone, becomes false; any other RemoteError
    // propagates.
    if (e.kind() == jx::remote::RemoteError::Kind::Conflict) return false;
    throw;
  }
  return true;
}

std::optional<SaleDocument> loadSuspended(jx::remote::TSQLConnection& conn, const QString& danHao) {
  // The header is looked up by number alone, and top 1 takes a single row.
  const auto h = readRow(conn, QStringLiteral("select top 1 * from XSYW_XiaoFeiGuaDan_SJB where GD_DanHao=:n"), {{QStringLiteral("n"), danHao}});
  if (!h) return std::nullopt;
  SaleDocument doc;
  // The number is kept as passed, untrimmed; the header fields below are taken as stored.
  doc.DanHao = danHao;
  doc.memberId = h->value(QStringLiteral("GD_KeHuID"));
  doc.rate = h->value(QStringLiteral("GD_YouHuiLu"));
  doc.discount = h->value(QStringLiteral("GD_YouHuiJinE"));
  doc.fees = h->value(QStringLiteral("GD_FeiYong"));
  doc.tax = h->value(QStringLiteral("GD_ShuiShou"));
  doc.remark = h->value(QStringLiteral("GD_ShuoMing"));
  // The commission staff is not brought back: the resumed page starts without one.
  jx::remote::TClientDataSet ds(conn, QStringLiteral("SQL"));
  // The left join still loads a line whose code has no product row. Ordering by GD_ID returns the
  // lines in the order they were inserted, which is the order suspendSteps() wrote them.
  ds.CommandText = QStringLiteral(
      "select GD_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,GD_ShuLiang,GD_DanJia,GD_HeJi,GD_ShuoMing from "
      "XSYW_XiaoFeiGuaDanXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
      "XSYW_XiaoFeiGuaDanXiangXi_SJB.GD_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao where GD_DanHao=:n order by GD_ID");
  ds.Params.set(QStringLiteral("n"), danHao);
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    // Every field is trimmed; quantity, code and note are not reformatted.
    auto f = [&](const char* c) { return ds.FieldByName(QString::fromLatin1(c)).AsString().trimmed(); };
    // A price or amount that parses is shown with two decimals ("12.5" becomes "12.50"). An
    // unparsable text is kept as stored, so the grid shows it instead of zero.
    auto money = [&](const char* c) {
      const auto m = amountOf(f(c));
      return m ? text2(*m) : f(c);
    };
    doc.lines.push_back({f("GD_BianHaoID"), f("CP_MingCheng"), f("CP_GuiGe"), f("CP_DanWei"), f("GD_ShuLiang"),
                         money("GD_DanJia"), money("GD_HeJi"), f("GD_ShuoMing")});
  }
  return doc;
}

// Fills receipt fields 1 to 12 from the document and the payment facts. Amounts go through yuan(),
// so an emptied box prints as 0.00元. Only complete lines are listed, and the note column is left
// out.
jx::kit::DanJu saleReceipt(const SaleDocument& doc, const CheckoutFacts& paid) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("商品消费单");
  d.BianHao = doc.DanHao.trimmed();
  d.ShuoMing = doc.remark.trimmed();
  d.NeiRong = {{1, doc.memberId.trimmed()},
               {2, doc.memberName.trimmed()},
               {3, paid.FangShi},
               {4, paid.JiFen},
               {5, text0(amountOf(doc.totalQuantity).value_or(jx::Money()))},
               {6, yuan(doc.totalAmount)},
               {7, yuan(doc.payable)},
               {8, text2(amountOf(doc.rate).value_or(jx::Money())) + QStringLiteral("折")},
               {9, yuan(doc.discount)},
               {10, yuan(doc.fees)},
               {11, yuan(doc.tax)},
               {12, yuan(paid.ShiFu)}};
  for (const SaleLine* l : completeLines(doc))
    d.XiangXi.push_back({l->code.trimmed(), l->name.trimmed(), l->guiGe.trimmed(), l->unit.trimmed(), l->quantity.trimmed(),
                         l->price.trimmed(), l->amount.trimmed()});
  d.TiShi = QStringLiteral("消费成功，是否打印当前商品消费单");
  d.MoBan = QStringLiteral("商品消费单");
  return d;
}

// The quick sale has no lines; only fields 1 to 5 are filled.
jx::kit::DanJu quickSaleReceipt(const QuickSale& sale, const CheckoutFacts& paid) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("消费单");
  d.BianHao = sale.DanHao.trimmed();
  d.ShuoMing = sale.remark.trimmed();
  d.NeiRong = {{1, yuan(sale.amount)}, {2, yuan(sale.discount)}, {3, yuan(paid.ShiFu)}, {4, paid.JiFen}, {5, paid.FangShi}};
  d.TiShi = QStringLiteral("消费成功，是否打印当前消费单");
  d.MoBan = QStringLiteral("快速消费单");
  return d;
}

}  // namespace jx::sales
