// The event-driven HTTP/1.1 side of jx-server: accepts connections, reads requests and writes
// answers on a few I/O threads, with or without TLS. A connection holds no thread while it is
// idle or sends slowly; a complete request is handed to the application, which answers from
// any thread when it is done. Its own file so the endpoint's routes and rules stay apart from
// sockets, parsers and timers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jx::server {

struct HttpRequest {
  std::string method;         // "POST"
  std::string path;           // the target without its query
  std::string authorization;  // the Authorization header, or empty
  std::string body;
  std::string peer;           // the client's address
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
};

// One request in flight. respond() may be called from any thread, once.
class Exchange {
 public:
  virtual ~Exchange() = default;
  virtual void respond(HttpResponse response) = 0;
  // `onGone` runs on an I/O thread when the client hangs up before the answer; it is dropped
  // by respond() or by setting an empty function, and never runs after that call returns.
  virtual void setOnGone(std::function<void()> onGone) = 0;
  virtual bool gone() const = 0;  // the client hung up
};

struct TransportLimits {
  int ioThreads = 2;  // one serves; the others join under load or while a request handler holds it
  std::chrono::milliseconds headerTimeout{10'000};  // from the first byte to the end of the header
  std::chrono::milliseconds bodyTimeout{60'000};    // from the header to the end of the body
  std::chrono::milliseconds idleTimeout{60'000};    // a keep-alive connection waiting for its next request
  std::chrono::milliseconds writeTimeout{60'000};   // an answer the client does not read
  size_t maxHeaderBytes = 16 * 1024;
  size_t maxBodyBytes = 64 * 1024 * 1024;
  int maxConnectionsPerAddress = 256;
  int maxConnections = 0;  // 0: derived from the process's file limit
};

// A refusal the transport answers by itself, before the application sees the request
// (oversized, malformed, too many connections): status, kind and message for the JSON body.
struct TransportRefusal {
  int status;
  std::string kind, message;
};

class HttpTransport {
 public:
  using Handler = std::function<void(HttpRequest&&, std::shared_ptr<Exchange>)>;
  // Writes the body and headers of a refusal and logs it; runs on an I/O thread.
  using RefusalWriter =
      std::function<HttpResponse(const std::string& method, const std::string& path, const TransportRefusal&)>;

  // `tlsCert`/`tlsKey` both empty: plain HTTP. Throws std::runtime_error when they cannot be loaded.
  HttpTransport(TransportLimits limits, Handler handler, RefusalWriter refusal, const std::string& tlsCert,
                const std::string& tlsKey);
  ~HttpTransport();
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // Throws std::runtime_error naming the address and port when they cannot be bound.
  void bind(const std::string& address, int port);
  int port() const;
  // Serves on the calling thread until stop(); ioThreads - 1 others join it while several
  // requests are in flight or a request handler has held it for a few milliseconds, so a
  // handler may run a short job in place.
  void run();
  void stop();  // from any thread; open connections are closed
  // Runs `fn` on an I/O thread after `delay`; nothing waits meanwhile.
  void after(std::chrono::milliseconds delay, std::function<void()> fn);
  // Answers given on the calling thread are written by the I/O threads instead of by the
  // calling thread itself: for a thread whose own time is the bottleneck (SQLite's writer).
  static void leaveWritesToIoThreads();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace jx::server
