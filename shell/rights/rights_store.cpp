// The rights table's statements and the editor's writes (see rights_store.h).
#include "shell/rights/rights_store.h"

#include <QSet>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "kit/client_context.h"
#include "shell/rights/rights_vocabulary.h"

namespace jx::shell {

// Sets each stored pair on p in the order it was stored.
void BoundSql::bindTo(jx::remote::TParams& p) const {
  for (const auto& [name, value] : params) p.set(name, value);
}

// The dataset is closed first so one left open by an earlier check can take the new text; clearing
// Params drops parameters of the other query kind.
void BoundSql::setOn(jx::remote::TClientDataSet& ds) const {
  ds.Close();
  ds.CommandText = sql;
  ds.Params.Clear();
  bindTo(ds.Params);
}

// Existence is all that matters, hence top 1; only rows whose QX_QuanXianID is '1' count, and both
// ids are trimmed before binding.
BoundSql windowRightQuery(const QString& operatorId, const QString& window) {
  return {QStringLiteral("select top 1 id from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy"
                         " and QX_QuanXianMingCheng=:qx and  QX_QuanXianID='1'"),
          {{"czy", operatorId.trimmed()}, {"qx", window.trimmed()}}};
}

BoundSql functionRightQuery(const QString& operatorId, const QString& owner, const QString& action) {
  return {QStringLiteral("select top 1 id from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy"
                         " and QX_CaoZuoMingCheng=:cz and QX_QuanXianMingCheng=:qx and  QX_QuanXianID='1'"),
          {{"czy", operatorId.trimmed()}, {"cz", owner.trimmed()}, {"qx", action.trimmed()}}};
}

bool holdsRight(jx::remote::TClientDataSet& ds, RightKind kind, const QString& operatorId,
                const QString& window, const QString& action) {
  // Compared untrimmed, unlike the queries, which trim the operator id.
  if (operatorId == kSuperOperator) return true;
  const BoundSql q = kind == RightKind::Window ? windowRightQuery(operatorId, window)
                                               : functionRightQuery(operatorId, window, action);
  q.setOn(ds);
  ds.Open();
  const bool granted = !ds.IsEmpty();
  // Closed after the read so the shared dataset is not left open; if Open throws, the exception
  // reaches the caller before this line.
  ds.Close();
  return granted;
}

namespace {

const QString kCategory = QStringLiteral("操作权限管理");

// The action text is passed twice: as the action and as the fourth log field.
void addLogRow(jx::kit::ClientContext& ctx, jx::remote::TBatch& batch, const QString& action, const QString& result) {
  ctx.addLog(batch, {kCategory, action, result, action});
}

}  // namespace

std::vector<GrantedRight> RightsStore::granted(const QString& targetOperator, const QString& owner) {
  jx::remote::TClientDataSet ds(ctx_.connection(), "SQL");
  ds.CommandText = QStringLiteral(
      "select id,QX_QuanXianMingCheng from CZY_CaoZuoYuanGongQuanXian_SJB where QX_GongSiID=:g"
      " and QX_CaoZuoYuanID=:czy and  QX_CaoZuoMingCheng=:cz");
  // Only the operator id is trimmed; owner is bound as given, and the company comes from the
  // signed-in fields.
  ds.Params.set("g", ctx_.fields().GongSiID).set("czy", targetOperator.trimmed()).set("cz", owner);
  ds.Open();
  std::vector<GrantedRight> rows;
  for (ds.First(); !ds.Eof(); ds.Next())
    rows.push_back({ds.FieldByName("id").AsString(), ds.FieldByName("QX_QuanXianMingCheng").AsString()});
  return rows;
}

// The held rows are read outside the batch, before any insert is queued.
int RightsStore::addTicked(const QString& targetOperator, const std::vector<bool>& ticks) {
  const QString op = targetOperator.trimmed();
  // What the operator holds already, in any company: a node with a row is never stored twice.
  jx::remote::TClientDataSet held(ctx_.connection(), "SQL");
  held.CommandText = QStringLiteral(
      "select QX_CaoZuoMingCheng,QX_QuanXianMingCheng from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy");
  held.Params.set("czy", op);
  held.Open();
  QSet<QString> have;
  for (held.First(); !held.Eof(); held.Next())
    have.insert(held.FieldByName("QX_CaoZuoMingCheng").AsString() + QChar(0x1F) +
                held.FieldByName("QX_QuanXianMingCheng").AsString());

  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  const auto& nodes = rightsVocabulary();
  int added = 0;
  // Stops at the shorter of the vocabulary and ticks.
  for (int i = 0; i < static_cast<int>(nodes.size()) && i < static_cast<int>(ticks.size()); ++i) {
    if (!ticks[i]) continue;
    const QString parent = rightsParentText(i).trimmed();
    const QString name = nodes[i].text.trimmed();
    const QString key = parent + QChar(0x1F) + name;
    if (have.contains(key)) continue;
    // Adding the key also skips a later vocabulary node with the same parent and text.
    have.insert(key);
    jx::remote::TParams p;
    p.set("g", ctx_.fields().GongSiID.trimmed()).set("czy", op).set("cz", parent).set("qx", name);
    batch.execute(QStringLiteral("insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_GongSiID,QX_CaoZuoYuanID,"
                                 "QX_CaoZuoMingCheng,QX_QuanXianMingCheng,QX_QuanXianID) values(:g,:czy,:cz,:qx,'1')"),
                  p, 1);
    ++added;
  }
  // The log row is queued even when nothing was added. No statement reaches the table before
  // run(), and the count is returned only if run() does not throw.
  addLogRow(ctx_, batch, QStringLiteral("批量添加操作权限"), QStringLiteral("添加成功"));
  batch.run();
  return added;
}

void RightsStore::removeIds(const QStringList& ids) {
  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  for (const QString& id : ids) {
    bool ok = false;
    // Ids are parsed as integers; a blank or non-numeric id queues no delete.
    const qlonglong key = id.trimmed().toLongLong(&ok);
    if (!ok) continue;  // not a row of the table
    jx::remote::TParams p;
    p.set("id", key);
    batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongQuanXian_SJB where ID=:id"), p);
  }
  addLogRow(ctx_, batch, QStringLiteral("批量删除操作权限"), QStringLiteral("删除成功"));
  batch.run();
}

void RightsStore::clearAll(const QString& targetOperator) {
  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  jx::remote::TParams p;
  p.set("czy", targetOperator.trimmed());
  // No company condition, so the operator's rows in every company are deleted.
  batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy"), p);
  addLogRow(ctx_, batch, QStringLiteral("清空操作权限"), QStringLiteral("清空成功"));
  batch.run();
}

}  // namespace jx::shell
