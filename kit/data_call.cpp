// See data_call.h.
#include "kit/data_call.h"

#include <exception>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace jx::kit {

bool runOrReport(ClientContext& ctx, const std::function<void()>& step, QWidget* parent, const QString& failText) {
  try {
    step();
    return true;
  } catch (const std::exception&) {
    if (!failText.isEmpty()) jx::ui::warning(parent, QStringLiteral("您好"), failText);
    ctx.dataFailed();
    return false;
  }
}

bool openOrReport(ClientContext& ctx, jx::remote::TClientDataSet& ds, QWidget* parent, const QString& failText) {
  return runOrReport(ctx, [&ds] { ds.Open(); }, parent, failText);
}

bool commitWithLog(ClientContext& ctx, jx::remote::TBatch& batch, const LogEntry& log, QWidget* parent,
                   const QString& failText, bool reconnect) {
  try {
    ctx.addLog(batch, log);
    batch.run();
    return true;
  } catch (const std::exception&) {
    jx::ui::warning(parent, QStringLiteral("您好"), failText);
    if (reconnect) ctx.dataFailed();
    return false;
  }
}

}  // namespace jx::kit
