// See deferred.h.
#include "kit/deferred.h"

#include "kit/client_context.h"

namespace jx::kit {

Deferred::Deferred(ClientContext& ctx, QObject* owner, int intervalMs, std::function<void()> fn)
    : ctx_(ctx), owner_(owner), interval_(intervalMs), fn_(std::move(fn)) {}

void Deferred::start() {
  armed_ = true;
  const int mine = ++*generation_;
  std::weak_ptr<int> generation = generation_;
  ctx_.later(interval_, owner_, [this, generation, mine] {
    // The generation dies with this object, so a live one means `this` is still valid.
    auto g = generation.lock();
    if (!g || *g != mine) return;
    armed_ = false;
    fn_();
  });
}

void Deferred::stop() {
  armed_ = false;
  ++*generation_;
}

}  // namespace jx::kit
