// A posting sent as a window sends it, one kit::PostingAttempt, for tests and benches that
// post without the window (tills in threads, a document checked against the server's answer).
#pragma once

#include <utility>

#include "kit/postings/posting_attempt.h"
#include "tests/support/fake_context.h"

namespace jx::test {

// Sends `request` over `connection` as a new attempt and answers its outcome: Posted, Refused
// with the server's reason, or Unknown when no answer came (never resent afterwards: the
// attempt ends with the call).
inline jx::posting::Outcome postAttempt(jx::remote::TSQLConnection& connection, jx::kit::PostingStep request) {
  FakeContext ctx(&connection);
  jx::kit::PostingAttempt attempt(ctx, nullptr);
  return attempt.post(std::move(request));
}

}  // namespace jx::test
