// Boost.Beast over Asio: each connection is a small state machine on a strand (wait for the
// first byte, read the header, read the body, hand over, watch for a hang-up, write). Waiting
// costs a timer and a socket, never a thread, so idle tills and slow senders stall nobody.
#include "server/http_transport.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace jx::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

struct HttpTransport::Impl {
  TransportLimits limits;
  Handler handler;
  RefusalWriter refusal;
  std::mutex countsMutex;
  std::unordered_map<std::string, int> perAddress;  // open connections per client address
  int total = 0;
  std::atomic<int> refusing{0};  // over-cap connections being answered 503
  std::atomic<bool> stopping{false};
  std::optional<ssl::context> tls;
  std::unique_ptr<net::io_context> ioc = std::make_unique<net::io_context>();
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work{ioc->get_executor()};
  std::optional<tcp::acceptor> acceptor;
  int boundPort = 0;
  // When the request handler on the main I/O thread began (steady clock, ns); 0 while none runs.
  std::atomic<int64_t> mainBusySince{0};
  std::atomic<int> inFlight{0};  // requests handed to the application and not yet answered

  // Whether standby I/O threads should serve beside the main one: several requests are in
  // flight (their reading and writing is then shared out), or a handler holds the main thread.
  bool needsStandby(std::chrono::nanoseconds held) const {
    if (inFlight.load(std::memory_order_relaxed) >= 2) return true;
    int64_t since = mainBusySince.load(std::memory_order_relaxed);
    return since != 0 && std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch()).count() - since >= held.count();
  }

  ~Impl() {
    // Pending handlers own the connections; they go before what they point back to.
    acceptor.reset();
    ioc.reset();
  }

  // Counts a new connection; false when its address or the process is at its cap.
  bool admit(const std::string& peer) {
    std::lock_guard lock(countsMutex);
    int& n = perAddress[peer];
    if (n >= limits.maxConnectionsPerAddress || total >= limits.maxConnections) {
      if (n == 0) perAddress.erase(peer);
      return false;
    }
    ++n;
    ++total;
    return true;
  }
  void release(const std::string& peer) {
    std::lock_guard lock(countsMutex);
    auto it = perAddress.find(peer);
    if (it != perAddress.end() && --it->second == 0) perAddress.erase(it);
    --total;
  }

  void accept();
  void onAccept(error_code ec, tcp::socket socket);
};

namespace {

template <class Stream>
constexpr bool kIsTls = !std::is_same_v<Stream, beast::tcp_stream>;

// The session whose request handler runs on this thread, if any.
thread_local const void* tDispatching = nullptr;
thread_local bool tMainIoThread = false;
thread_local bool tWritesOwnAnswers = true;  // see HttpTransport::leaveWritesToIoThreads

// How often a standby I/O thread looks whether it is needed (HttpTransport::run), and how long
// a request handler may hold the main one before the standby serves in its place.
constexpr auto kStandbyWatch = std::chrono::milliseconds(2);
constexpr auto kStandbyHold = std::chrono::milliseconds(20);
// A server without requests for a while is looked at less often, so an idle shop's server does
// not wake 500 times a second; the first requests after it are served by the main thread alone.
constexpr auto kIdleAfter = std::chrono::seconds(1);
constexpr auto kIdleWatch = std::chrono::milliseconds(50);

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

template <class Stream>
class Session final : public Exchange, public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <class... Args>
  Session(HttpTransport::Impl& t, std::string peer, bool admitted, Args&&... streamArgs)
      : t_(t), stream_(std::forward<Args>(streamArgs)...), peer_(std::move(peer)), admitted_(admitted) {}
  ~Session() override {
    uncount();
    if (admitted_) t_.release(peer_);
    else --t_.refusing;
  }

  void start() {
    if constexpr (kIsTls<Stream>) {
      tcp().expires_after(t_.limits.headerTimeout);
      stream_.async_handshake(ssl::stream_base::server,
                              [self = this->shared_from_this()](error_code ec) {
                                if (ec) return self->close();
                                self->awaitRequest(self->t_.limits.headerTimeout);
                              });
    } else {
      awaitRequest(t_.limits.headerTimeout);
    }
  }

  // Called inside the handler (a read served on the I/O thread), the answer is written at
  // once. From a worker, a plain connection is written to directly when the socket takes the
  // whole answer, so the client need not wait for an I/O thread to wake; the strand then only
  // rearms the connection. TLS state belongs to the strand, so TLS answers go through it.
  void respond(HttpResponse response) override {
    uncount();
    setOnGone({});
    if (tDispatching == this) return write(std::move(response));
    if constexpr (!kIsTls<Stream>) {
      if (tWritesOwnAnswers && !gone_ && !closeAfter_ && !t_.stopping) return sendFromWorker(std::move(response));
    }
    net::post(tcp().get_executor(), [self = this->shared_from_this(), r = std::move(response)]() mutable {
      self->write(std::move(r));
    });
  }
  void setOnGone(std::function<void()> onGone) override {
    std::lock_guard lock(goneMutex_);
    onGone_ = std::move(onGone);
  }
  bool gone() const override { return gone_.load(); }

 private:
  beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

  // Between requests only the first byte is waited for; the header's clock starts with it.
  void awaitRequest(std::chrono::milliseconds wait) {
    if (t_.stopping) return close();
    if (buffer_.size() > 0) return readHeader();
    tcp().expires_after(wait);
    stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](error_code ec, size_t n) {
      if (ec) return self->close();
      self->buffer_.commit(n);
      self->readHeader();
    });
  }

  void readHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(t_.limits.maxHeaderBytes));
    parser_->body_limit(t_.limits.maxBodyBytes);
    tcp().expires_after(t_.limits.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](error_code ec, size_t) { self->onHeader(ec); });
  }

  void onHeader(error_code ec) {
    if (ec == http::error::header_limit) return refuse({413, "InvalidArgument", "request header too large"});
    if (ec == http::error::body_limit) return refuse({413, "InvalidArgument", "request body too large"});
    if (isHangUp(ec)) return close();
    if (ec) return refuse({400, "InvalidArgument", "malformed HTTP request"});
    auto& req = parser_->get();
    method_ = std::string(req.method_string());
    auto target = req.target();
    path_ = std::string(target.data(), target.size());
    path_.resize(std::min(path_.find('?'), path_.size()));
    if (!admitted_) return refuse({503, "Busy", "too many connections from this address"});
    if (beast::iequals(req[http::field::expect], "100-continue") && !parser_->is_done()) {
      continue_.emplace(http::status::continue_, req.version());
      tcp().expires_after(t_.limits.writeTimeout);
      http::async_write(stream_, *continue_, [self = this->shared_from_this()](error_code ec, size_t) {
        if (ec) return self->close();
        self->readBody();
      });
      return;
    }
    readBody();
  }

  void readBody() {
    if (parser_->is_done()) return dispatch();
    tcp().expires_after(t_.limits.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code ec, size_t) {
      if (ec == http::error::body_limit) return self->refuse({413, "InvalidArgument", "request body too large"});
      if (ec) return self->close();
      self->dispatch();
    });
  }

  void dispatch() {
    auto& req = parser_->get();
    HttpRequest r;
    r.method = method_;
    r.path = path_;
    r.authorization = std::string(req[http::field::authorization]);
    r.body = std::move(req.body());
    r.peer = peer_;
    keepAlive_ = req.keep_alive();
    version_ = req.version();
    tcp().expires_never();
    busy_ = true;
    watchClient();
    tDispatching = this;
    if (tMainIoThread) t_.mainBusySince = steadyNanos();
    if (!counted_.exchange(true)) ++t_.inFlight;
    try {
      t_.handler(std::move(r), this->shared_from_this());
    } catch (const std::exception& e) {
      tDispatching = nullptr;
      uncount();
      write(t_.refusal(method_, path_, {500, "IOError", e.what()}));
    }
    tDispatching = nullptr;
    if (tMainIoThread) t_.mainBusySince = 0;
  }

  // While the application works, a hang-up (end of stream) cancels its work.
  void watchClient() {
    tcp().socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](error_code ec) {
      if (ec || !self->busy_) return;
      char c;
      ssize_t n = ::recv(self->tcp().socket().native_handle(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return self->watchClient();
      if (n > 0) return;  // more bytes (a pipelined request, a TLS alert): still there
      self->gone_ = true;
      std::lock_guard lock(self->goneMutex_);
      if (self->onGone_) self->onGone_();
    });
  }

  // Reads nothing the strand changes while the application holds the request.
  void compose(HttpResponse&& r, http::response<http::string_body>& res) const {
    res.version(version_);
    res.result(static_cast<unsigned>(r.status));
    res.set(http::field::content_type, r.contentType);
    for (auto& [name, value] : r.headers) res.set(name, value);
    res.body() = std::move(r.body);
    res.keep_alive(keepAlive_ && !closeAfter_ && !t_.stopping);
    res.prepare_payload();
  }

  void write(HttpResponse r) {
    endWatch();
    if (gone_) return close();
    res_ = {};
    compose(std::move(r), res_);
    tcp().expires_after(t_.limits.writeTimeout);
    http::async_write(stream_, res_, [self = this->shared_from_this()](error_code ec, size_t) {
      if (ec) return self->close();
      if (self->closeAfter_) return self->linger();
      self->next(self->res_.keep_alive());
    });
  }

  void uncount() {
    if (counted_.exchange(false)) --t_.inFlight;
  }

  void endWatch() {
    busy_ = false;
    error_code ignored;
    tcp().socket().cancel(ignored);  // ends the hang-up watch
  }

  void next(bool keepAlive) {
    if (!keepAlive) return close();
    awaitRequest(t_.limits.idleTimeout);
  }

  // On a worker: the answer goes out with one non-blocking send. Only the hang-up watch waits
  // on the socket meanwhile, and it only peeks, so the two never meet in the socket's state;
  // what the socket does not take at once is written by the strand.
  void sendFromWorker(HttpResponse r) {
    http::response<http::string_body> res;
    compose(std::move(r), res);
    bool keepAlive = res.keep_alive();
    auto out = std::make_shared<std::string>();
    http::serializer<false, http::string_body> sr(res);
    error_code ec;
    do {
      sr.next(ec, [&](error_code&, const auto& buffers) {
        for (auto b : beast::buffers_range_ref(buffers)) out->append(static_cast<const char*>(b.data()), b.size());
        sr.consume(beast::buffer_bytes(buffers));
      });
    } while (!ec && !sr.is_done());
    size_t sent = 0;
    while (!ec && sent < out->size()) {
      ssize_t n = ::send(tcp().socket().native_handle(), out->data() + sent, out->size() - sent,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else break;
    }
    bool failed = ec || (sent < out->size() && errno != EAGAIN && errno != EWOULDBLOCK);
    net::post(tcp().get_executor(), [self = this->shared_from_this(), out, sent, failed, keepAlive] {
      self->endWatch();
      if (failed) return self->close();
      if (sent == out->size()) return self->next(keepAlive);
      self->tcp().expires_after(self->t_.limits.writeTimeout);
      net::async_write(self->stream_, net::buffer(out->data() + sent, out->size() - sent),
                       [self, out, keepAlive](error_code ec, size_t) {
                         if (ec) return self->close();
                         self->next(keepAlive);
                       });
    });
  }

  // Answers without reading the rest of the request, then closes.
  void refuse(const TransportRefusal& why) {
    closeAfter_ = true;
    if (version_ == 0) version_ = 11;
    write(t_.refusal(method_, path_, why));
  }

  // After a refusal the client may still be sending: read and drop it for a moment, so that
  // closing does not reset the connection before the client has read the answer.
  void linger() {
    error_code ignored;
    tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    tcp().expires_after(std::chrono::seconds(1));
    drain();
  }
  void drain() {
    tcp().async_read_some(net::buffer(scratch_), [self = this->shared_from_this()](error_code ec, size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void close() {
    error_code ignored;
    tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
    tcp().close();
  }

  static bool isHangUp(error_code ec) {
    return ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
           ec == net::error::connection_reset || ec == net::error::operation_aborted ||
           ec == http::error::partial_message || ec == ssl::error::stream_truncated;
  }

  HttpTransport::Impl& t_;
  Stream stream_;
  std::string peer_;
  bool admitted_;                  // counted against the caps (else it gets a 503 and goes)
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  http::response<http::string_body> res_;
  std::string method_, path_;      // of the request being served, for refusals
  unsigned version_ = 0;
  bool keepAlive_ = false;
  bool busy_ = false;              // the application holds the request
  bool closeAfter_ = false;        // a refusal: close once written
  std::atomic<bool> gone_{false};
  std::atomic<bool> counted_{false};  // in t_.inFlight
  std::mutex goneMutex_;
  std::function<void()> onGone_;   // guarded by goneMutex_
  char scratch_[4096];
};

}  // namespace

void HttpTransport::Impl::accept() {
  acceptor->async_accept(net::make_strand(*ioc), [this](error_code ec, tcp::socket socket) {
    onAccept(ec, std::move(socket));
  });
}

void HttpTransport::Impl::onAccept(error_code ec, tcp::socket socket) {
  if (!acceptor || !acceptor->is_open() || stopping) return;
  if (ec) {
    // Out of descriptors or memory: wait a moment instead of spinning on the error.
    auto timer = std::make_shared<net::steady_timer>(*ioc, std::chrono::milliseconds(50));
    timer->async_wait([this, timer](error_code) {
      if (!stopping) accept();
    });
    return;
  }
  error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto remote = socket.remote_endpoint(ignored);
  std::string peer = remote.address().to_string();
  bool admitted = admit(peer);
  // Over the cap a connection is told so; past a few dozen such at once, it is just closed.
  if (!admitted && ++refusing > 64) {
    --refusing;
    socket.close(ignored);
    return accept();
  }
  if (tls) {
    auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(peer), admitted,
                                                                             std::move(socket), *tls);
    s->start();
  } else {
    auto s = std::make_shared<Session<beast::tcp_stream>>(*this, std::move(peer), admitted, std::move(socket));
    s->start();
  }
  accept();
}

HttpTransport::HttpTransport(TransportLimits limits, Handler handler, RefusalWriter refusal,
                             const std::string& tlsCert, const std::string& tlsKey)
    : impl_(std::make_shared<Impl>()) {
  auto& m = *impl_;
  if (limits.maxConnections <= 0) {
    // Leave room for database connections, files and logs.
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    limits.maxConnections = rl.rlim_cur == RLIM_INFINITY ? 100000 : std::max<int>(16, int(rl.rlim_cur) - 256);
  }
  m.limits = limits;
  m.handler = std::move(handler);
  m.refusal = std::move(refusal);
  if (!tlsCert.empty() || !tlsKey.empty()) {
    try {
      m.tls.emplace(ssl::context::tls_server);
      m.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                         ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
      m.tls->use_certificate_chain_file(tlsCert);
      m.tls->use_private_key_file(tlsKey, ssl::context::pem);
    } catch (const std::exception&) {
      throw std::runtime_error("cannot load TLS certificate \"" + tlsCert + "\" and key \"" + tlsKey + "\"");
    }
  }
}

HttpTransport::~HttpTransport() { stop(); }

void HttpTransport::bind(const std::string& address, int port) {
  auto& m = *impl_;
  std::string where = port == 0 ? "any port on " + address : address + ":" + std::to_string(port);
  error_code ec;
  auto ip = net::ip::make_address(address, ec);
  if (ec) throw std::runtime_error("cannot bind " + where + ": not an IP address");
  tcp::endpoint ep(ip, static_cast<unsigned short>(port));
  m.acceptor.emplace(*m.ioc);
  m.acceptor->open(ep.protocol(), ec);
  // Address reuse lets a restarted server bind at once, but never SO_REUSEPORT: a second
  // server on the same port must fail to bind, not share the port silently.
  if (!ec) m.acceptor->set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) m.acceptor->bind(ep, ec);
  if (!ec) m.acceptor->listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    m.acceptor.reset();
    throw std::runtime_error("cannot bind " + where + " (" + ec.message() +
                             (port != 0 && port < 1024 ? "; a port below 1024 needs the right to bind it" : "") + ")");
  }
  m.boundPort = m.acceptor->local_endpoint().port();
  m.accept();
}

int HttpTransport::port() const { return impl_->boundPort; }

// One thread runs the connections; the others stand by and serve beside it only while
// several requests are in flight or a request handler (a read the application runs in place)
// holds it up. Two threads taking turns on one io_context wake each other and contend for its
// lock on every event, which cost a lone look-up a third of its round trip; one thread alone
// would cap the throughput under load and let a slow handler stall everyone.
void HttpTransport::run() {
  auto& m = *impl_;
  std::vector<std::thread> standby;
  for (int i = 1; i < m.limits.ioThreads; ++i)
    standby.emplace_back([&m] {
      pthread_setname_np(pthread_self(), "jx-io");
      auto active = Clock::now();  // when a request was last seen in flight
      while (!m.stopping && !m.ioc->stopped()) {
        std::this_thread::sleep_for(Clock::now() - active > kIdleAfter ? kIdleWatch : kStandbyWatch);
        if (m.inFlight.load(std::memory_order_relaxed) > 0) active = Clock::now();
        if (!m.needsStandby(kStandbyWatch)) continue;
        // Once in, it stays until it was not needed for kStandbyHold: load comes in waves.
        for (auto needed = Clock::now(); !m.stopping && Clock::now() - needed < kStandbyHold;) {
          m.ioc->run_one_for(kStandbyWatch);
          if (m.needsStandby(kStandbyWatch)) needed = Clock::now();
        }
        // A handler run here may have queued its continuation (a body's next read) for this
        // thread to run next, and Asio wakes no other thread for it. Leaving, wake the main one,
        // or the continuation waits for the connection's next event: none, once the client has
        // sent all it can, and the request then sat until the client gave up and hung up.
        net::post(*m.ioc, [] {});
        active = Clock::now();
      }
    });
  tMainIoThread = true;
  m.ioc->run();
  tMainIoThread = false;
  for (auto& t : standby) t.join();
}

void HttpTransport::leaveWritesToIoThreads() { tWritesOwnAnswers = false; }

void HttpTransport::stop() {
  auto& m = *impl_;
  m.stopping = true;
  m.work.reset();
  m.ioc->stop();
}

void HttpTransport::after(std::chrono::milliseconds delay, std::function<void()> fn) {
  auto timer = std::make_shared<net::steady_timer>(*impl_->ioc, delay);
  timer->async_wait([timer, fn = std::move(fn)](error_code ec) {
    if (!ec) fn();
  });
}

}  // namespace jx::server
