// A press that waits for the server's answer without holding the program. The call runs on a
// worker with a connection of its own (ClientContext::runInBackground) while the UI thread keeps
// painting. For a moment the operator's keys and clicks wait; then a box over the window says
// what is waited for and for how many seconds, and being modal lets nothing else be done until
// the answer is in. The wait is bounded by one read timeout of the connection: a call still
// unanswered then is given up (its late answer is dropped) and the caller hears none came.
//
//   auto out = jx::kit::waitForAnswer<Outcome>(ctx, window, "结算（单号XF…）",
//                                              [call](jx::remote::TSQLConnection& c) { return perform(c, call); });
//   if (!out) ...;  // no answer within the limit
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/client_context.h"

class QObject;
class QWidget;

namespace jx::kit {

// The waiting of one or more calls started together; the templates below are its use.
class AnswerWait {
 public:
  // `over`: the window the box stands over (may be null); `what` names what is waited for.
  AnswerWait(ClientContext& ctx, QWidget* over, QString what, int calls);
  ~AnswerWait();
  AnswerWait(const AnswerWait&) = delete;
  AnswerWait& operator=(const AnswerWait&) = delete;

  QObject* owner() const;  // the calls' answers are delivered only while it lives
  void answered();         // one call's answer is in (UI thread)
  // Returns when every call is answered or the limit has passed; true when all were answered.
  bool wait();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Runs every call at once, each on its own worker, and waits for all: one answer per call, in
// order, nullopt for a call still unanswered at the limit.
template <class R>
std::vector<std::optional<R>> waitForAnswers(ClientContext& ctx, QWidget* over, const QString& what,
                                             std::vector<std::function<R(jx::remote::TSQLConnection&)>> calls) {
  std::vector<std::optional<R>> answers(calls.size());
  AnswerWait wait(ctx, over, what, static_cast<int>(calls.size()));
  for (std::size_t i = 0; i < calls.size(); ++i)
    ctx.inBackground<R>(wait.owner(), std::move(calls[i]), [&answers, &wait, i](R r) {
      answers[i] = std::move(r);
      wait.answered();
    });
  wait.wait();
  return answers;
}

template <class R>
std::optional<R> waitForAnswer(ClientContext& ctx, QWidget* over, const QString& what,
                               std::function<R(jx::remote::TSQLConnection&)> call) {
  std::vector<std::function<R(jx::remote::TSQLConnection&)>> calls;
  calls.push_back(std::move(call));
  return std::move(waitForAnswers<R>(ctx, over, what, std::move(calls)).front());
}

}  // namespace jx::kit
