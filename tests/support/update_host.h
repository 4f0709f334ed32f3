// A local update host for tests: serves /UP/JXup.ini with the status and body a test sets,
// and /SLOW/JXup.ini, which answers only after thirty seconds (or when the host stops).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace jx::test {

class UpdateHost {
 public:
  UpdateHost() {
    server_.Get("/UP/JXup.ini", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "text/plain");
    });
    server_.Get("/SLOW/JXup.ini", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 600 && !stopping_; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      res.set_content("[VersionInfo]\nVersionNo=9\n", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~UpdateHost() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  void serve(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
};

}  // namespace jx::test
