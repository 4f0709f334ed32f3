// The program's ClientContext::runInBackground: each call runs on a thread of its own with a
// connection of its own made from the program's (TSQLConnection::OpenAs), and what it answers
// runs on the UI thread through this object's event queue. A thread is never waited for: one
// whose server does not answer ends at its connection's timeout, and its answer is dropped
// when this object or the call's owner is gone by then.
#pragma once

#include <memory>

#include "kit/client_context.h"

class QObject;

namespace jx::kit {

class BackgroundCalls {
 public:
  BackgroundCalls();  // on the UI thread: the answers run on the thread that made this object
  ~BackgroundCalls();
  BackgroundCalls(const BackgroundCalls&) = delete;
  BackgroundCalls& operator=(const BackgroundCalls&) = delete;

  // Runs `work` as ClientContext::runInBackground says, with a connection set up as `settings`
  // (read now, on the UI thread).
  void run(const jx::remote::TSQLConnection& settings, QObject* owner, ClientContext::BackgroundWork work);

 private:
  struct Gate;  // where the workers hand their answers over; closed when this object goes
  std::shared_ptr<Gate> gate_;
};

}  // namespace jx::kit
