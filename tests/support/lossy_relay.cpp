// The answer-losing relay of the posting tests (see lossy_relay.h): one thread per connection,
// bytes copied both ways until an answer is to be lost.
#include "tests/support/lossy_relay.h"

#include <string_view>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace jx::test {
namespace {

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

bool sendAll(int fd, const char* data, ssize_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= w;
  }
  return true;
}

// Reads the rest of an HTTP request whose first bytes are `got`: up to the end of its header
// and Content-Length bytes of body. False when the connection ends first.
bool readWholeRequest(int fd, std::string got) {
  char buf[4096];
  for (;;) {
    size_t head = got.find("\r\n\r\n");
    if (head != std::string::npos) {
      size_t length = 0, at = got.find("Content-Length:");
      if (at == std::string::npos) at = got.find("content-length:");
      if (at != std::string::npos && at < head) length = std::stoul(got.substr(at + 15));
      if (got.size() >= head + 4 + length) return true;
    }
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    got.append(buf, n);
  }
}

const std::string kBusy =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
    "Connection: close\r\nContent-Length: 63\r\n\r\n{\"error\":\"the server is busy; try again shortly\",\"kind\":\"Busy\"}";

}  // namespace

LossyRelay::LossyRelay(int targetPort) : target_(targetPort) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::system_error(errno, std::generic_category(), "relay: cannot listen on loopback");
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LossyRelay::~LossyRelay() {
  stopping_ = true;
  releaseAnswers();
  ::shutdown(listener_, SHUT_RDWR);
  ::close(listener_);
  acceptor_.join();
  {
    std::lock_guard lock(mutex_);
    for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& t : threads_) t.join();
  for (int fd : sockets_) ::close(fd);
}

void LossyRelay::releaseAnswers() {
  {
    std::lock_guard lock(holdMutex_);
    toHold_ = 0;
    ++releases_;
  }
  released_.notify_all();
}

bool LossyRelay::takeHold() {
  int n = toHold_.load();
  while (n > 0 && !toHold_.compare_exchange_weak(n, n - 1)) {}
  return n > 0;
}

void LossyRelay::waitForRelease() {
  std::unique_lock lock(holdMutex_);
  const int seen = releases_;
  ++held_;
  released_.wait(lock, [&] { return releases_ != seen || stopping_; });
  --held_;
}

bool LossyRelay::takeDrop() {
  if (toDrop_.load() > 0) {
    int pass = toPass_.load();
    while (pass > 0 && !toPass_.compare_exchange_weak(pass, pass - 1)) {}
    if (pass > 0) return false;
  }
  int n = toDrop_.load();
  while (n > 0 && !toDrop_.compare_exchange_weak(n, n - 1)) {}
  return n > 0;
}

bool LossyRelay::takeBusy(const char* chunk, long size) {
  // Only a request's first bytes count: the rest of a long body follows in further reads.
  const std::string_view start(chunk, static_cast<size_t>(size));
  if (!(start.starts_with("POST ") || start.starts_with("GET ") || start.starts_with("PUT ") || start.starts_with("DELETE ")))
    return false;
  if (toRefuse_.load() > 0) {
    int pass = toPassRequests_.load();
    while (pass > 0 && !toPassRequests_.compare_exchange_weak(pass, pass - 1)) {}
    if (pass > 0) return false;
  }
  int n = toRefuse_.load();
  while (n > 0 && !toRefuse_.compare_exchange_weak(n, n - 1)) {}
  return n > 0;
}

void LossyRelay::acceptLoop() {
  while (!stopping_) {
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this, client] { relay(client); });
  }
}

void LossyRelay::relay(int client) {
  int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback(target_);
  int yes = 1;
  setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  {
    std::lock_guard lock(mutex_);
    sockets_.push_back(client);
    sockets_.push_back(server);
  }
  if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buf[16384];
    bool answering = false;  // the server's bytes so far belong to the answer to the last request
    for (bool open = true; open && !stopping_;) {
      if (::poll(fds, 2, 200) < 0) break;
      for (int i = 0; i < 2 && open; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::recv(fds[i].fd, buf, sizeof buf, 0);
        if (n <= 0) {
          open = false;
        } else if (i == 0 && takeBusy(buf, n)) {
          ++refused_;  // answered here: the server never sees the request
          if (readWholeRequest(client, std::string(buf, n))) sendAll(client, kBusy.data(), kBusy.size());
          open = false;
        } else if (i == 1 && takeDrop()) {
          ++dropped_;  // the answer is lost: the client sees the connection close
          open = false;
        } else {
          if (i == 0) answering = false;
          if (i == 1 && !std::exchange(answering, true) && takeHold()) waitForRelease();
          open = sendAll(fds[1 - i].fd, buf, n);
        }
      }
    }
  }
  // Shut down (not closed) here: the destructor may still shut these numbers down, and a
  // closed number could by then belong to another socket.
  ::shutdown(client, SHUT_RDWR);
  ::shutdown(server, SHUT_RDWR);
}

}  // namespace jx::test
