// "Open this dataset, or report the failure": the one shape every window's read takes. A failed
// request calls GengXin_Data through the context (which tells the operator and schedules the
// reconnect) and answers false, so a caller only decides what stays on screen.
//
// Every failure an operator is told about goes through here: the screen shows the window's own
// Chinese text, the log (the client's standard error) what failed. An exception's own text is
// for the administrator (English, naming hosts, statements and inputs) and never shown.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace jx::remote {
class TBatch;
class TClientDataSet;
}  // namespace jx::remote

namespace jx::kit {

class ClientContext;
struct LogEntry;

// Where a window's failure has no text of its own (the Parts' "general error report").
inline const QString kGeneralFailureText = QStringLiteral("数据处理失败，请确定数据连接或与管理员联系");

// Writes what failed to the log: `where` (the window or step) and the exception's text.
void logFailure(const QString& where, const std::exception& e);

// Tells the operator `failText` (a warning titled "您好" over `parent`) and logs `e`.
void reportFailure(QWidget* parent, const QString& failText, const std::exception& e);

// Runs `step`; an exception from it is reported as above (`failText`, or the general text when
// empty) and answers false. For steps that report without reconnecting.
bool runGuarded(QWidget* parent, const QString& failText, const std::function<void()>& step);

// Logs `e`, then shows `failText` over `parent` (no reconnection), or calls GengXin_Data when
// it is empty: the one rule of every step below and of the kit's lists, trees and editors.
void reportOrReconnect(ClientContext& ctx, QWidget* parent, const QString& failText, const std::exception& e);

// Opens `ds` (its CommandText and Params set). False when the server refused or could not be
// reached: `failText` shown over `parent` when given (no reconnection), else GengXin_Data.
bool openOrReport(ClientContext& ctx, jx::remote::TClientDataSet& ds, QWidget* parent = nullptr,
                  const QString& failText = {});

// The same for any data step: runs `step`; an exception from it is reported as above.
bool runOrReport(ClientContext& ctx, const std::function<void()>& step, QWidget* parent = nullptr,
                 const QString& failText = {});

// A window's change and its operation-log row as one batch: both are written, or neither.
// On failure `failText` (when given) is shown over `parent`, then GengXin_Data is called when
// `reconnect`.
bool commitWithLog(ClientContext& ctx, jx::remote::TBatch& batch, const LogEntry& log, QWidget* parent,
                   const QString& failText, bool reconnect);

}  // namespace jx::kit
