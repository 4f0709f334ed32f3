// The caller's four arguments of the posting methods; see posting_methods.h.
#include "kit/postings/posting_methods.h"

#include "kit/client_context.h"

namespace jx::kit {

CallerArgs callerArgs(ClientContext& ctx) {
  const JXFields& jx = ctx.fields();
  return {jx.YingPan, jx.GongSiID, jx.CaoZuoYuanID, jx.CaoZuoYuan};
}

}  // namespace jx::kit
