// The operation-log window: its description comes from oplog_query.cpp; here are the
// commands and the two actions of its own.
#include "shell/lists/TJXCaoZuoJiLuChaXun.h"


#include "kit/texts.h"
#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/window_registry.h"
#include "shell/lists/oplog_query.h"
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"

using jx::oplog::kWindow;

namespace {

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  // The lambda captures ctx by reference and reads GongSiID at each query, so the scope follows
  // the context's current company instead of the value held at construction.
  s.list = jx::oplog::listSetup([&ctx] { return ctx.fields().GongSiID; });
  s.query = jx::oplog::queryPanel();
  s.noteColumn = QStringLiteral("JL_ShuoMing");
  return s;
}

}  // namespace

TJXCaoZuoJiLuChaXun::TJXCaoZuoJiLuChaXun(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx), parent) {
  auto& l = *list();
  setActions({
      jx::kit::refreshAction(l),
      {QStringLiteral("员工"), {}, QStringLiteral("员工"), true, [this] { SpeedButton2Click(); }, true},
      {QStringLiteral("删除"), {}, QStringLiteral("删除"), true, [this] { SpeedButton3Click(); }},
      jx::kit::exportAction(l, this),
      jx::kit::printAction(l, this),
      jx::kit::exitAction(this),
  });
}

void TJXCaoZuoJiLuChaXun::SpeedButton2Click() {
  jx::kit::openDetails<TJXCaoZuoYuanXiangXi>(context(), this, QStringLiteral("0"), selected(QStringLiteral("JL_CaoZuoYuanID")));
}

void TJXCaoZuoJiLuChaXun::SpeedButton3Click() {
  // Declining the question leaves both the list and the server untouched.
  if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否删除当前选择的操作记录"))) return;
  jx::remote::TBatch batch(context().connection(), list()->setup().provider);
  std::vector<int> gone;
  // Each ticked row whose JL_ID passes isRowId becomes one delete, bound to both the id and the
  // company, so a row of another company matches nothing. Rows that fail the check are skipped and
  // stay in the list.
  for (int i : list()->tickedRows()) {
    const QString id = list()->cell(i, QStringLiteral("JL_ID")).trimmed();
    if (!jx::oplog::isRowId(id)) continue;
    jx::remote::TParams p;
    p.set("id", id).set("g", context().fields().GongSiID);
    batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID=:id and JL_GongSiID=:g"), p);
    gone.push_back(i);
  }
  const jx::kit::LogEntry log{kWindow, QStringLiteral("批量删除操作记录"), QStringLiteral("删除成功"),
                              QStringLiteral("批量删除操作记录")};
  // The deletes and the log row are committed together. When the commit fails it returns here, and
  // every row stays in the list.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("操作记录删除失败"), false)) return;
  // The rows are removed only after a successful commit, using the indices gathered in the loop.
  list()->removeRows(gone);
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("操作记录删除完成"));
}

void registerOperationLogWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJXCaoZuoJiLuChaXun(ctx); });
}
