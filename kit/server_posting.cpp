// See server_posting.h.
#include "kit/server_posting.h"

#include "platform/remote/connection.h"
#include "platform/remote/request_id.h"
#include "platform/remote/server_methods.h"
#include "kit/client_context.h"

namespace jx::kit {

// Always four values in this order; post puts them before the method's own arguments.
QStringList ServerPosting::caller() const {
  const JXFields& jx = ctx_.fields();
  return {jx.YingPan, jx.GongSiID, jx.CaoZuoYuanID, jx.CaoZuoYuan};
}

bool ServerPosting::post(const QString& method, const QStringList& args) {
  const QStringList all = caller() + args;
  // A new id is made unless the same arguments are still waiting for an answer. pending_ is
  // cleared once any answer comes, so an answered call posted again gets a fresh id, while a throw
  // from ExecuteUpdate keeps pending_ and the id for the retry.
  if (pending_ != all || requestId_.isEmpty()) requestId_ = jx::remote::newRequestId();
  pending_ = all;
  jx::remote::TDSServerCommand command(ctx_.connection());
  command.CommandType = QStringLiteral("DataSnap.ServerMethod");
  command.Text = QStringLiteral("TServerMethods1.") + method;
  // Cleared first, so a call that throws leaves no refusal from an earlier call.
  refusal_.reset();
  const nlohmann::json r = command.ExecuteUpdate(all, requestId_);
  pending_.clear();
  refusal_ = command.lastRefusal();
  // A reply that came but is not a Boolean still ends the attempt, since pending_ is already
  // empty.
  if (!r.is_boolean())
    throw jx::remote::RemoteError(200, QStringLiteral("Protocol"),
                                  QStringLiteral("%1 answered %2 instead of true or false")
                                      .arg(method, QString::fromStdString(r.dump())));
  return r.get<bool>();
}

}  // namespace jx::kit
