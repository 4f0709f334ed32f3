// Reads the rows a document touches (which exist, which hold numbers), and writes rows, header
// and lines as one batch: quantities moved by the server, counted ones guarded by the value
// read; a lost race re-reads and tries again.
#include "stock/public/stock_posting.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/posting_attempt.h"

namespace jx::stock {

namespace {

constexpr int kAttempts = 40;
const QString kMissingRow = QStringLiteral("\x01missing row");  // addRowSteps: no error text, a refusal

// Tills that lost a race back off at random, longer each time (up to 50 ms), so that many tills
// on the same products take turns instead of meeting again at once.
void backOff(int attempt) {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> ms(0, std::min(1 << std::min(attempt, 6), 50));
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(random)));
}

std::optional<jx::Money> number(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;  // an empty quantity is no number here
  return jx::Money::parse(t.toStdString());
}

QString text(const jx::Money& m) { return QString::fromStdString(m.format2()); }

struct StoredRow {
  QString id, quantity;
};

// company + '\x1f' + code → the first row (lowest KC_ID) of the pair.
using StoredRows = QHash<QString, StoredRow>;
QString pairKey(const QString& company, const QString& code) { return company + QChar(0x1f) + code; }

StoredRows readRows(jx::remote::TSQLConnection& connection, const StockPosting& p) {
  QStringList companies{p.company.trimmed()};
  if (p.effect == StockEffect::Move) companies << p.toCompany.trimmed();
  QStringList codes;
  for (const auto& line : p.lines)
    if (!codes.contains(line.code.trimmed())) codes << line.code.trimmed();
  StoredRows rows;
  if (codes.isEmpty()) return rows;
  jx::remote::TClientDataSet ds(connection, "SQL");
  QStringList gNames, cNames;
  for (int i = 0; i < companies.size(); ++i) {
    gNames << ":g" + QString::number(i);
    ds.Params.set("g" + QString::number(i), companies[i]);
  }
  for (int i = 0; i < codes.size(); ++i) {
    cNames << ":c" + QString::number(i);
    ds.Params.set("c" + QString::number(i), codes[i]);
  }
  ds.CommandText = "select KC_ID,KC_GongSiID,KC_BianHaoID,KC_ShuLiang from XSYW_ChanPinKuCunQingKuang_SJB where KC_GongSiID in (" +
                   gNames.join(',') + ") and KC_BianHaoID in (" + cNames.join(',') + ") order by KC_ID";
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString key = pairKey(ds.FieldByName("KC_GongSiID").AsString().trimmed(),
                                ds.FieldByName("KC_BianHaoID").AsString().trimmed());
    if (!rows.contains(key)) rows.insert(key, {ds.FieldByName("KC_ID").AsString(), ds.FieldByName("KC_ShuLiang").AsString()});
  }
  return rows;
}

bool headerExists(jx::remote::TSQLConnection& connection, const QString& danHao) {
  jx::remote::TClientDataSet ds(connection, "SQL");
  ds.CommandText = "select top 1 BD_ID from XSYW_KuCunBianDing_SJB where BD_DanHao=:n";
  ds.Params.set("n", danHao);
  ds.Open();
  return !ds.IsEmpty();
}

// The row steps of one side of one line; `rows` follows what the batch will have written, so a
// product on two lines chains its updates.
QString addRowSteps(jx::remote::TBatch& batch, StoredRows& rows, const StockPosting& p, const VoucherLine& line,
                    const QString& company, bool plus) {
  const QString key = pairKey(company, line.code.trimmed());
  const auto found = rows.find(key);
  const std::optional<QString> stored = found == rows.end() ? std::nullopt : std::optional<QString>(found->quantity);
  if (!stored && p.requireRows) return kMissingRow;
  const RowChange change = stockRowChange(p.effect, plus, stored, line.quantity);
  if (!change.error.isEmpty()) return change.error;
  if (!change.newQuantity) return {};
  if (change.create) {
    batch.execute("insert into XSYW_ChanPinKuCunQingKuang_SJB (KC_GongSiID,KC_BianHaoID,KC_ShuLiang,KC_ShuoMing,KC_ShiJian,KC_RiQi) "
                  "values (:g,:b,:q,:r,:t,:d)",
                  jx::remote::TParams()
                      .set("g", company)
                      .set("b", line.code.trimmed())
                      .set("q", *change.newQuantity)
                      .set("r", line.remark)
                      .set("t", p.now)
                      .set("d", p.today),
                  1);
    // A second line of the product updates the row this insert makes; its id is not known
    // yet, so that update names the pair instead.
    rows.insert(key, {QString(), *change.newQuantity});
    return {};
  }
  if (p.effect == StockEffect::Set) {
    // A counted quantity replaces what was read: guarded by that value, a concurrent change
    // fails the batch and the count is applied again to what is there then.
    QString where = found->id.isEmpty() ? "KC_GongSiID=:g and KC_BianHaoID=:b" : "KC_ID=:id";
    jx::remote::TParams params;
    params.set("q", *change.newQuantity).set("old", found->quantity).set("t", p.now);
    if (found->id.isEmpty()) params.set("g", company).set("b", line.code.trimmed());
    else params.set("id", found->id);
    batch.execute("update XSYW_ChanPinKuCunQingKuang_SJB set KC_ShuLiang=:q,KC_ShiJian=:t where " + where + " and KC_ShuLiang=:old",
                  params, 1);
  } else {
    // Moved relative to itself by the server: tills posting on one row never fail each other.
    const bool adds = p.effect == StockEffect::Add || (p.effect == StockEffect::Move && plus);
    const jx::Money q = *number(line.quantity);
    jx::remote::TParams rowKey, set;
    if (found->id.isEmpty()) rowKey.set("KC_GongSiID", company).set("KC_BianHaoID", line.code.trimmed());  // made by this batch
    else rowKey.set("KC_ID", found->id);
    if (p.effect == StockEffect::Add) set.set("KC_ShuoMing", line.remark).set("KC_ShiJian", p.now);
    // By exactly the quantity typed: the server adds, then rounds once.
    const jx::Money by = adds ? q : -q;
    batch.adjust("XSYW_ChanPinKuCunQingKuang_SJB", rowKey, {{"KC_ShuLiang", QString::fromStdString(by.formatExact())}}, set);
  }
  found->quantity = *change.newQuantity;
  return {};
}

void addVoucherSteps(jx::remote::TBatch& batch, const StockPosting& p) {
  const VoucherHeader& h = p.header;
  batch.execute(
      "insert into XSYW_KuCunBianDing_SJB (BD_GongSiID,BD_DanHao,BD_YeWuID,BD_CaoZuoYuanID,BD_ZhiFuFangShi,BD_ZhaiYao,"
      "BD_YouHuiLu,BD_YouHuiJinE,BD_FeiYong,BD_ShuiShou,BD_HeJiShuLiAng,BD_HeJiJinE,BD_YouHuiHouJinE,BD_ShiShouJinE,"
      "BD_LeiXing,BD_ShiJian,BD_RiQi) values (:a1,:a2,:a3,:a4,:a5,:a6,:a7,:a8,:a9,:a10,:a11,:a12,:a13,:a14,:a15,:a16,:a17)",
      jx::remote::TParams()
          .set("a1", h.GongSiID).set("a2", h.DanHao).set("a3", h.YeWuID).set("a4", h.CaoZuoYuanID)
          .set("a5", h.ZhiFuFangShi).set("a6", h.ZhaiYao).set("a7", h.YouHuiLu).set("a8", h.YouHuiJinE)
          .set("a9", h.FeiYong).set("a10", h.ShuiShou).set("a11", h.HeJiShuLiAng).set("a12", h.HeJiJinE)
          .set("a13", h.YouHuiHouJinE).set("a14", h.ShiShouJinE).set("a15", h.LeiXing).set("a16", h.ShiJian)
          .set("a17", h.RiQi),
      1);
  for (const auto& line : p.lines) {
    batch.execute(
        "insert into XSYW_ChanPinKuCunBianDingXiangXi_SJB (BD_DanHao,BD_BianHaoID,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing) "
        "values (:n,:b,:q,:p,:h,:r)",
        jx::remote::TParams()
            .set("n", h.DanHao).set("b", line.code.trimmed()).set("q", line.quantity.trimmed())
            .set("p", line.price.trimmed()).set("h", line.amount.trimmed()).set("r", line.remark),
        1);
  }
}

}  // namespace

RowChange stockRowChange(StockEffect effect, bool plus, const std::optional<QString>& stored, const QString& quantity) {
  RowChange c;
  const auto q = number(quantity);
  if (!q) {
    c.error = QStringLiteral("数量不是数字：") + quantity.trimmed();
    return c;
  }
  if (effect == StockEffect::Set) {
    if (stored) c.newQuantity = quantity.trimmed();
    return c;
  }
  if (!stored) {
    if (effect == StockEffect::Add) {
      c.newQuantity = quantity.trimmed();
      c.create = true;
    }
    return c;
  }
  const auto old = stored->trimmed().isEmpty() ? std::optional<jx::Money>(jx::Money()) : number(*stored);
  if (!old) {
    c.error = QStringLiteral("库存数量不是数字：") + stored->trimmed();
    return c;
  }
  const bool adds = effect == StockEffect::Add || (effect == StockEffect::Move && plus);
  const auto moved = adds ? old->plus(*q) : old->minus(*q);
  if (!moved) {
    c.error = QStringLiteral("库存数量超出范围：") + stored->trimmed();
    return c;
  }
  c.newQuantity = text(*moved);
  return c;
}

namespace {

using Send = std::function<jx::posting::Outcome(jx::remote::TBatch&)>;
using jx::posting::Outcome;
using jx::posting::Reason;

// A refusal that a fresh read may cure: a row changed, or a row or number taken meanwhile.
bool raced(const Outcome& o) {
  return o.refused() && (o.refusal.reason == Reason::Changed || o.refusal.reason == Reason::NumberTaken ||
                         o.failure == "Constraint");
}

// What a settled outcome means for the document; nullopt for a lost race to read again.
std::optional<PostingOutcome> settled(jx::remote::TSQLConnection& connection, const StockPosting& p, const Outcome& o) {
  PostingOutcome out;
  if (o.posted()) return out;
  if (o.unknown()) {
    out.kind = PostingOutcome::Kind::Unknown;
    out.message = QString::fromStdString(o.failure);
    return out;
  }
  // A number another voucher holds (numbers are unique): refused, no race to read again.
  if (raced(o) && headerExists(connection, p.header.DanHao)) {
    if (p.precondition && !p.precondition(connection)) {  // its own document, posted meanwhile
      out.kind = PostingOutcome::Kind::Refused;
      return out;
    }
    out.kind = PostingOutcome::Kind::NumberExists;
    out.message = QStringLiteral("当前单号已存在：") + p.header.DanHao;
    return out;
  }
  if (raced(o)) return std::nullopt;
  out.kind = PostingOutcome::Kind::Rejected;
  out.refusal = o.refusal;
  return out;
}

PostingOutcome post(jx::remote::TSQLConnection& connection, const StockPosting& p, const Send& send, bool backs) {
  PostingOutcome out;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (p.precondition && !p.precondition(connection)) {
      out.kind = PostingOutcome::Kind::Refused;
      return out;
    }
    if (p.refuseExistingNumber && headerExists(connection, p.header.DanHao)) {
      out.kind = PostingOutcome::Kind::NumberExists;
      out.message = QStringLiteral("当前单号已存在：") + p.header.DanHao;
      return out;
    }
    StoredRows rows = readRows(connection, p);
    jx::remote::TBatch batch(connection, "SQL");
    if (p.refuseExistingNumber)  // the number taken between the look-up and the commit
      batch.execute("update XSYW_KuCunBianDing_SJB set BD_DanHao=BD_DanHao where BD_DanHao=:n",
                    jx::remote::TParams().set("n", p.header.DanHao), 0);
    for (const auto& line : p.lines) {
      QString side = p.company.trimmed();
      QString error = addRowSteps(batch, rows, p, line, side, p.effect != StockEffect::Move);
      if (error.isEmpty() && p.effect == StockEffect::Move) {
        side = p.toCompany.trimmed();
        error = addRowSteps(batch, rows, p, line, side, true);
      }
      if (error == kMissingRow) {
        out.kind = PostingOutcome::Kind::MissingRow;
        out.code = line.code.trimmed();
        out.company = side;
        return out;
      }
      if (!error.isEmpty()) {
        out.kind = PostingOutcome::Kind::NotANumber;
        out.message = error;
        return out;
      }
    }
    addVoucherSteps(batch, p);
    if (p.extraSteps) p.extraSteps(batch);
    if (auto done = settled(connection, p, send(batch))) return *done;
    // A row changed or was created by another till since it was read: read again.
    if (backs) backOff(attempt);
  }
  out.kind = PostingOutcome::Kind::Conflict;
  return out;
}

}  // namespace

PostingOutcome postStock(jx::kit::PostingAttempt& attempt, jx::remote::TSQLConnection& connection, const StockPosting& p) {
  return post(connection, p, [&attempt](jx::remote::TBatch& batch) { return attempt.postBatch(batch.steps()); }, false);
}

std::optional<Outcome> attemptOutcome(const PostingOutcome& out) {
  Outcome o;
  switch (out.kind) {
    case PostingOutcome::Kind::Posted: o.state = Outcome::State::Posted; return o;
    case PostingOutcome::Kind::Unknown:
      o.failure = out.message.toStdString();
      return o;
    case PostingOutcome::Kind::Rejected:
      o.state = Outcome::State::Refused;
      o.refusal = out.refusal;
      return o;
    default: return std::nullopt;
  }
}

PostingOutcome postStock(jx::remote::TSQLConnection& connection, const StockPosting& p) {
  return post(connection, p, [](jx::remote::TBatch& batch) {
    try {
      batch.run();
      Outcome posted;
      posted.state = Outcome::State::Posted;
      return posted;
    } catch (const jx::remote::RemoteError& e) {
      if (e.status() != 409) throw;
      return jx::kit::refusedBy(e);
    }
  }, true);
}

}  // namespace jx::stock
