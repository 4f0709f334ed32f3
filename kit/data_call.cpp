// See data_call.h.
#include "kit/data_call.h"

#include <QDebug>
#include <QWidget>

#include <exception>

#include "kit/texts.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"

namespace jx::kit {
namespace {

// Names the failing place for the log: the top-level window's title, its class name when the title
// is empty, or "jx" with no parent.
QString whereOf(QWidget* parent) {
  if (!parent) return QStringLiteral("jx");
  const QWidget* w = parent->window();
  return w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle();
}

}  // namespace

void logFailure(const QString& where, const std::exception& e) {
  // noquote keeps QDebug from wrapping the strings in quotes and escaping them in the log line.
  qWarning().noquote() << "jx:" << where << "failed:" << QString::fromUtf8(e.what());
}

void reportFailure(QWidget* parent, const QString& failText, const std::exception& e) {
  // The log line is written before the warning box opens.
  logFailure(whereOf(parent), e);
  jx::ui::warning(parent, jx::kit::kHello, failText.isEmpty() ? kGeneralFailureText : failText);
}

bool runGuarded(QWidget* parent, const QString& failText, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    reportFailure(parent, failText, e);
    return false;
  }
}

void reportOrReconnect(ClientContext& ctx, QWidget* parent, const QString& failText, const std::exception& e) {
  logFailure(whereOf(parent), e);
  // A window that names its failure tells it and leaves the connection be; the others hand
  // the failure to GengXin_Data, which tells the operator and reconnects.
  if (!failText.isEmpty()) jx::ui::warning(parent, jx::kit::kHello, failText);
  else ctx.dataFailed();
}

bool runOrReport(ClientContext& ctx, const std::function<void()>& step, QWidget* parent, const QString& failText) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    reportOrReconnect(ctx, parent, failText, e);
    return false;
  }
}

bool openOrReport(ClientContext& ctx, jx::remote::TClientDataSet& ds, QWidget* parent, const QString& failText) {
  return runOrReport(ctx, [&ds] { ds.Open(); }, parent, failText);
}

bool commitWithLog(ClientContext& ctx, jx::remote::TBatch& batch, const LogEntry& log, QWidget* parent,
                   const QString& failText, bool reconnect) {
  try {
    // The log row joins the batch before it runs, so the change and its row go in one run; a throw
    // from addLog itself is caught here too, and then nothing runs.
    ctx.addLog(batch, log);
    batch.run();
    return true;
  } catch (const std::exception& e) {
    logFailure(whereOf(parent), e);
    // Unlike reportOrReconnect, the text and the reconnection are independent: both, either or
    // neither can happen, and with an empty failText and reconnect false the operator is told
    // nothing.
    if (!failText.isEmpty()) jx::ui::warning(parent, jx::kit::kHello, failText);
    if (reconnect) ctx.dataFailed();
    return false;
  }
}

}  // namespace jx::kit
