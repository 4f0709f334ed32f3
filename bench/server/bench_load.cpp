// Load driver: many keep-alive tills against one jx-server on loopback, each sending look-ups,
// list pages and two-update batches back to back for a fixed time; beside it the same mix run
// on the engine alone (the provider in process, one connection per thread, no HTTP).
//   JX_BENCH_DB        SQLite file or postgres:<conninfo> (bench/support/bench_db.h; scratch "load")
//   JX_BENCH_MEMBERS   members in the database (default 1,000,000; generated when missing)
//   JX_LOAD_CLIENTS    client counts to run, comma-separated (default "20,200")
//   JX_LOAD_SECONDS    length of each run (default 20)
//   JX_LOAD_THREADS    the server's database workers, and the engine-alone threads (default 8)
//   JX_LOAD_MIX        percent of look-ups and pages; the rest are batches (default "60,20")
//   JX_LOAD_REQUEST_IDS 0 sends the batches without a request id (default 1: each its own, made
//                      as a till makes it)
//   JX_LOAD_TRACE      when set, each run writes every request (start ms, till, kind, ms) to <value>.<clients>
// Every run stops after its time or after 5,000,000 requests, whichever comes first.
//
// The tills stand for other machines: through the server they run in a child process of a
// session of its own. The kernel shares the processor between sessions before threads, so the
// 200 tills' threads compete with the server as one party, not as 200 beside its 17 (in one
// process they made its workers wait ~0.3 ms for a processor at every wake-up). Each till is a
// blocking socket that sends a prepared request and reads the answer, one send and about one
// receive a request: with a general HTTP client's polls, header maps and parsing the 200 tills
// took 14 % of the machine that the server and the database are measured on, now 9 %.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/server/datagen.h"
#include "bench/support/bench_db.h"
#include "common/password.h"
#include "common/value.h"
#include "platform/remote/request_id.h"
#include "server/backend.h"
#include "server/http_server.h"
#include "server/paging.h"
#include "server/provider.h"
#include "server/schema.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
constexpr long kMaxRequests = 5'000'000;

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// One request of the mix: a look-up by member number, a page of the member list, or a batch of
// two point updates (a till's posting touches two members) under a request id of its own.
struct Mix {
  int64_t members;
  std::mt19937_64 rng;
  int lookups = 60, pages = 20;  // percent
  bool requestIds = true;
  std::string next() {
    int pick = static_cast<int>(rng() % 100);
    int64_t m = static_cast<int64_t>(rng() % members) + 1;
    char number[32];
    if (pick < lookups) {
      snprintf(number, sizeof number, "JX%07lld", static_cast<long long>(m));
      return json{{"op", "open"},
                  {"sql", "select top 1 KH_ID,KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun from "
                          "KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:v"},
                  {"params", {{"v", number}}}}
          .dump();
    }
    if (pick < lookups + pages) {
      int64_t last = (members + 19) / 20;
      int64_t page = static_cast<int64_t>(rng() % last) + 1;
      return json{{"op", "open"},
                  {"sql", "Execute PageShowOne :@PageSize,:@PageCurrent,:@FdName,:@SelectStr,:@FromStr,:@WhereStr,"
                          ":@OrderByStr"},
                  {"params",
                   {{"@PageSize", "20"},
                    {"@PageCurrent", std::to_string(page)},
                    {"@FdName", "KH_ID"},
                    {"@SelectStr", "KH_ID,KH_BianHao,KH_KaHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun"},
                    {"@FromStr", "KHZL_KeHuZiLiaoXiangXi_SJB"},
                    {"@WhereStr", ""},
                    {"@OrderByStr", "KH_ID desc"}}}}
          .dump();
    }
    int64_t other = static_cast<int64_t>(rng() % members) + 1;
    auto step = [&](int64_t id) {
      return json{{"op", "execute"},
                  {"sql", "update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianJiFen=:p where KH_ID=:id"},
                  {"params", {{"p", std::to_string(rng() % 1000)}, {"id", std::to_string(id)}}},
                  {"expect", 1}};
    };
    json batch{{"op", "batch"}, {"steps", {step(m), step(other)}}};
    // A till's id: never one the database has seen, and its index meets it as a shop's does.
    if (requestIds) batch["requestId"] = jx::remote::newRequestId().toStdString();
    return batch.dump();
  }
};

struct Figures {
  long requests = 0, errors = 0, leastByOneClient = 0;
  int clients = 0, served = 0;
  double seconds = 0;
  std::vector<float> latenciesMs;
  std::vector<float> byKind[3];  // look-ups, pages, batches
  std::string firstError;
};

int kindOf(const std::string& body) {
  if (body.find("\"batch\"") != std::string::npos) return 2;
  return body.find("PageShowOne") != std::string::npos ? 1 : 0;
}

double percentile(std::vector<float>& v, double p) {
  if (v.empty()) return 0;
  size_t k = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1)));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

// `load`: the load average when the run started; the one at its end follows it.
void print(const char* what, Figures f, const std::string& load) {
  double p50 = percentile(f.latenciesMs, 0.50), p99 = percentile(f.latenciesMs, 0.99);
  double max = f.latenciesMs.empty() ? 0 : *std::max_element(f.latenciesMs.begin(), f.latenciesMs.end());
  printf("| %s | %d | %d | %ld | %.0f | %.2f | %.2f | %.1f | %ld | %ld | %s |\n", what, f.clients, f.served, f.requests,
         f.requests / f.seconds, p50, p99, max, f.errors, f.leastByOneClient, (load + " → " + jx::bench::loadAverage()).c_str());
  printf("|  | p99 by kind: look-ups %.2f, pages %.2f, batches %.2f |  |  |  |  |  |  |  |  |  |\n",
         percentile(f.byKind[0], 0.99), percentile(f.byKind[1], 0.99), percentile(f.byKind[2], 0.99));
  if (!f.firstError.empty()) printf("first error: %s\n", f.firstError.c_str());
  fflush(stdout);
}

// `work(i, body)` runs one request for worker `i`; false is an error. Runs `n` workers for `seconds`.
int g_lookups = 60, g_pages = 20;
bool g_requestIds = true;

template <typename Work>
Figures drive(int n, double seconds, int64_t members, Work&& work) {
  std::vector<std::vector<float>> lat(n);
  std::vector<std::vector<uint8_t>> kinds(n);
  std::vector<std::vector<Clock::time_point>> starts(n);  // for JX_LOAD_TRACE
  std::vector<long> count(n, 0), errors(n, 0);
  std::vector<std::string> firstError(n);
  std::atomic<long> total{0};
  std::atomic<bool> go{false};
  std::atomic<int> ready{0};
  auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds + 1));
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      Mix mix{members, std::mt19937_64(1000 + i), g_lookups, g_pages, g_requestIds};
      lat[i].reserve(1 << 16);
      // Signed in before the clock starts: a till checks its password once, not per request.
      if (std::string error = work(i, mix.next()); !error.empty()) firstError[i] = "warm-up: " + error;
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (Clock::now() < end && total.fetch_add(1) < kMaxRequests) {
        std::string body = mix.next();
        auto t0 = Clock::now();
        std::string error = work(i, body);
        lat[i].push_back(std::chrono::duration<float, std::milli>(Clock::now() - t0).count());
        kinds[i].push_back(static_cast<uint8_t>(kindOf(body)));
        starts[i].push_back(t0);
        ++count[i];
        if (!error.empty()) {
          ++errors[i];
          if (firstError[i].empty()) firstError[i] = error;
        }
      }
    });
  }
  while (ready < n) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  auto start = Clock::now();
  end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  go = true;
  for (auto& t : threads) t.join();
  Figures f;
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  f.clients = n;
  f.leastByOneClient = *std::min_element(count.begin(), count.end());
  for (int i = 0; i < n; ++i) {
    f.requests += count[i];
    f.errors += errors[i];
    f.served += count[i] > errors[i] ? 1 : 0;
    f.latenciesMs.insert(f.latenciesMs.end(), lat[i].begin(), lat[i].end());
    for (size_t k = 0; k < lat[i].size(); ++k) f.byKind[kinds[i][k]].push_back(lat[i][k]);
    if (f.firstError.empty()) f.firstError = firstError[i];
  }
  // Every request's start (ms from the run's start), till, kind and latency: where the tail
  // comes from (stalls of everything at once, or one line growing).
  if (const char* trace = std::getenv("JX_LOAD_TRACE"); trace && *trace) {
    std::string name = std::string(trace) + "." + std::to_string(n);
    if (FILE* out = fopen(name.c_str(), "w")) {
      for (int i = 0; i < n; ++i)
        for (size_t k = 0; k < lat[i].size(); ++k)
          fprintf(out, "%.3f %d %d %.3f\n", std::chrono::duration<double, std::milli>(starts[i][k] - start).count(), i,
                  kinds[i][k], lat[i][k]);
      fclose(out);
    } else {
      fprintf(stderr, "bench_load: cannot write the trace %s\n", name.c_str());
    }
  }
  return f;
}

// One till's keep-alive connection: POSTs a body, reads the answer's status and skips its body.
// Answers must carry Content-Length (the server's do).
class Till {
 public:
  Till(int port, std::string head) : port_(port), head_(std::move(head)) {}
  ~Till() {
    if (fd_ >= 0) close(fd_);
  }
  Till(const Till&) = delete;
  Till& operator=(const Till&) = delete;

  // Empty when answered 200, else what went wrong.
  std::string post(const std::string& body) {
    if (fd_ < 0 && !connectTo()) return "no answer: cannot connect";
    std::string request = head_ + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (size_t sent = 0; sent < request.size();) {
      ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return drop("no answer: send failed");
      sent += static_cast<size_t>(n);
    }
    size_t end;
    while ((end = in_.find("\r\n\r\n")) == std::string::npos)
      if (!receive()) return drop("no answer: connection closed or 60 s passed");
    int status = 0;
    sscanf(in_.c_str(), "HTTP/1.1 %d", &status);
    std::string head = in_.substr(0, end);
    for (auto& c : head) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    size_t at = head.find("\r\ncontent-length:");
    if (at == std::string::npos) return drop("answer without Content-Length");
    char* digitsEnd = nullptr;
    size_t length = std::strtoul(head.c_str() + at + 17, &digitsEnd, 10);
    if (digitsEnd == head.c_str() + at + 17) return drop("answer with an unreadable Content-Length");
    size_t total = end + 4 + length;
    while (in_.size() < total)
      if (!receive()) return drop("no answer: connection closed in the body");
    std::string error = status == 200 ? "" : std::to_string(status) + " " + in_.substr(end + 4, std::min<size_t>(200, total - end - 4));
    in_.erase(0, total);
    return error;
  }

 private:
  bool connectTo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    timeval wait{60, 0};  // a server that stops answering fails the request, not the run
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }
  bool receive() {
    char buf[16384];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in_.append(buf, static_cast<size_t>(n));
    return true;
  }
  std::string drop(const std::string& why) {  // the next request connects again
    close(fd_);
    fd_ = -1;
    in_.clear();
    return why;
  }

  int port_;
  std::string head_;  // the request up to the body's length
  int fd_ = -1;
  std::string in_;    // received, not yet read
};

// The tills' process: forked before any thread starts (a child of a threaded process may not
// safely start threads), it waits for "clients port" lines and answers each run's figures.
class Tills {
 public:
  Tills(double seconds, int64_t members) : seconds_(seconds), members_(members) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      setsid();
      try {
        serve(toChild[0], toParent[1]);
      } catch (const std::exception& e) {
        fprintf(stderr, "bench_load tills: %s\n", e.what());
        _exit(1);
      }
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    commands_ = toChild[1];
    answers_ = toParent[0];
  }
  ~Tills() {
    const char stop[] = "0 0\n";  // EOF would end it as well
    (void)!::write(commands_, stop, sizeof stop - 1);
    close(commands_);
    close(answers_);
    waitpid(child_, nullptr, 0);
  }

  Figures run(int clients, int port) {
    writeAll(commands_, std::to_string(clients) + " " + std::to_string(port) + "\n");
    Figures f;
    carry(f, true, [&](void* data, size_t n) { readAll(answers_, data, n); });
    return f;
  }

 private:
  static void writeAll(int fd, const void* data, size_t n) {
    auto* p = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t w = ::write(fd, p, n);
      if (w <= 0) throw std::runtime_error("tills: pipe closed");
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  static void writeAll(int fd, const std::string& s) { writeAll(fd, s.data(), s.size()); }
  static void readAll(int fd, void* data, size_t n) {
    auto* p = static_cast<char*>(data);
    while (n > 0) {
      ssize_t r = ::read(fd, p, n);
      if (r <= 0) throw std::runtime_error("tills: the tills' process ended");
      p += r;
      n -= static_cast<size_t>(r);
    }
  }
  // Every field of `f` in one order, read into it or written from it by `move(data, bytes)`.
  template <typename Move>
  static void carry(Figures& f, bool reading, Move move) {
    move(&f.requests, sizeof f.requests);
    move(&f.errors, sizeof f.errors);
    move(&f.leastByOneClient, sizeof f.leastByOneClient);
    move(&f.clients, sizeof f.clients);
    move(&f.served, sizeof f.served);
    move(&f.seconds, sizeof f.seconds);
    for (auto* v : {&f.latenciesMs, &f.byKind[0], &f.byKind[1], &f.byKind[2]}) {
      size_t n = v->size();
      move(&n, sizeof n);
      if (reading) v->resize(n);
      move(v->data(), n * sizeof(float));
    }
    size_t n = f.firstError.size();
    move(&n, sizeof n);
    if (reading) f.firstError.resize(n);
    move(f.firstError.data(), n);
  }

  void serve(int commands, int answers) {
    FILE* in = fdopen(commands, "r");
    int clients = 0, port = 0;
    while (in && fscanf(in, "%d %d", &clients, &port) == 2 && clients > 0) {
      Figures f = drive(clients, port);
      carry(f, false, [&](void* data, size_t n) { writeAll(answers, data, n); });
    }
  }

  Figures drive(int n, int port) {
    jx::server::ServerSettings defaults;
    const std::string head = "POST /datasnap/provider/GOSQL HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                             "\r\nAuthorization: Basic " + jx::base64Encode(defaults.authUser + ":bench") +
                             "\r\nContent-Type: application/json\r\nContent-Length: ";
    std::vector<std::unique_ptr<Till>> clients;
    for (int i = 0; i < n; ++i) clients.push_back(std::make_unique<Till>(port, head));
    return ::drive(n, seconds_, members_, [&](int i, const std::string& body) { return clients[i]->post(body); });
  }

  double seconds_;
  int64_t members_;
  pid_t child_ = -1;
  int commands_ = -1, answers_ = -1;
};

}  // namespace

int run() {
  int64_t members = std::stoll(env("JX_BENCH_MEMBERS", "1000000"));
  double seconds = std::stod(env("JX_LOAD_SECONDS", "20"));
  int threads = std::stoi(env("JX_LOAD_THREADS", "8"));
  sscanf(env("JX_LOAD_MIX", "60,20").c_str(), "%d,%d", &g_lookups, &g_pages);
  g_requestIds = env("JX_LOAD_REQUEST_IDS", "1") != "0";
  std::vector<int> clientCounts;
  {
    std::stringstream list(env("JX_LOAD_CLIENTS", "20,200"));
    for (std::string item; std::getline(list, item, ',');) clientCounts.push_back(std::stoi(item));
  }
  Tills tills(seconds, members);  // before any thread

  jx::bench::BenchDatabase bench("load");
  const std::string& database = bench.database();
  auto factory = jx::server::makeBackendFactory(database, {.statementTimeoutMs = 0});  // generating takes long
  {
    auto db = factory->connect();
    db->createSchema(jx::schema::Catalog::instance());
    jx::bench::generate(*db, {members, 0, 0});
  }
  printf("database: %s\nmachine: %s\nbuild: %s; %lld members, %d database workers, %.0f s per run, %d%% look-ups, %d%% pages, "
         "%d%% batches (%s request ids)\n\n",
         bench.settings().c_str(), jx::bench::machineState().c_str(), jx::bench::buildType().c_str(), static_cast<long long>(members), threads, seconds,
         g_lookups, g_pages, 100 - g_lookups - g_pages, g_requestIds ? "with" : "without");
  printf("| run | clients | clients served | requests | requests/s | p50 ms | p99 ms | max ms | errors | least by one client "
         "| load average before → after (1, 5, 15 min) |\n");
  printf("|---|---|---|---|---|---|---|---|---|---|---|\n");

  {  // the engine alone: the provider in process, one connection per thread, shared page marks
    std::vector<std::unique_ptr<jx::server::Backend>> conns;
    for (int i = 0; i < threads; ++i) conns.push_back(factory->connect());
    jx::server::PageBookmarks marks;
    const std::string load = jx::bench::loadAverage();
    auto f = drive(threads, seconds, members, [&](int i, const std::string& body) -> std::string {
      try {
        jx::server::Provider(*conns[i], jx::schema::Catalog::instance(), &marks).handle(json::parse(body));
        return {};
      } catch (const std::exception& e) {
        return e.what();
      }
    });
    print("engine alone", std::move(f), load);
  }

  jx::server::ServerSettings s;
  s.address = "127.0.0.1";
  s.port = 0;
  s.database = database;
  s.threads = threads;
  s.authPasswordHash = jx::hashPassword("bench");
  for (int n : clientCounts) {
    jx::server::JxServer server(s);
    server.bind();
    std::thread serving([&] { server.run(); });
    const std::string load = jx::bench::loadAverage();
    print("server", tills.run(n, server.port()), load);
    server.stop();
    serving.join();
  }
  return 0;
}

int main() {
  setenv("JX_SERVER_LOG", "failures", 0);  // the servers started here write their failed requests only
  try {
    return run();
  } catch (const std::exception& e) {
    fprintf(stderr, "bench_load: %s\n", e.what());
    return 1;
  }
}
