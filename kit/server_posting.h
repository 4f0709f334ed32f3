// A window's posting through one business server method (cash, handover, transfers, points):
// the signed-in caller's four leading arguments, and the attempt's request id kept while the
// answer is unknown, so pressing the button again after a lost answer retries the same attempt
// and the server posts it at most once. An answered call (true or false) ends the attempt.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "common/posting_outcome.h"

namespace jx::kit {

class ClientContext;

class ServerPosting {
 public:
  // `context` must outlive the object.
  explicit ServerPosting(ClientContext& context) : ctx_(context) {}

  // YingPan, GongSiID, CaoZuoYuanID, CaoZuoYuan of the signed-in operator.
  QStringList caller() const;

  // Calls `method` with the caller's arguments followed by `args`; answers the method's result.
  // Throws jx::remote::RemoteError when no answer came (or it was not a Boolean); the same
  // arguments posted again then reuse the attempt's id, other arguments make a new attempt.
  bool post(const QString& method, const QStringList& args);

  const QString& requestId() const { return requestId_; }  // of the last attempt
  // Why the last call answered false, when the server said (shown after the window's text).
  const std::optional<jx::posting::Refusal>& refusal() const { return refusal_; }

 private:
  ClientContext& ctx_;
  QString requestId_;     // the last attempt's id
  QStringList pending_;   // its arguments while its answer is unknown; empty otherwise
  std::optional<jx::posting::Refusal> refusal_;
};

}  // namespace jx::kit
