// The rights table's statements and the editor's writes (see rights_store.h).
#include "shell/rights/rights_store.h"

#include <QDateTime>
#include <QSet>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "shell/rights/rights_vocabulary.h"

namespace jx::shell {

void BoundSql::bindTo(jx::remote::TParams& p) const {
  for (const auto& [name, value] : params) p.set(name, value);
}

void BoundSql::setOn(jx::remote::TClientDataSet& ds) const {
  ds.Close();
  ds.CommandText = sql;
  ds.Params.Clear();
  bindTo(ds.Params);
}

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
  if (operatorId == kSuperOperator) return true;
  const BoundSql q = kind == RightKind::Window ? windowRightQuery(operatorId, window)
                                               : functionRightQuery(operatorId, window, action);
  q.setOn(ds);
  ds.Open();
  const bool granted = !ds.IsEmpty();
  ds.Close();
  return granted;
}

BoundSql operationLogInsert(const LogAuthor& who, const QString& category, const QString& action,
                            const QString& result, const QString& text, const QDateTime& when) {
  const QString head = who.insertHead.isEmpty()
      ? QStringLiteral("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
                       "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu)")
      : who.insertHead;
  return {head + " values(:jl_g,:jl_c,:jl_lb,:jl_qk,:jl_jg,:jl_sm,:jl_sj,:jl_rq,:jl_bz)",
          {{"jl_g", who.companyId.trimmed()},
           {"jl_c", who.operatorId.trimmed()},
           {"jl_lb", category.trimmed()},
           {"jl_qk", action.trimmed()},
           {"jl_jg", result.trimmed()},
           {"jl_sm", (who.companyName + who.operatorName + text).trimmed()},
           {"jl_sj", when.toString("yyyy-MM-dd hh:mm:ss")},
           {"jl_rq", when.toString("yyyy-MM-dd")},
           {"jl_bz", QStringLiteral("客户端：") + who.machineId}}};
}

namespace {

const QString kCategory = QStringLiteral("操作权限管理");

void addLogRow(jx::remote::TBatch& batch, const LogAuthor& who, const QString& action, const QString& result) {
  jx::remote::TParams p;
  const BoundSql log = operationLogInsert(who, kCategory, action, result, action, jx::ui::now());
  log.bindTo(p);
  batch.execute(log.sql, p, 1);
}

}  // namespace

std::vector<GrantedRight> RightsStore::granted(const QString& targetOperator, const QString& owner) {
  jx::remote::TClientDataSet ds(connection_, "SQL");
  ds.CommandText = QStringLiteral(
      "select id,QX_QuanXianMingCheng from CZY_CaoZuoYuanGongQuanXian_SJB where QX_GongSiID=:g"
      " and QX_CaoZuoYuanID=:czy and  QX_CaoZuoMingCheng=:cz");
  ds.Params.set("g", author_.companyId).set("czy", targetOperator.trimmed()).set("cz", owner);
  ds.Open();
  std::vector<GrantedRight> rows;
  for (ds.First(); !ds.Eof(); ds.Next())
    rows.push_back({ds.FieldByName("id").AsString(), ds.FieldByName("QX_QuanXianMingCheng").AsString()});
  return rows;
}

int RightsStore::addTicked(const QString& targetOperator, const std::vector<bool>& ticks) {
  const QString op = targetOperator.trimmed();
  // What the operator holds already, in any company: a node with a row is never stored twice.
  jx::remote::TClientDataSet held(connection_, "SQL");
  held.CommandText = QStringLiteral(
      "select QX_CaoZuoMingCheng,QX_QuanXianMingCheng from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy");
  held.Params.set("czy", op);
  held.Open();
  QSet<QString> have;
  for (held.First(); !held.Eof(); held.Next())
    have.insert(held.FieldByName("QX_CaoZuoMingCheng").AsString() + QChar(0x1F) +
                held.FieldByName("QX_QuanXianMingCheng").AsString());

  jx::remote::TBatch batch(connection_, "SQL");
  const auto& nodes = rightsVocabulary();
  int added = 0;
  for (int i = 0; i < static_cast<int>(nodes.size()) && i < static_cast<int>(ticks.size()); ++i) {
    if (!ticks[i]) continue;
    const QString parent = rightsParentText(i).trimmed();
    const QString name = nodes[i].text.trimmed();
    const QString key = parent + QChar(0x1F) + name;
    if (have.contains(key)) continue;
    have.insert(key);
    jx::remote::TParams p;
    p.set("g", author_.companyId.trimmed()).set("czy", op).set("cz", parent).set("qx", name);
    batch.execute(QStringLiteral("insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_GongSiID,QX_CaoZuoYuanID,"
                                 "QX_CaoZuoMingCheng,QX_QuanXianMingCheng,QX_QuanXianID) values(:g,:czy,:cz,:qx,'1')"),
                  p, 1);
    ++added;
  }
  addLogRow(batch, author_, QStringLiteral("批量添加操作权限"), QStringLiteral("添加成功"));
  batch.run();
  return added;
}

void RightsStore::removeIds(const QStringList& ids) {
  jx::remote::TBatch batch(connection_, "SQL");
  for (const QString& id : ids) {
    bool ok = false;
    const qlonglong key = id.trimmed().toLongLong(&ok);
    if (!ok) continue;  // not a row of the table
    jx::remote::TParams p;
    p.set("id", key);
    batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongQuanXian_SJB where ID=:id"), p);
  }
  addLogRow(batch, author_, QStringLiteral("批量删除操作权限"), QStringLiteral("删除成功"));
  batch.run();
}

void RightsStore::clearAll(const QString& targetOperator) {
  jx::remote::TBatch batch(connection_, "SQL");
  jx::remote::TParams p;
  p.set("czy", targetOperator.trimmed());
  batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:czy"), p);
  addLogRow(batch, author_, QStringLiteral("清空操作权限"), QStringLiteral("清空成功"));
  batch.run();
}

}  // namespace jx::shell
