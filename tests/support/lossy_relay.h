// A TCP relay on loopback between a client and a server that can lose answers: while answers
// are to be dropped, the first bytes the server sends back on a connection close that
// connection instead of reaching the client. The server has carried the request out and
// answered; the client sees only a broken connection, as when a network fails at that moment.
// It can also stand in for a busy server: the next requests are answered 503 "Busy" by the
// relay itself and never reach the server. Or a slow one: answers can be held back until the
// test releases them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace jx::test {

class LossyRelay {
 public:
  // Listens on 127.0.0.1, a port chosen by the system, and relays to 127.0.0.1:`targetPort`.
  // Throws std::system_error when it cannot listen.
  explicit LossyRelay(int targetPort);
  ~LossyRelay();  // closes every connection and joins its threads
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  int port() const { return port_; }
  void dropAnswers(int count) { toDrop_ += count; }
  // The next `count` answers still arrive before the drops start (a read before a write).
  void passAnswers(int count) { toPass_ += count; }
  int dropped() const { return dropped_; }
  // The next `count` requests are answered 503 Busy by the relay (the connection then closes).
  void answerBusy(int count) { toRefuse_ += count; }
  // The next `count` requests still reach the server before the busy answers start.
  void passRequests(int count) { toPassRequests_ += count; }
  int refusedBusy() const { return refused_; }
  // The next `count` answers wait in the relay (the server has carried their requests out)
  // until releaseAnswers(), which lets every waiting one go and holds no more; held() counts
  // those waiting now.
  void holdAnswers(int count) { toHold_ += count; }
  void releaseAnswers();
  int held() const { return held_; }

 private:
  void acceptLoop();
  void relay(int client);
  bool takeDrop();  // true when this answer is to be lost
  bool takeBusy(const char* chunk, long size);  // true when this request is to be answered 503 here
  bool takeHold();  // true when this answer is to wait
  void waitForRelease();

  int target_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> toDrop_{0};
  std::atomic<int> toPass_{0};
  std::atomic<int> dropped_{0};
  std::atomic<int> toRefuse_{0};
  std::atomic<int> toPassRequests_{0};
  std::atomic<int> refused_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<int> toHold_{0};
  std::atomic<int> held_{0};
  int releases_ = 0;  // under holdMutex_
  std::mutex holdMutex_;
  std::condition_variable released_;
  std::mutex mutex_;
  std::vector<int> sockets_;          // open connections, shut down on destruction
  std::vector<std::thread> threads_;  // one per connection
  std::thread acceptor_;
};

}  // namespace jx::test
