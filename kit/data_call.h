// "Open this dataset, or report the failure": the one shape every window's read takes. A failed
// request calls GengXin_Data through the context (which tells the operator and schedules the
// reconnect) and answers false, so a caller only decides what stays on screen.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace jx::remote {
class TBatch;
class TClientDataSet;
}  // namespace jx::remote

namespace jx::kit {

class ClientContext;
struct LogEntry;

// Opens `ds` (its CommandText and Params set). False, with GengXin_Data called and
// `failText` shown over `parent` when given, when the server refused or could not be reached.
bool openOrReport(ClientContext& ctx, jx::remote::TClientDataSet& ds, QWidget* parent = nullptr,
                  const QString& failText = {});

// The same for any data step: runs `step`; an exception from it is reported as above.
bool runOrReport(ClientContext& ctx, const std::function<void()>& step, QWidget* parent = nullptr,
                 const QString& failText = {});

// A window's change and its operation-log row as one batch: both are written, or neither.
// On failure `failText` is shown over `parent`, then GengXin_Data is called when `reconnect`.
bool commitWithLog(ClientContext& ctx, jx::remote::TBatch& batch, const LogEntry& log, QWidget* parent,
                   const QString& failText, bool reconnect);

}  // namespace jx::kit
