#include "server/sqlite/sqlite_backend.h"

#include <pthread.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "server/ddl.h"
#include "server/schema.h"
#include "server/sqlite/functions.h"
#include "server/sqlite/sqlite_search.h"
#include "server/text_search.h"

namespace jx::server {
namespace {

constexpr int kBusyTimeoutMs = 10000;  // how long a locked database is waited for
constexpr size_t kStatementCache = 256;
constexpr int kProgressSteps = 1000;  // VM instructions between checks for cancel and time limit
const std::string kLogLimitPragma = "PRAGMA journal_size_limit=" + std::to_string(kSqliteLogLimitBytes);

[[noreturn]] void fail(sqlite3* db, int rc, const std::string& what) {
  std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  int primary = rc & 0xFF;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    throw DbError(DbError::Kind::Busy, msg);
  if (primary == SQLITE_CONSTRAINT) throw DbError(DbError::Kind::Constraint, msg);
  // A statement or value past the engine's limits (an expression tree too deep, a text too
  // big) is the request's fault like a syntax error.
  if (primary == SQLITE_ERROR || primary == SQLITE_MISMATCH || primary == SQLITE_RANGE || primary == SQLITE_TOOBIG)
    throw DbError(DbError::Kind::InvalidArgument, msg);
  throw DbError(DbError::Kind::IOError, msg);
}

// Copies the write-ahead log back into the database file on a thread of its own. SQLite's
// default runs that copy, with its syncs, in the connection whose commit filled the log: under
// a steady stream of writes the one writer stood still for 30-60 ms every thousand pages.
//
// The log starts over from its beginning only at a moment when every page of it is copied and
// no reader is on it. While searches overlap without a pause under a stream of postings there
// is no such moment, and the file grows (1.5 GB in 120 s); the file keeps the size it reached.
// Every connection sets the journal size limit, so the commit that starts the log over cuts the
// file back to it; and while the log is past the limit the thread itself tries to start it over
// and cut it after each copy and after each quiet second, when no commit would: never waiting
// for readers, which would hold every writer meanwhile.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)) {}
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // After a commit of `db`, whose log now holds `pages` pages. Should the thread have no
  // connection of its own, the committing one checkpoints as SQLite would.
  void committed(sqlite3* db, int pages) {
    if (pages < kPages) return;
    {
      std::lock_guard lock(mutex_);
      if (!broken_) {
        due_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
      }
    }
    if (broken_) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    else wake_.notify_one();
  }

 private:
  static constexpr int kPages = 1000;  // SQLite's own threshold
  static constexpr auto kQuietRetry = std::chrono::seconds(1);

  void loop() {
    pthread_setname_np(pthread_self(), "jx-checkpoint");
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      std::lock_guard lock(mutex_);
      broken_ = true;
      return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A connection that has read nothing yet does not know the log exists: its checkpoint
    // would do nothing.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kLogLimitPragma.c_str(), nullptr, nullptr, nullptr);
    const int64_t frameBytes = pageSize(db) + 24;
    sqlite3_busy_timeout(db, 0);  // a start over that finds a reader or the writer gives up at once
    bool overLimit = false;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (overLimit) wake_.wait_for(lock, kQuietRetry, [this] { return stopping_ || due_; });
        else wake_.wait(lock, [this] { return stopping_ || due_; });
        if (stopping_) break;
        due_ = false;
      }
      // Passive: never waits for readers or the writer; what it could not copy yet, the next
      // commit's call asks for again.
      int frames = 0, copied = 0;
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
      overLimit = frames * frameBytes > kSqliteLogLimitBytes;
      // Truncate: takes the writer's lock and cuts the file to nothing, once every page is copied
      // and no reader is on the log; busy otherwise, and tried again.
      if (overLimit && copied == frames &&
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK)
        overLimit = false;
    }
    sqlite3_close(db);
  }

  static int64_t pageSize(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int64_t size = 4096;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      size = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return size;
  }

  const std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false, stopping_ = false;
  std::atomic<bool> broken_{false};  // the thread could not open the database
  std::thread thread_;               // started by the first full log
};

class SqliteBackend final : public Backend {
 public:
  SqliteBackend(const std::string& path, const BackendOptions& options, std::shared_ptr<std::timed_mutex> writers,
                std::shared_ptr<Checkpointer> checkpointer)
      : timeoutMs_(options.statementTimeoutMs), writers_(std::move(writers)), checkpointer_(std::move(checkpointer)) {
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = "cannot open SQLite database \"" + path + "\": " +
                        (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError(DbError::Kind::IOError, msg);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec(kLogLimitPragma);
    exec("PRAGMA foreign_keys=OFF");
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char*, int pages) {
          static_cast<SqliteBackend*>(self)->checkpointer_->committed(db, pages);
          return SQLITE_OK;
        },
        this);
    jx::sqlite::registerFunctions(db_);
    // sqlite3_interrupt is a no-op while nothing runs; the handler catches a cancel that
    // lands between two statements.
    sqlite3_progress_handler(db_, kProgressSteps, &SqliteBackend::onProgress, this);
  }
  ~SqliteBackend() override {
    if (grouped_) rollbackGroup();
    else rollback();
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
  }

  sql::Dialect dialect() const override { return sql::Dialect::SQLite; }

  ResultSet query(const std::string& sql, const std::vector<Value>& params) override {
    ResultCollector rows;
    queryEach(sql, params, rows);
    return rows.take();
  }

  void queryEach(const std::string& sql, const std::vector<Value>& params, RowSink& sink) override {
    sqlite3_stmt* st = prepare(sql, params);
    int rc;
    try {
      int n = sqlite3_column_count(st);
      const auto& catalog = schema::Catalog::instance();
      std::vector<std::string> labels;
      labels.reserve(n);
      for (int i = 0; i < n; ++i) labels.push_back(catalog.canonicalName(sqlite3_column_name(st, i)));
      sink.columns(labels);
      std::vector<CellView> cells(n);
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
          switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: cells[i] = {Value::Kind::Null, {}}; break;
            case SQLITE_BLOB: {
              auto p = static_cast<const char*>(sqlite3_column_blob(st, i));
              cells[i] = {Value::Kind::Blob, {p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i))}};
              break;
            }
            default: {
              auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
              cells[i] = {Value::Kind::Text, {p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i))}};
            }
          }
        }
        sink.row(cells);
      }
    } catch (...) {
      // A statement left mid-way would keep its read open and refuse its next bindings.
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      throw;
    }
    finish(st, rc, sql);
  }

  int64_t execute(const std::string& sql, const std::vector<Value>& params) override {
    sqlite3_stmt* st = prepare(sql, params);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    finish(st, rc, sql);
    return sqlite3_changes64(db_);
  }

  std::vector<std::string> sampleFirstColumn(const std::string& sql, const std::vector<Value>& params,
                                             int64_t stride) override {
    sqlite3_stmt* st = prepare(sql, params);
    std::vector<std::string> out;
    int64_t row = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      if (row++ % stride == 0) {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.emplace_back(p ? p : "");
      }
    }
    finish(st, rc, sql);
    return out;
  }

  int64_t insert(const std::string& sql, const std::vector<Value>& params, const std::string&) override {
    execute(sql, params);
    return sqlite3_last_insert_rowid(db_);
  }

  // Writers of this process take turns on a mutex before SQLite's own lock: a waiting writer
  // wakes the moment the lock is free, where SQLite's busy handler sleeps in steps of up to
  // 100 ms (a tail of hundreds of milliseconds under many tills). Other processes still meet
  // the busy timeout.
  void begin() override {
    if (grouped_) return beginInGroup();
    beginImmediate();
  }
  void commit() override {
    if (grouped_) {
      exec("RELEASE jx_request");
      inRequest_ = false;
      return;
    }
    exec("COMMIT");
    releaseWriters();
  }
  void rollback() noexcept override {
    if (grouped_) {
      // Only the request's own savepoint: the group's earlier requests stay.
      if (inRequest_ && !sqlite3_get_autocommit(db_)) quietly("ROLLBACK TO jx_request; RELEASE jx_request");
      inRequest_ = false;
      return;
    }
    if (!sqlite3_get_autocommit(db_)) quietly("ROLLBACK");
    releaseWriters();
  }

  bool openGroup() override {
    rollback();
    if (!groupTuned_) {
      // A request's savepoint journals the pages it changes; on a temporary file that is a
      // write call per page, in memory it is a copy.
      exec("PRAGMA temp_store=MEMORY");
      groupTuned_ = true;
    }
    grouped_ = true;
    groupBegun_ = inRequest_ = false;
    return true;
  }
  bool groupLost() const override { return groupBegun_ && sqlite3_get_autocommit(db_); }
  void commitGroup() override {
    grouped_ = inRequest_ = false;
    if (!groupBegun_) return;
    groupBegun_ = false;
    if (sqlite3_get_autocommit(db_)) {
      releaseWriters();
      throw DbError(DbError::Kind::Busy, "SQLite: the write group's transaction was rolled back");
    }
    try {
      exec("COMMIT");
    } catch (...) {
      quietly("ROLLBACK");
      releaseWriters();
      throw;
    }
    releaseWriters();
  }
  void rollbackGroup() noexcept override {
    grouped_ = inRequest_ = groupBegun_ = false;
    if (!sqlite3_get_autocommit(db_)) quietly("ROLLBACK");
    releaseWriters();
  }

  // A current version is read and nothing else happens. An upgrade is one write transaction,
  // which already shuts out every other writer; another server's long write is waited for.
  void createSchema(const schema::Catalog& catalog) override {
    if (storedSchemaVersion(*this) == schema::kSchemaVersion) return;
    retryUpgrade([&] {
      begin();
      try {
        const SchemaUpgrade first = schemaUpgrade(catalog, sql::Dialect::SQLite, 0);
        for (const auto& statement : first.tables) exec(statement);
        int stored = storedSchemaVersion(*this);  // another server may have upgraded meanwhile
        if (stored < schema::kSchemaVersion) {
          for (const auto& change : schemaUpgrade(catalog, sql::Dialect::SQLite, stored).changes)
            if (!columnPresent(*this, change)) exec(change.sql);
          for (const auto& statement : search::sqliteSearchSchema(catalog)) exec(statement);
        }
        commit();
      } catch (...) {
        rollback();
        throw;
      }
    });
  }

  void cancel() noexcept override {
    cancelled_.store(true);
    sqlite3_interrupt(db_);
  }

 private:
  void beginImmediate() {
    if (!writers_->try_lock_for(std::chrono::milliseconds(kBusyTimeoutMs)))
      throw DbError(DbError::Kind::Busy, "SQLite: another write held the database past the wait");
    holdsWriters_ = true;
    try {
      exec("BEGIN IMMEDIATE");
    } catch (...) {
      releaseWriters();
      throw;
    }
  }

  // The group's transaction is begun by its first request that writes; requests that only
  // read never take the write lock.
  void beginInGroup() {
    if (inRequest_) throw DbError(DbError::Kind::InvalidArgument, "SQLite: a transaction is already open");
    if (!groupBegun_) {
      beginImmediate();
      groupBegun_ = true;
    } else if (sqlite3_get_autocommit(db_)) {
      throw DbError(DbError::Kind::Busy, "SQLite: the write group's transaction was rolled back");
    }
    exec("SAVEPOINT jx_request");
    inRequest_ = true;
  }

  // Often called right after a timeout or cancel: the handler would stop the statement too.
  void quietly(const char* sql) noexcept {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db_, kProgressSteps, &SqliteBackend::onProgress, this);
  }

  void releaseWriters() noexcept {
    if (holdsWriters_) writers_->unlock();
    holdsWriters_ = false;
  }

  // Called every kProgressSteps VM instructions; nonzero interrupts the statement.
  static int onProgress(void* self) {
    auto* b = static_cast<SqliteBackend*>(self);
    if (b->cancelled_.load(std::memory_order_relaxed)) return 1;
    if (b->timeoutMs_ > 0 && std::chrono::steady_clock::now() >= b->deadline_) {
      b->timedOut_ = true;
      return 1;
    }
    return 0;
  }

  // Every statement gets the whole time limit; throws when cancel() came first.
  void startStatement() {
    if (cancelled_.load()) throw DbError(DbError::Kind::Cancelled, "SQLite: the request was cancelled");
    timedOut_ = false;
    if (timeoutMs_ > 0) deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  }

  // Errors of a statement: an interrupt is ours (cancel or time limit), the rest as fail() maps them.
  [[noreturn]] void failStatement(int rc, const std::string& what) {
    if ((rc & 0xFF) == SQLITE_INTERRUPT) {
      if (cancelled_.load()) throw DbError(DbError::Kind::Cancelled, "SQLite " + what + ": the request was cancelled");
      if (timedOut_)
        throw DbError(DbError::Kind::Timeout, "SQLite " + what + ": the statement ran past its time limit of " +
                                                  std::to_string(timeoutMs_) + " ms");
    }
    fail(db_, rc, what);
  }

  void exec(const std::string& sql) {
    startStatement();
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      int primary = rc & 0xFF;
      if (primary == SQLITE_INTERRUPT) failStatement(rc, "\"" + sql.substr(0, 80) + "\"");
      throw DbError(primary == SQLITE_BUSY ? DbError::Kind::Busy : DbError::Kind::IOError,
                    "SQLite \"" + sql.substr(0, 80) + "\": " + msg);
    }
  }

  sqlite3_stmt* prepare(const std::string& statement, const std::vector<Value>& params) {
    refuseNulInText(params);
    startStatement();
    // The text tables are part of the schema, so only the bound text and, for the character
    // index, how common its characters are decide.
    const std::string& sql = search::route(statement, params, routing_, routed_);
    sqlite3_stmt* st = nullptr;
    if (auto it = cache_.find(sql); it != cache_.end()) {
      st = it->second;
    } else {
      const char* tail = nullptr;
      int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &st, &tail);
      if (rc != SQLITE_OK) failStatement(rc, "prepare");
      if (!st) throw DbError(DbError::Kind::InvalidArgument, "empty statement");
      for (; tail && *tail; ++tail) {
        if (!isspace(static_cast<unsigned char>(*tail))) {
          sqlite3_finalize(st);
          throw DbError(DbError::Kind::InvalidArgument, "more than one statement");
        }
      }
      if (cache_.size() >= kStatementCache) {
        for (auto& [s, old] : cache_) sqlite3_finalize(old);
        cache_.clear();
      }
      cache_.emplace(sql, st);
    }
    if (sqlite3_bind_parameter_count(st) != static_cast<int>(params.size()))
      throw DbError(DbError::Kind::InvalidArgument,
                    "statement expects " + std::to_string(sqlite3_bind_parameter_count(st)) +
                        " parameters, got " + std::to_string(params.size()));
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      int rc = SQLITE_OK;
      int slot = static_cast<int>(i + 1);
      switch (v.kind) {
        case Value::Kind::Null: rc = sqlite3_bind_null(st, slot); break;
        case Value::Kind::Text:
          rc = sqlite3_bind_text64(st, slot, v.data.data(), v.data.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        case Value::Kind::Blob:
          rc = sqlite3_bind_blob64(st, slot, v.data.data(), v.data.size(), SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) failStatement(rc, "bind");
    }
    return st;
  }

  void finish(sqlite3_stmt* st, int rc, const std::string& sql) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE) failStatement(rc, "step");
  }

  // Rows holding `gram` (a character or a trigram) by its index's vocabulary, asked once a
  // minute at most; for no gram, the rows the index holds (its largest key: a few deleted rows
  // make it more, which only keeps the index in use).
  int64_t rowsWithGram(const std::string& index, const std::string& gram) {
    auto now = std::chrono::steady_clock::now();
    auto& grams = gramRows_[index];
    if (grams.size() >= 10000 && !grams.count(gram)) grams.clear();  // every text typed adds its grams
    auto& known = grams[gram];
    if (known.second != std::chrono::steady_clock::time_point{} && now - known.second < std::chrono::minutes(1))
      return known.first;
    sqlite3_stmt* st = nullptr;
    int64_t rows = 0;
    const std::string sql = gram.empty() ? "SELECT max(rowid) FROM " + index
                                         : "SELECT doc FROM " + index + "_vocab WHERE term = ?1";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      if (!gram.empty()) sqlite3_bind_text(st, 1, gram.data(), static_cast<int>(gram.size()), SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) rows = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    known = {rows, now};
    return rows;
  }

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;  // prepared once, reused per text
  std::string routed_;  // a statement with a prefilter cut out (text_search.h)
  std::unordered_map<std::string, std::unordered_map<std::string, std::pair<int64_t, std::chrono::steady_clock::time_point>>>
      gramRows_;  // index → gram → rows holding it, when asked
  const search::Routing routing_{{}, [this](const std::string& index, const std::set<std::string>& grams, int64_t share) {
                                   const double indexRows = static_cast<double>(rowsWithGram(index, {}));
                                   if (index.size() > 6 && index.compare(index.size() - 6, 6, "_chars") == 0) {
                                     std::vector<double> rows;
                                     double scopeRows = -1;  // none asked
                                     for (const auto& g : grams) {
                                       const double r = static_cast<double>(rowsWithGram(index, g));
                                       if (search::isScopeToken(g)) scopeRows = r;
                                       else rows.push_back(r);
                                     }
                                     if (scopeRows < 0)
                                       return search::commonTogether(rows, indexRows, share, search::kCommonCharacterRows);
                                     if (scopeRows == 0) return false;  // a scope without rows: found empty at once
                                     return !search::scopePays(rows, indexRows, scopeRows) ||
                                            search::commonTogether(rows, indexRows, share, search::kCommonCharacterRows,
                                                                   scopeRows);
                                   }
                                   for (const auto& g : grams)
                                     if (!search::commonGram(static_cast<double>(rowsWithGram(index, g)), indexRows, share))
                                       return false;
                                   return !grams.empty();
                                 },
                                 true, [this](const std::string& index, const std::string& gram) {
                                   return static_cast<double>(rowsWithGram(index, gram));
                                 }};
  std::atomic<bool> cancelled_{false};                     // set by cancel(), from any thread
  const int timeoutMs_;                                    // per statement; 0: none
  std::chrono::steady_clock::time_point deadline_;         // of the running statement
  bool timedOut_ = false;                                  // the progress handler hit deadline_
  std::shared_ptr<std::timed_mutex> writers_;             // this process's writers take turns
  std::shared_ptr<Checkpointer> checkpointer_;            // shared by the factory's connections
  bool holdsWriters_ = false;                             // between begin() and commit()/rollback()
  bool grouped_ = false;                                  // between openGroup() and its end
  bool groupBegun_ = false;                               // the group's transaction was begun
  bool inRequest_ = false;                                // a request's savepoint is open
  bool groupTuned_ = false;                               // the group's pragmas are set
};

class SqliteFactory final : public BackendFactory {
 public:
  SqliteFactory(std::string path, const BackendOptions& options)
      : path_(std::move(path)),
        options_(options),
        writers_(std::make_shared<std::timed_mutex>()),
        checkpointer_(std::make_shared<Checkpointer>(path_)) {
    // Memory statistics put one process-wide mutex on every SQLite allocation, which every
    // connection's statements take thousands of times a second; nothing here reads them.
    // Only possible before SQLite's first use in the process: later it is refused, harmlessly.
    static std::once_flag tuned;
    std::call_once(tuned, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // The file is made only in a folder that exists: a mistyped path or a data disk not mounted
    // must not start the server on a new, empty database that then offers the first-run set-up.
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error))
      throw DbError(DbError::Kind::NotFound,
                    "the folder \"" + folder.string() + "\" of the SQLite database \"" + path_ + "\" " +
                        (std::filesystem::exists(folder, error) ? "is no folder" : "does not exist") +
                        "; create it, or name the database's right path");
  }
  std::unique_ptr<Backend> connect() override {
    return std::make_unique<SqliteBackend>(path_, options_, writers_, checkpointer_);
  }
  std::string describe() const override { return "SQLite " + path_; }

 private:
  std::string path_;
  BackendOptions options_;
  std::shared_ptr<std::timed_mutex> writers_;  // shared by this factory's connections
  std::shared_ptr<Checkpointer> checkpointer_;
};

}  // namespace

std::unique_ptr<BackendFactory> makeSqliteFactory(const std::string& path, const BackendOptions& options) {
  return std::make_unique<SqliteFactory>(path, options);
}

}  // namespace jx::server
