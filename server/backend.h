// One small interface over the two databases. A Backend is one connection: it is used by one
// thread at a time (the pool hands it out), prepares statements once and reuses them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/value.h"
#include "server/dialect.h"

namespace jx::schema { class Catalog; }

namespace jx::server {

// Errors are values with named kinds; the HTTP layer maps each kind to a status.
class DbError : public std::runtime_error {
 public:
  // Timeout: the statement ran past its time limit; Cancelled: cancel() stopped it.
  enum class Kind { Busy, Constraint, Conflict, InvalidArgument, NotFound, IOError, Timeout, Cancelled };
  // `unsent`: the statement never reached the engine (its connection was found lost first),
  // so the request may run again on another connection without applying anything twice.
  DbError(Kind kind, const std::string& message, bool unsent = false)
      : std::runtime_error(message), kind_(kind), unsent_(unsent) {}
  Kind kind() const { return kind_; }
  bool unsent() const { return unsent_; }

 private:
  Kind kind_;
  bool unsent_;
};

// The failure of one step of a batch: its index travels in the error body ("step"), so the
// client can tell which of the steps it built refused.
class BatchStepError : public DbError {
 public:
  BatchStepError(Kind kind, size_t step, const std::string& message) : DbError(kind, message), step_(step) {}
  size_t step() const { return step_; }

 private:
  size_t step_;
};

struct ResultSet {
  std::vector<std::string> columns;  // labels in the schema's spelling
  std::vector<std::vector<Value>> rows;
};

// A statement of several sent together (Backend::runAll).
struct Statement {
  std::string sql;  // backend SQL from the rewriter
  std::vector<Value> params;
  bool returnsRows = false;  // its rows are wanted (a RETURNING clause), not only their count
};
struct StatementResult {
  int64_t rowsAffected = 0;  // for a statement that returns rows, the rows returned
  ResultSet rows;
};

// One cell of a row handed over as it is read; `data` lives only during the call.
struct CellView {
  Value::Kind kind;
  std::string_view data;
};

// Takes a result a row at a time (Backend::queryEach). It may throw; the statement is then
// left as if it had finished.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void columns(const std::vector<std::string>& labels) = 0;  // once, before any row
  virtual void row(const std::vector<CellView>& cells) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual sql::Dialect dialect() const = 0;

  // SQL the two databases spell differently, for code that writes backend SQL itself (the
  // providers' apply, the server methods; the DDL reads the column types of the description). Each reads this database's entry of the
  // dialect description (server/dialect.h; sqlite/ and postgres/ hold the entries), never a
  // test of which database this is.

  // The description itself, for the rewriter and for differences not listed below.
  const sql::DialectRules& rules() const { return sql::rulesOf(dialect()); }
  // Parameter slot `slot` (counted from 1): "?1" on SQLite, "$1" on PostgreSQL.
  std::string placeholder(size_t slot) const;
  // A slot whose text is compared with an integer column (an identity): PostgreSQL compares
  // only like types, so the text is cast; SQLite converts by the column's affinity.
  std::string integerPlaceholder(size_t slot) const;
  // `lhs` equals `rhs` where NULL equals NULL (a plain '=' is never true for NULL).
  std::string nullSafeEqual(const std::string& lhs, const std::string& rhs) const;
  // `text` matches the LIKE `pattern` ignoring case, with '\' escaping '%', '_' and itself in
  // the pattern (likePattern() writes such a pattern from literal text).
  std::string likeEscaped(const std::string& text, const std::string& pattern) const;
  // Inside a write transaction: waits until no other connection runs the set-up step `key`,
  // and holds it until commit or rollback. On SQLite the write transaction already does.
  void lockSetUpStep(int64_t key);

  // `sql` is backend SQL from the rewriter; params fill its slots in order.
  virtual ResultSet query(const std::string& sql, const std::vector<Value>& params) = 0;
  // The same rows handed to `sink` as they are read, never all kept: an open of thousands of
  // rows is written into its answer as it goes. By default query()'s rows, handed over after.
  virtual void queryEach(const std::string& sql, const std::vector<Value>& params, RowSink& sink);
  virtual int64_t execute(const std::string& sql, const std::vector<Value>& params) = 0;
  // Runs `statements` in order, as one by one, inside the write transaction this connection is
  // in, for a caller that needs no result before the last statement is sent: the engine may
  // get them at once. `done` gets the result of each statement that ran; the first that fails
  // throws its error, and the statements after it do not run.
  virtual void runAll(const std::vector<Statement>& statements, std::vector<StatementResult>& done);
  // The first column of every `stride`-th row (rows 0, stride, 2*stride, ...), reading the
  // rows in between without materialising them: the page marks of long lists.
  virtual std::vector<std::string> sampleFirstColumn(const std::string& sql, const std::vector<Value>& params,
                                                     int64_t stride) = 0;
  // Runs an INSERT and answers the new identity.
  virtual int64_t insert(const std::string& sql, const std::vector<Value>& params,
                         const std::string& identity) = 0;

  // True inside inTransaction: a nested one joins instead of beginning.
  bool inWriteTransaction() const { return transactionDepth_ > 0; }
  virtual void begin() = 0;  // a write transaction (SQLite: BEGIN IMMEDIATE)
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;

  // A write whose result nothing needs before the commit and that may run twice with the same
  // effect (an UPDATE to given values): PostgreSQL's write groups send it with the group's COMMIT
  // instead of in a round trip of its own; a rollback to a savepoint taken before it drops it, as
  // the rollback would have undone it. Elsewhere it runs now. Its error fails the commit.
  virtual void executeAtCommit(const std::string& sql, const std::vector<Value>& params) { execute(sql, params); }
  // Sends what executeAtCommit() holds, for a statement that must see those writes.
  virtual void flushAtCommit() {}

  // Write groups (server/write_groups.h): between openGroup() and commitGroup() or
  // rollbackGroup(), begin()/commit()/rollback() are a savepoint inside one transaction of the
  // engine, begun at the first begin(). An engine without them answers false.
  virtual bool openGroup() { return false; }
  virtual bool groupLost() const { return false; }  // the engine dropped the group's transaction
  virtual void commitGroup() {}
  virtual void rollbackGroup() noexcept {}
  // A group's statements wait at most `ms` for a row another group holds (0: the connection's
  // own limit), taking effect at the next openGroup(). An engine that runs one writer ignores it.
  virtual void setGroupLockWait(int ms) { (void)ms; }
  // How many lock waits this connection has given up so far (the limit above or the engine's).
  virtual uint64_t lockWaitsGivenUp() const { return 0; }

  // Creates every table and index that is missing and records the schema version.
  virtual void createSchema(const schema::Catalog& catalog) = 0;

  // Stops the statement running now, from any thread (the client went away). The connection
  // is spent afterwards: every later statement throws DbError(Cancelled), so the pool drops
  // it. The backend must outlive the call.
  virtual void cancel() noexcept = 0;

 private:
  template <typename Fn>
  friend auto inTransaction(Backend& db, Fn&& fn);
  int transactionDepth_ = 0;  // inTransaction calls running on this connection, outermost first
};

// A sink that keeps every row: query() on top of queryEach().
class ResultCollector final : public RowSink {
 public:
  void columns(const std::vector<std::string>& labels) override { result_.columns = labels; }
  void row(const std::vector<CellView>& cells) override;
  ResultSet take() { return std::move(result_); }

 private:
  ResultSet result_;
};

// Makes connections for the pool; one factory per configured database.
class BackendFactory {
 public:
  virtual ~BackendFactory() = default;
  virtual std::unique_ptr<Backend> connect() = 0;
  virtual std::string describe() const = 0;  // for logs; never includes a password
};

struct BackendOptions {
  // A statement running longer fails with DbError(Timeout); 0 means no limit.
  int statementTimeoutMs = 30000;
};

// "postgres:<libpq conninfo>" or "postgresql://..." → PostgreSQL; anything else is a SQLite file.
std::unique_ptr<BackendFactory> makeBackendFactory(const std::string& database, const BackendOptions& options = {});

// Throws DbError(InvalidArgument) when a text parameter holds a NUL character: PostgreSQL
// would cut the text there and SQLite keep it, so both refuse it alike.
void refuseNulInText(const std::vector<Value>& params);

// `text` as a LIKE pattern that matches exactly it: '%', '_' and '\\' escaped with '\\'.
std::string likePattern(std::string_view text);

// Runs `fn` inside a write transaction; rolls back and rethrows on any exception. Nested in
// another inTransaction on the same connection, `fn` joins the outer transaction, which alone
// commits or rolls back: a server method keeps its own transaction when a caller wraps it
// (the request log does).
template <typename Fn>
auto inTransaction(Backend& db, Fn&& fn) {
  if (db.transactionDepth_ > 0) {
    ++db.transactionDepth_;
    struct Leave {
      Backend& db;
      ~Leave() { --db.transactionDepth_; }
    } leave{db};
    return fn();
  }
  struct Depth {
    Backend& db;
    Depth(Backend& d) : db(d) { db.transactionDepth_ = 1; }
    ~Depth() { db.transactionDepth_ = 0; }
  };
  db.begin();
  Depth depth(db);
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      db.commit();
    } else {
      auto result = fn();
      db.commit();
      return result;
    }
  } catch (...) {
    db.rollback();
    throw;
  }
}

}  // namespace jx::server
