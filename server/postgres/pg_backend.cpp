#include "server/postgres/pg_backend.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/ddl.h"
#include "server/postgres/pg_search.h"
#include "server/schema.h"
#include "server/text_search.h"

namespace jx::server {
namespace {

constexpr Oid kByteaOid = 17;
constexpr size_t kMaxPrepared = 512;
// How long a statement waits for a row another transaction holds, unless a write group's
// statements beside others wait less (setGroupLockWait()).
constexpr const char* kLockWait = "'10s'";

DbError::Kind kindOf(const PGresult* res, bool cancelled) {
  const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  if (!state) return DbError::Kind::IOError;
  std::string s(state);
  // query_canceled: our cancel() or the statement time limit.
  if (s == "57014") return cancelled ? DbError::Kind::Cancelled : DbError::Kind::Timeout;
  if (s == "40001" || s == "40P01" || s == "55P03") return DbError::Kind::Busy;
  if (s.rfind("23", 0) == 0) return DbError::Kind::Constraint;
  // 42: syntax, unknown names and access; 3F: an unknown schema ("cou.t(*)" names one); 22:
  // data; 54: the statement past a limit of the engine (stack depth, too many columns or
  // arguments): each is the request's fault, answered as SQLite answers bad SQL.
  if (s.rfind("42", 0) == 0 || s.rfind("3F", 0) == 0 || s.rfind("22", 0) == 0 || s.rfind("54", 0) == 0)
    return DbError::Kind::InvalidArgument;
  return DbError::Kind::IOError;
}

struct Result {
  PGresult* r;
  explicit Result(PGresult* res) : r(res) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
};

std::string unescapeBytea(const char* text) {
  size_t len = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &len);
  if (!raw) throw DbError(DbError::Kind::IOError, "PostgreSQL: cannot decode bytea value");
  std::string out(reinterpret_cast<char*>(raw), len);
  PQfreemem(raw);
  return out;
}

// The elements of an array's text form ({a,"b c","\""}).
std::vector<std::string> arrayElements(const std::string& text) {
  std::vector<std::string> out;
  size_t i = text.find('{');
  if (i == std::string::npos) return out;
  for (++i; i < text.size() && text[i] != '}';) {
    std::string e;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        e += text[i];
      }
      ++i;
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '}') e += text[i++];
    }
    out.push_back(std::move(e));
    if (i < text.size() && text[i] == ',') ++i;
  }
  return out;
}

// The numbers of a text like "0.25 0.5", as array_to_string writes an array of them.
std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::stringstream in(text);
  for (double d = 0; in >> d;) out.push_back(d);
  return out;
}

class PgBackend final : public Backend {
 public:
  PgBackend(const std::string& conninfo, const BackendOptions& options) : options_(options) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(conn_);
      PQfinish(conn_);
      conn_ = nullptr;
      throw DbError(DbError::Kind::IOError, msg);
    }
    try {
      configureSession();
    } catch (...) {
      PQfinish(conn_);
      throw;
    }
  }
  ~PgBackend() override {
    if (cancelHandle_) PQfreeCancel(cancelHandle_);
    PQfinish(conn_);
  }

  sql::Dialect dialect() const override { return sql::Dialect::Postgres; }

  ResultSet query(const std::string& sql, const std::vector<Value>& params) override {
    ResultCollector rows;
    queryEach(sql, params, rows);
    return rows.take();
  }

  void queryEach(const std::string& sql, const std::vector<Value>& params, RowSink& sink) override {
    Result res(statement([&] { return run(sql, params); }));
    rowsOf(res.r, sink);
  }

  void rowsOf(PGresult* res, RowSink& sink) {
    const auto& catalog = schema::Catalog::instance();
    int nf = PQnfields(res), nt = PQntuples(res);
    std::vector<std::string> labels;
    std::vector<bool> bytea(nf);
    for (int i = 0; i < nf; ++i) {
      labels.push_back(catalog.canonicalName(PQfname(res, i)));
      bytea[i] = PQftype(res, i) == kByteaOid;
    }
    sink.columns(labels);
    std::vector<CellView> cells(nf);
    std::vector<std::string> bytes(nf);  // unescaped bytea, alive for the row's call
    for (int r = 0; r < nt; ++r) {
      for (int i = 0; i < nf; ++i) {
        if (PQgetisnull(res, r, i)) {
          cells[i] = {Value::Kind::Null, {}};
        } else if (bytea[i]) {
          bytes[i] = unescapeBytea(PQgetvalue(res, r, i));
          cells[i] = {Value::Kind::Blob, bytes[i]};
        } else {
          cells[i] = {Value::Kind::Text, {PQgetvalue(res, r, i), static_cast<size_t>(PQgetlength(res, r, i))}};
        }
      }
      sink.row(cells);
    }
  }

  int64_t execute(const std::string& sql, const std::vector<Value>& params) override {
    Result res(statement([&] { return run(sql, params); }));
    return rowsAffected(res.r);
  }

  static int64_t rowsAffected(PGresult* res) {
    const char* n = PQcmdTuples(res);
    return n && *n ? std::stoll(n) : 0;
  }

  // One pipeline for the statements, one round trip instead of one each: a till's batch of
  // updates waits for the engine once. Only inside a request's transaction (outside one, a
  // pipeline's statements would make a transaction of their own); a search statement is
  // routed by queries of its own, so a run holding one goes one by one.
  void runAll(const std::vector<Statement>& statements, std::vector<StatementResult>& done) override {
    bool pipelined = statements.size() > 1 && inTransaction_ && (!grouped_ || inRequest_);
    for (const auto& s : statements) pipelined = pipelined && !search::hasMarkers(s.sql);
    if (!pipelined) return Backend::runAll(statements, done);
    std::vector<PGresult*> results = pipelineOf(statements);
    std::vector<std::unique_ptr<Result>> owned;
    for (PGresult* r : results) owned.push_back(std::make_unique<Result>(r));
    for (size_t i = 0; i < results.size(); ++i) {
      throwIfFailed(results[i]);
      StatementResult r;
      if (statements[i].returnsRows) {
        ResultCollector rows;
        rowsOf(results[i], rows);
        r.rows = rows.take();
        r.rowsAffected = static_cast<int64_t>(r.rows.rows.size());
      } else {
        r.rowsAffected = rowsAffected(results[i]);
      }
      done.push_back(std::move(r));
    }
  }

  // The pending statements, `statements` (each text prepared once per connection, in the same
  // pipeline) and then `tail` (a text without parameters) when given, in one pipeline:
  // pipeline()'s results.
  std::vector<PGresult*> pipelineOf(const std::vector<Statement>& statements, const std::string* tail = nullptr) {
    for (const auto& s : statements) refuseNulInText(s.params);
    checkNotCancelled();
    ensureConnected();
    if (prepared_.size() + statements.size() > kMaxPrepared) {
      exec("DEALLOCATE ALL");
      prepared_.clear();
    }
    std::vector<Outgoing> out(statements.size());
    std::vector<std::vector<const char*>> values(statements.size());
    std::vector<std::vector<int>> lengths(statements.size()), formats(statements.size());
    std::unordered_map<std::string, std::string> preparing;  // a text twice in the run is prepared once
    for (size_t i = 0; i < statements.size(); ++i) {
      const Statement& s = statements[i];
      Outgoing& o = out[i];
      if (auto it = prepared_.find(s.sql); it != prepared_.end()) {
        o.name = it->second;
      } else if (auto p = preparing.find(s.sql); p != preparing.end()) {
        o.name = p->second;
      } else {
        o.name = "s" + std::to_string(++statementCounter_);
        o.prepare = &s.sql;
        preparing.emplace(s.sql, o.name);
      }
      bindText(s.params, values[i], lengths[i], formats[i]);
      o.n = static_cast<int>(s.params.size());
      o.values = values[i].data();
      o.lengths = lengths[i].data();
      o.formats = formats[i].data();
    }
    if (tail) out.push_back(Outgoing{"", tail});
    return pipeline(out);
  }

  // In a write group the statement waits for the group's COMMIT; a rollback of the request's
  // savepoint drops what the request left waiting. A group that sent nothing yet has no COMMIT
  // to come, so it runs now.
  void executeAtCommit(const std::string& sql, const std::vector<Value>& params) override {
    if (!grouped_ || !inRequest_ || beginUnsent()) return Backend::executeAtCommit(sql, params);
    atCommit_.push_back(Statement{sql, params});
  }
  // Sent now inside the running request's savepoint, which may still be rolled back, so they
  // are kept and sent again with the COMMIT.
  void flushAtCommit() override {
    if (!atCommit_.empty()) sendAll(atCommit_);
  }
  // pipelineOf() for statements whose results are not wanted: throws the first failure.
  void sendAll(const std::vector<Statement>& statements, const std::string* tail = nullptr) {
    std::vector<PGresult*> results = pipelineOf(statements, tail);
    std::vector<std::unique_ptr<Result>> owned;
    for (PGresult* r : results) owned.push_back(std::make_unique<Result>(r));
    for (PGresult* r : results) throwIfFailed(r);
  }

  std::vector<std::string> sampleFirstColumn(const std::string& sql, const std::vector<Value>& params,
                                             int64_t stride) override {
    Result res(statement([&] { return run(sql, params); }));
    std::vector<std::string> out;
    int nt = PQntuples(res.r);
    for (int r = 0; r < nt; r += static_cast<int>(stride)) out.emplace_back(PQgetvalue(res.r, r, 0));
    return out;
  }

  int64_t insert(const std::string& sql, const std::vector<Value>& params,
                 const std::string& identity) override {
    Result res(statement([&] { return run(sql + " RETURNING " + identity, params); }));
    if (PQntuples(res.r) != 1) throw DbError(DbError::Kind::IOError, "PostgreSQL: insert returned no key");
    return std::stoll(PQgetvalue(res.r, 0, 0));
  }

  // BEGIN travels with the transaction's first statement: a posting's round trips are one
  // fewer, and a transaction that never ran a statement costs none.
  void begin() override {
    if (grouped_) return beginInGroup();
    ensureConnected();
    inTransaction_ = true;
    transactionSession_ = PQbackendPID(conn_);
    pending_ = {kBegin};
  }
  void commit() override {
    if (grouped_) {
      // The savepoint's release waits for the next statement (or the group's COMMIT, which
      // releases it anyway): a request's end costs no round trip.
      inRequest_ = false;
      if (!dropUnsent(kRequestSavepoint)) pending_.push_back(kRequestRelease);
      return;
    }
    if (!pending_.empty()) {  // nothing ran
      inTransaction_ = false;
      pending_.clear();
      return;
    }
    try {
      commitNow({});
    } catch (...) {
      inTransaction_ = false;
      throw;
    }
    inTransaction_ = false;
  }
  void rollback() noexcept override {
    if (grouped_) {
      // Only the request's own savepoint: the group's earlier requests stay.
      if (!std::exchange(inRequest_, false)) return;
      atCommit_.resize(std::min(atCommit_.size(), atCommitMark_));
      if (dropUnsent(kRequestSavepoint)) return;
      quietly("ROLLBACK TO SAVEPOINT jx_request; RELEASE SAVEPOINT jx_request");
      return;
    }
    inTransaction_ = false;
    pending_.clear();
    quietly("ROLLBACK");
  }

  // Write groups: one transaction, each request a savepoint in it (server/write_groups.h). An
  // error inside a savepoint leaves the transaction usable once rolled back to it, so a
  // statement a request runs outside a transaction of its own gets a savepoint too.
  bool openGroup() override {
    rollback();
    grouped_ = true;
    groupBegun_ = inRequest_ = false;
    pending_.clear();
    atCommit_.clear();
    atCommitMark_ = 0;
    return true;
  }
  bool groupLost() const override {
    return groupBegun_ && !beginUnsent() && (sessionLost() || PQtransactionStatus(conn_) != PQTRANS_INTRANS);
  }
  // The transaction stays this connection's until its COMMIT has answered: a connection found
  // lost on the way is never replaced inside it (a new session would run the statements left
  // for the commit and the COMMIT outside any transaction, and answer them as done).
  void commitGroup() override {
    grouped_ = inRequest_ = false;
    bool ran = std::exchange(groupBegun_, false) && !beginUnsent();
    pending_.clear();  // releases only: COMMIT releases every savepoint
    std::vector<Statement> atCommit = std::move(atCommit_);
    atCommit_.clear();
    atCommitMark_ = 0;
    if (!ran) {
      inTransaction_ = false;
      return;
    }
    // The statements sent with the COMMIT write the group's own rows and wait in no cycle: what
    // they wait for (a relation's extension another connection holds while the disk is slow)
    // is waited for as by a group alone, not given up after the group's short wait, which
    // would fail every request of the group.
    if (std::exchange(groupWaitLimited_, false) && !atCommit.empty())
      pending_.push_back(std::string("SET LOCAL lock_timeout = ") + kLockWait);
    try {
      if (sessionLost()) throw lostInTransaction();
      if (PQtransactionStatus(conn_) != PQTRANS_INTRANS)
        throw DbError(DbError::Kind::Busy, "PostgreSQL: the write group's transaction was rolled back");
      commitNow(atCommit);
    } catch (...) {
      quietly("ROLLBACK");
      inTransaction_ = false;
      throw;
    }
    inTransaction_ = false;
  }
  void setGroupLockWait(int ms) override { groupLockWaitMs_ = std::max(0, ms); }
  uint64_t lockWaitsGivenUp() const override { return lockWaitsGivenUp_; }
  void rollbackGroup() noexcept override {
    grouped_ = inRequest_ = groupBegun_ = false;
    pending_.clear();
    atCommit_.clear();
    atCommitMark_ = 0;
    quietly("ROLLBACK");
    inTransaction_ = false;
  }

  // A start beside running servers: the version is read, and when it is current nothing else
  // happens (no lock, no statement a posting could wait for). An upgrade runs under the set-up
  // lock (servers starting together take turns) and holds every table for its span, taken at
  // once with a short wait: while it waits it holds them only for a moment, so it is never the
  // one a peer's posting waits for when the engine looks for a deadlock. Not getting them, it
  // lets go and tries again.
  void createSchema(const schema::Catalog& catalog) override {
    int stored = storedSchemaVersion(*this);
    if (stored == schema::kSchemaVersion && !searchIndexesMissing(catalog)) return;
    retryUpgrade([&] {
      begin();
      try {
        upgrade(catalog);
        commit();
      } catch (...) {
        rollback();
        throw;
      }
    });
  }

  void upgrade(const schema::Catalog& catalog) {
    // Another server's upgrade is waited for however long it takes, whatever the requests'
    // time limits; the tables of this version are made before anything reads them.
    exec("SET LOCAL statement_timeout = 0; SET LOCAL lock_timeout = 0");
    exec("SELECT pg_advisory_xact_lock(19801)");
    const SchemaUpgrade first = schemaUpgrade(catalog, sql::Dialect::Postgres, 0);
    for (const auto& statement : first.tables) exec(statement);  // touches no table that exists
    int stored = storedSchemaVersion(*this);
    if (stored == schema::kSchemaVersion && !searchIndexesMissing(catalog)) return;  // another server did it
    std::string trgm = extensionSchema("pg_trgm", "text searches over products and members scan their rows");
    const bool btreeGin = !extensionSchema("btree_gin", "searches of one or two characters read every company's holders")
                               .empty();
    std::vector<SchemaChange> changes = schemaUpgrade(catalog, sql::Dialect::Postgres, stored).changes;
    for (auto& statement : search::postgresSearchSchema(catalog, trgm, btreeGin))
      changes.push_back(schemaChange(std::move(statement), search::countedTables(catalog)));
    // Only what changes anything is run, and only the tables it touches are held: an index
    // statement over an index that is there (or gone) would wait for the table's writers.
    std::set<std::string> indexes;
    for (const auto& row : query("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()", {}).rows)
      indexes.insert(row[0].data);
    std::vector<const SchemaChange*> run;
    std::vector<std::string> tables;
    for (const SchemaChange& c : changes) {
      std::string index = c.index;
      for (auto& ch : index) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      if (c.kind == SchemaChange::Kind::CreateIndex && indexes.count(index)) continue;
      if (c.kind == SchemaChange::Kind::DropIndex && !indexes.count(index)) continue;
      if (columnPresent(*this, c)) continue;
      run.push_back(&c);
      for (const auto& t : c.tables)
        if (std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
    }
    // The tables in the catalogue's order, all in one statement. The engine looks for deadlocks
    // after deadlock_timeout: the tables are had, or given up, well before that.
    std::vector<std::string> ordered;
    for (const auto& t : catalog.tables())
      if (std::find(tables.begin(), tables.end(), t.name) != tables.end()) ordered.push_back(t.name);
    if (!ordered.empty()) {
      auto rs = query("SELECT setting FROM pg_settings WHERE name = 'deadlock_timeout'", {});
      int deadlockMs = rs.rows.empty() ? 1000 : std::max(4, std::stoi(rs.rows[0][0].data));
      std::string list;
      for (const auto& t : ordered) list += (list.empty() ? "" : ", ") + t;
      exec("SET LOCAL lock_timeout = " + std::to_string(deadlockMs / 4) +
           "; SET LOCAL statement_timeout = " + std::to_string(deadlockMs / 2));
      std::string lock = sql::postgresRules().lockTablesForUpgrade;
      exec(lock.replace(lock.find("%1"), 2, list));
      exec("SET LOCAL statement_timeout = 0");  // a build from a large journal takes its time
    }
    for (const SchemaChange* c : run) exec(c->sql);
  }

  // A search index is missing (made before it was, or before its extension): an upgrade
  // makes it. Without pg_trgm only an upgrade of the version tries to create it.
  bool searchIndexesMissing(const schema::Catalog& catalog) {
    const bool trgm = !query("SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm'", {}).rows.empty();
    if (!trgm)
      std::cerr << "jx-server: pg_trgm is not installed in the database; text searches over products and members "
                   "scan their rows\n";
    for (const auto& t : catalog.tables()) {
      if (t.searchColumns.empty()) continue;
      for (const auto& index : {search::indexName(t), search::charsIndexName(t)}) {
        if (!trgm && index == search::indexName(t)) continue;
        auto found = query("SELECT to_regclass($1) IS NOT NULL", {Value::text(index)});
        if (found.rows.empty() || found.rows[0][0].data != "t") return true;
      }
    }
    return false;
  }

  // Where the extension `name` lives, made when missing: pg_trgm and btree_gin are trusted
  // extensions, so the database's owner may create them. Without one (not installed, or no
  // right to create it) the note says once per start what its lack costs (`without`).
  std::string extensionSchema(const std::string& name, const char* without) {
    const std::string find =
        "SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = '" + name +
        "'";
    auto found = query(find, {});
    if (!found.rows.empty()) return found.rows[0][0].data;
    const std::string creates[] = {"CREATE EXTENSION IF NOT EXISTS " + name + " WITH SCHEMA public",
                                   "CREATE EXTENSION IF NOT EXISTS " + name};  // public may not be ours
    std::string why;
    for (const std::string& create : creates) {
      exec("SAVEPOINT jx_extension");
      try {
        exec(create);
        exec("RELEASE SAVEPOINT jx_extension");
        found = query(find, {});
        if (!found.rows.empty()) return found.rows[0][0].data;
      } catch (const DbError& e) {
        exec("ROLLBACK TO SAVEPOINT jx_extension");
        why = e.what();
      }
    }
    std::cerr << "jx-server: " << name << " is not available (" << why << "); " << without << "\n";
    return {};
  }

  void cancel() noexcept override {
    std::lock_guard lock(cancelMutex_);
    cancelled_.store(true);
    char err[256];
    if (cancelHandle_) PQcancel(cancelHandle_, err, sizeof err);  // best effort: the connection is spent anyway
  }

 private:
  static constexpr const char* kBegin = "BEGIN";
  static constexpr const char* kRequestSavepoint = "SAVEPOINT jx_request";
  static constexpr const char* kRequestRelease = "RELEASE SAVEPOINT jx_request";
  static constexpr const char* kStatementSavepoint = "SAVEPOINT jx_statement";
  static constexpr const char* kStatementRelease = "RELEASE SAVEPOINT jx_statement";

  bool beginUnsent() const { return std::find(pending_.begin(), pending_.end(), kBegin) != pending_.end(); }
  // True when `statement` was the last one waiting to be sent, and is dropped.
  bool dropUnsent(const char* statement) {
    if (pending_.empty() || pending_.back() != statement) return false;
    pending_.pop_back();
    return true;
  }

  void beginInGroup() {
    if (inRequest_) throw DbError(DbError::Kind::InvalidArgument, "PostgreSQL: a transaction is already open");
    joinGroup();
    pending_.push_back(kRequestSavepoint);
    inRequest_ = true;
    atCommitMark_ = atCommit_.size();
  }
  // The group's transaction, begun with the first statement any of its requests sends.
  void joinGroup() {
    if (!groupBegun_) {
      ensureConnected();
      transactionSession_ = PQbackendPID(conn_);
      pending_.push_back(kBegin);
      groupWaitLimited_ = groupLockWaitMs_ > 0;
      if (groupWaitLimited_) pending_.push_back("SET LOCAL lock_timeout = '" + std::to_string(groupLockWaitMs_) + "ms'");
      groupBegun_ = true;
      inTransaction_ = true;
    } else if (groupLost()) {
      throw DbError(DbError::Kind::Busy, "PostgreSQL: the write group's transaction was rolled back");
    }
  }

  // Runs `fn` for a statement; inside a group but outside a request, in a savepoint of its own.
  template <typename Fn>
  PGresult* statement(Fn&& fn) {
    if (!grouped_ || inRequest_) return fn();
    joinGroup();
    pending_.push_back(kStatementSavepoint);
    try {
      PGresult* result = fn();
      pending_.push_back(kStatementRelease);
      return result;
    } catch (...) {
      if (!dropUnsent(kStatementSavepoint)) quietly("ROLLBACK TO SAVEPOINT jx_statement; RELEASE SAVEPOINT jx_statement");
      throw;
    }
  }

  void quietly(const char* sql) noexcept {
    if (sessionLost() || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    PQclear(PQexec(conn_, sql));
  }

  // `atCommit` and the COMMIT in one round trip, on the session that ran the transaction's
  // statements. Committed only when the COMMIT itself answers so: one that only warns (no
  // transaction in progress) or answers ROLLBACK committed nothing. Past a failure the engine
  // skips the rest, so the transaction is still open for the caller to roll back.
  void commitNow(const std::vector<Statement>& atCommit) {
    if (sessionLost() || PQbackendPID(conn_) != transactionSession_) throw lostInTransaction();
    static const std::string commitText = "COMMIT";
    noTransactionWarned_ = false;
    std::vector<PGresult*> results = pipelineOf(atCommit, &commitText);
    std::vector<std::unique_ptr<Result>> owned;
    for (PGresult* r : results) owned.push_back(std::make_unique<Result>(r));
    for (PGresult* r : results) throwIfFailed(r);
    if (results.size() != atCommit.size() + 1 || std::string_view(PQcmdStatus(results.back())) != "COMMIT" ||
        noTransactionWarned_ || PQbackendPID(conn_) != transactionSession_)
      throw DbError(DbError::Kind::IOError, "PostgreSQL: the COMMIT did not commit; the outcome is unknown");
  }

  // The connection cannot carry the transaction on: closed, or left in no known state.
  bool sessionLost() const { return broken_ || PQstatus(conn_) != CONNECTION_OK; }
  DbError lostInTransaction() const {
    return DbError(DbError::Kind::IOError, std::string("PostgreSQL connection lost inside a transaction: ") +
                                               (broken_ ? "left in no known state" : PQerrorMessage(conn_)));
  }

  // One round trip, again after a reset: a row locked by another till is waited for, then
  // reported instead of hanging forever; every statement has a time limit; strings are read as
  // the rewriter reads them (a backslash is an ordinary character); notices stay off stderr.
  // Parallel workers cost more to start than they save on a list's count (one company's 200,000
  // members: 50-260 ms with them, 15 ms without); only a far larger scan still gets them.
  void configureSession() {
    PQsetNoticeReceiver(conn_, &PgBackend::receiveNotice, this);
    exec(std::string("SET lock_timeout = ") + kLockWait + "; SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; "
         "SET client_min_messages = warning; SET parallel_setup_cost = 10000; SET statement_timeout = " +
         std::to_string(std::max(0, options_.statementTimeoutMs)));
    refreshCancelHandle();
  }

  // Notices go to stderr as libpq's default does; a warning that a COMMIT found no transaction
  // is remembered (commitNow()).
  static void receiveNotice(void* self, const PGresult* notice) {
    const char* state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    if (state && std::string_view(state) == "25P01") static_cast<PgBackend*>(self)->noTransactionWarned_ = true;
    std::cerr << PQresultErrorMessage(notice);
  }

  // The handle names the server process; a reset connection has a new one.
  void refreshCancelHandle() {
    std::lock_guard lock(cancelMutex_);
    if (cancelHandle_) PQfreeCancel(cancelHandle_);
    cancelHandle_ = PQgetCancel(conn_);
  }

  void checkNotCancelled() const {
    if (cancelled_.load()) throw DbError(DbError::Kind::Cancelled, "PostgreSQL: the request was cancelled");
  }

  // Before a statement outside a transaction: a connection the server closed while it sat
  // idle (a restart, an administrator's terminate) is opened again, since nothing was sent on
  // it. Lost inside a transaction, the transaction is gone: that is reported, never papered
  // over by going on outside it.
  void ensureConnected() {
    if (inTransaction_) {
      if (sessionLost()) throw lostInTransaction();
      return;
    }
    // Nothing is listened for, so an idle connection with input waiting was told goodbye (a
    // terminate message, then the end of the stream, which may not have arrived yet).
    pollfd p{PQsocket(conn_), POLLIN, 0};
    if (!sessionLost() && ::poll(&p, 1, 0) == 0) return;
    reconnect(/*unsent=*/true);
  }

  // Only between transactions (ensureConnected()).
  void reconnect(bool unsent) {
    PQreset(conn_);
    broken_ = false;
    prepared_.clear();
    if (PQstatus(conn_) != CONNECTION_OK)
      throw DbError(DbError::Kind::IOError, std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_), unsent);
    try {
      configureSession();
    } catch (const DbError& e) {
      throw DbError(e.kind(), e.what(), unsent);
    }
  }

  // The sent statement's last result. The engine ignores a cancel request that arrives before
  // it has started the statement, so while cancel() has been called the request is sent again
  // until the statement ends.
  PGresult* awaitResult() {
    awaitInput();
    PGresult* last = nullptr;
    while (PGresult* r = PQgetResult(conn_)) {
      PQclear(last);
      last = r;
      if (PQstatus(conn_) != CONNECTION_OK) break;
    }
    return last;
  }

  // Until a result can be read without blocking (or the connection failed).
  void awaitInput() {
    while (PQisBusy(conn_)) {
      bool cancelled = cancelled_.load();
      pollfd p{PQsocket(conn_), POLLIN, 0};
      int ready = ::poll(&p, 1, cancelled ? 50 : 200);
      if (ready == 0 && cancelled) {
        std::lock_guard lock(cancelMutex_);
        char err[256];
        if (cancelHandle_) PQcancel(cancelHandle_, err, sizeof err);
      }
      if (ready != 0 && !PQconsumeInput(conn_)) break;
    }
  }

  // The prepared statement `name`, or the text `unnamed` planned for these values alone.
  int send(const std::string& name, const std::string* unnamed, int n, const char* const* values, const int* lengths,
           const int* formats) {
    if (unnamed) return PQsendQueryParams(conn_, unnamed->c_str(), n, nullptr, values, lengths, formats, 0);
    return PQsendQueryPrepared(conn_, name.c_str(), n, values, lengths, formats, 0);
  }

  // A statement of a pipeline: the prepared statement `name`, prepared first in the same
  // pipeline when `prepare` (its text) is set, or the text `unnamed` planned for these values.
  struct Outgoing {
    std::string name;
    const std::string* unnamed = nullptr;
    const std::string* prepare = nullptr;
    int n = 0;
    const char* const* values = nullptr;
    const int* lengths = nullptr;
    const int* formats = nullptr;
  };

  // The statements waiting to be sent (BEGIN, savepoints) and the prepared statement `name` in
  // one pipeline: the statement's result, or the error of whichever failed first.
  PGresult* runWithPending(const std::string& name, int n, const char* const* values, const int* lengths,
                           const int* formats, const std::string* unnamed = nullptr) {
    return pipeline({Outgoing{name, unnamed, nullptr, n, values, lengths, formats}}).back();
  }

  // The statements waiting to be sent and `out` in one pipeline. Answers the results of `out` in
  // order up to the first failure, which ends them: a statement's own error, its prepare's, or
  // a waiting statement's (then the only one). Never empty.
  std::vector<PGresult*> pipeline(const std::vector<Outgoing>& out) {
    std::vector<std::string> ahead = std::move(pending_);
    pending_.clear();
    bool sent = PQenterPipelineMode(conn_);
    for (const auto& s : ahead) sent = sent && PQsendQueryParams(conn_, s.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    for (const auto& o : out) {
      if (o.prepare) sent = sent && PQsendPrepare(conn_, o.name.c_str(), o.prepare->c_str(), 0, nullptr);
      sent = sent && send(o.name, o.unnamed, o.n, o.values, o.lengths, o.formats);
    }
    if (!sent || !PQpipelineSync(conn_)) {
      std::string msg = std::string("PostgreSQL: ") + PQerrorMessage(conn_);
      if (PQstatus(conn_) == CONNECTION_OK && PQpipelineSync(conn_))
        for (PGresult* r : drainPipeline()) PQclear(r);
      else
        PQexitPipelineMode(conn_);
      // Still in the pipeline, the connection is in no known state: the transaction is lost,
      // and the connection is opened again before the next one (ensureConnected()).
      if (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF) broken_ = true;
      throw DbError(DbError::Kind::IOError, msg);
    }
    // The pending statements' results, then each statement's (after its prepare's); past a
    // failure the engine skips the rest, which drainPipeline() does not keep.
    std::vector<PGresult*> results = drainPipeline();
    auto failed = [](PGresult* r) {
      auto st = PQresultStatus(r);
      return st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK;
    };
    std::vector<PGresult*> answers;
    size_t k = 0;
    bool failure = false;
    for (size_t i = 0; i < ahead.size() && k < results.size() && !failure; ++i, ++k) {
      if (failed(results[k])) {
        answers.push_back(std::exchange(results[k], nullptr));
        failure = true;
      }
    }
    for (const auto& o : out) {
      if (failure || k >= results.size()) break;
      if (o.prepare) {
        if (failed(results[k])) {
          answers.push_back(std::exchange(results[k], nullptr));
          failure = true;
          break;
        }
        prepared_.emplace(*o.prepare, o.name);
        if (++k >= results.size()) break;
      }
      failure = failed(results[k]);
      answers.push_back(std::exchange(results[k++], nullptr));
    }
    for (PGresult* r : results) PQclear(r);
    if (!failure && answers.size() != out.size()) {
      for (PGresult* r : answers) PQclear(r);
      throw DbError(DbError::Kind::IOError, std::string("PostgreSQL: ") + PQerrorMessage(conn_));
    }
    return answers;
  }

  // Reads a pipeline's results up to its sync point and leaves pipeline mode; a query's results
  // end with a null, so two nulls in a row mean the connection failed.
  std::vector<PGresult*> drainPipeline() {
    std::vector<PGresult*> results;
    bool separator = false;
    while (PQstatus(conn_) == CONNECTION_OK) {
      awaitInput();
      PGresult* r = PQgetResult(conn_);
      if (!r) {
        if (separator) break;
        separator = true;
        continue;
      }
      separator = false;
      if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
        PQclear(r);
        break;
      }
      if (PQresultStatus(r) == PGRES_PIPELINE_ABORTED) {
        PQclear(r);
        continue;
      }
      results.push_back(r);
    }
    PQexitPipelineMode(conn_);
    return results;
  }

  void exec(const std::string& statement) {
    checkNotCancelled();
    if (broken_) throw lostInTransaction();
    // A simple query may hold several statements: the pending ones go with this one.
    std::string sql;
    for (const auto& s : pending_) sql += s + "; ";
    sql += statement;
    pending_.clear();
    Result res(PQexec(conn_, sql.c_str()));
    auto st = PQresultStatus(res.r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
      throw DbError(errorKind(res.r), "PostgreSQL \"" + sql.substr(0, 80) + "\": " + PQerrorMessage(conn_));
  }

  // Prepares each distinct text once per connection, then runs it with text parameters
  // (binary for blobs). The extended protocol refuses stacked statements by itself.
  PGresult* run(const std::string& statement, const std::vector<Value>& params) {
    refuseNulInText(params);
    checkNotCancelled();
    ensureConnected();
    const std::string& sql = search::route(statement, params, routing_, routed_);
    // A text search is planned for its text each time: how many rows a text is in decides the
    // plan (a text in most products joins the sale page's stock rows by hash, a rare one through
    // the index), and a statement prepared once would soon keep one plan for every text.
    const bool searches = search::hasMarkers(statement);
    auto it = searches ? prepared_.end() : prepared_.find(sql);
    if (!searches && it == prepared_.end() && prepared_.size() >= kMaxPrepared) {
      exec("DEALLOCATE ALL");  // bound the server-side statements of a long-lived connection
      prepared_.clear();
    }
    if (!searches && it == prepared_.end()) {
      // A statement that fails to prepare inside a transaction ends it: the pending BEGIN or
      // savepoint goes first, so a rollback to that savepoint can mend it.
      if (!pending_.empty()) exec("SELECT 1");
      std::string name = "s" + std::to_string(++statementCounter_);
      Result res(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
      if (PQresultStatus(res.r) != PGRES_COMMAND_OK)
        throw DbError(errorKind(res.r), std::string("PostgreSQL prepare: ") + PQerrorMessage(conn_));
      it = prepared_.emplace(sql, name).first;
    }
    const std::string noName;
    const std::string& name = searches ? noName : it->second;
    const std::string* unnamed = searches ? &sql : nullptr;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    bindText(params, values, lengths, formats);
    PGresult* res = nullptr;
    if (!pending_.empty()) {
      res = runWithPending(name, static_cast<int>(params.size()), values.data(), lengths.data(), formats.data(), unnamed);
    } else {
      if (!send(name, unnamed, static_cast<int>(params.size()), values.data(), lengths.data(), formats.data()))
        throw DbError(DbError::Kind::IOError, std::string("PostgreSQL: ") + PQerrorMessage(conn_));
      res = awaitResult();
    }
    try {
      throwIfFailed(res);
    } catch (...) {
      PQclear(res);
      throw;
    }
    return res;
  }

  // The values as libpq takes them: text, blobs binary; `values` point into `params`.
  static void bindText(const std::vector<Value>& params, std::vector<const char*>& values, std::vector<int>& lengths,
                       std::vector<int>& formats) {
    values.resize(params.size());
    lengths.resize(params.size());
    formats.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const Value& v = params[i];
      values[i] = v.isNull() ? nullptr : v.data.c_str();
      lengths[i] = static_cast<int>(v.data.size());
      formats[i] = v.kind == Value::Kind::Blob ? 1 : 0;
    }
  }

  // A failed statement's error, thrown; the result stays the caller's.
  void throwIfFailed(const PGresult* res) {
    auto st = PQresultStatus(res);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
    const char* why = PQresultErrorMessage(res);
    throw DbError(errorKind(res),
                  std::string("PostgreSQL: ") + (why && *why ? why : PQerrorMessage(conn_)));
  }

  DbError::Kind errorKind(const PGresult* res) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    // A wait given up at the limit, or the engine's deadlock check ending it first (its
    // deadlock_timeout set below the limit, or a loaded machine running the check late).
    if (state && (std::string_view(state) == "55P03" || std::string_view(state) == "40P01")) ++lockWaitsGivenUp_;
    return kindOf(res, cancelled_.load());
  }

  const BackendOptions options_;
  PGconn* conn_ = nullptr;
  int groupLockWaitMs_ = 0;         // setGroupLockWait()
  uint64_t lockWaitsGivenUp_ = 0;   // statements that failed with lock_not_available or deadlock_detected
  std::unordered_map<std::string, std::string> prepared_;  // SQL text → statement name
  std::unordered_map<std::string, bool> searchIndexes_;    // trigram index name → present
  std::string routed_;  // a statement with a prefilter cut out (text_search.h)
  // Asked once per index and connection: a database without pg_trgm has none.
  const std::function<bool(const std::string&)> indexReady_ = [this](const std::string& index) {
    auto it = searchIndexes_.find(index);
    if (it == searchIndexes_.end()) {
      auto rs = query("SELECT to_regclass($1) IS NOT NULL", {Value::text(index)});
      it = searchIndexes_.emplace(index, !rs.rows.empty() && rs.rows[0][0].data == "t").first;
    }
    return it->second;
  };
  // How many rows hold each common character of a character index, from the engine's
  // statistics on the index (the most common elements and their shares), read again every few
  // minutes: a character they do not list is rare.
  struct CommonCharacters {
    std::chrono::steady_clock::time_point read;
    std::unordered_map<std::string, double> rows;
    double indexRows = 0;
  };
  std::unordered_map<std::string, CommonCharacters> commonCharacters_;
  const CommonCharacters& commonCharacters(const std::string& index) {
    auto now = std::chrono::steady_clock::now();
    auto it = commonCharacters_.find(index);
    if (it != commonCharacters_.end() && now - it->second.read < std::chrono::minutes(5)) return it->second;
    CommonCharacters c{now, {}};
    auto rs = query(
        "SELECT s.most_common_elems::text, array_to_string(s.most_common_elem_freqs, ' '), i.reltuples::text "
        "FROM pg_stats s JOIN pg_class i ON i.relname = s.tablename AND i.relnamespace = to_regnamespace(s.schemaname) "
        "WHERE s.schemaname = current_schema() AND s.tablename = lower($1)",
        {Value::text(index)});
    if (!rs.rows.empty() && !rs.rows[0][0].isNull()) {
      std::vector<std::string> elems = arrayElements(rs.rows[0][0].data);
      std::vector<double> shares = numbers(rs.rows[0][1].data);
      double rows = std::atof(rs.rows[0][2].data.c_str());
      for (size_t k = 0; k < elems.size() && k < shares.size(); ++k) c.rows[elems[k]] = shares[k] * rows;
      c.indexRows = rows;
    }
    return commonCharacters_[index] = std::move(c);
  }
  // The trigram index keeps no statistics on trigrams, but ANALYZE keeps a sample of the
  // expression it indexes (its most common values and the bounds of an equal-height
  // histogram): the rows a trigram is in are estimated as the share of that sample holding it,
  // as the planner itself estimates a LIKE. Read again every few minutes.
  struct TextSample {
    std::chrono::steady_clock::time_point read;
    std::vector<std::pair<std::string, double>> texts;  // ASCII folded, with the rows each stands for
    double indexRows = 0;
  };
  std::unordered_map<std::string, TextSample> textSamples_;
  const TextSample& textSample(const std::string& index) {
    auto now = std::chrono::steady_clock::now();
    auto it = textSamples_.find(index);
    if (it != textSamples_.end() && now - it->second.read < std::chrono::minutes(5)) return it->second;
    TextSample sample{now, {}};
    auto rs = query(
        "SELECT s.most_common_vals::text, array_to_string(s.most_common_freqs, ' '), s.histogram_bounds::text, "
        "s.null_frac::text, i.reltuples::text "
        "FROM pg_stats s JOIN pg_class i ON i.relname = s.tablename AND i.relnamespace = to_regnamespace(s.schemaname) "
        "WHERE s.schemaname = current_schema() AND s.tablename = lower($1)",
        {Value::text(index)});
    if (!rs.rows.empty()) {
      const auto& r = rs.rows[0];
      double rows = std::atof(r[4].data.c_str()), rest = 1.0 - std::atof(r[3].data.c_str());
      sample.indexRows = rows;
      std::vector<std::string> common = r[0].isNull() ? std::vector<std::string>{} : arrayElements(r[0].data);
      std::vector<double> shares = numbers(r[1].data);
      for (size_t k = 0; k < common.size() && k < shares.size(); ++k) {
        sample.texts.emplace_back(search::foldAscii(common[k]), shares[k] * rows);
        rest -= shares[k];
      }
      std::vector<std::string> bounds = r[2].isNull() ? std::vector<std::string>{} : arrayElements(r[2].data);
      for (const auto& b : bounds)
        sample.texts.emplace_back(search::foldAscii(b), std::max(0.0, rest) * rows / static_cast<double>(bounds.size()));
    }
    return textSamples_[index] = std::move(sample);
  }
  // The histogram's bounds are the sample's texts at equal steps of their sorted order, not a
  // random draw: in text that repeats in step with those steps (generated codes and names) the
  // bounds holding a gram swing from draw to draw (a gram in a ninth of 100,000 products: 2 to
  // 27 of 101): a common gram may look rare, a rare one common. A gram the sample calls rare, or
  // common by less than three times the line, is counted through the index, stopped at the rows
  // that make it common (search::commonGram), and the count kept a few minutes: a rare gram
  // costs a look-up of its few rows, a common one that many rows once.
  struct Counted {
    std::chrono::steady_clock::time_point read;
    int64_t rows = 0;
    bool whole = false;  // every row counted, not stopped at the cap
  };
  std::unordered_map<std::string, Counted> countedGrams_;  // index + '\n' + gram
  std::unordered_map<std::string, std::string> gramCounts_;  // index → its count statement ("" without one)
  double countedRows(const std::string& index, const std::string& gram, int64_t cap) {
    auto now = std::chrono::steady_clock::now();
    const std::string key = index + "\n" + gram;
    auto it = countedGrams_.find(key);
    if (it != countedGrams_.end() && now - it->second.read < std::chrono::minutes(5) &&
        (it->second.whole || it->second.rows >= cap))
      return static_cast<double>(it->second.rows);
    auto statement = gramCounts_.find(index);
    if (statement == gramCounts_.end()) {
      // The index's own expression, so that the count is answered by the index.
      auto rs = query("SELECT i.indrelid::regclass::text, pg_get_indexdef(i.indexrelid, 1, false) FROM pg_index i "
                      "WHERE i.indexrelid = to_regclass($1)",
                      {Value::text(index)});
      std::string sql;
      if (!rs.rows.empty())
        sql = "SELECT count(*) FROM (SELECT 1 FROM " + rs.rows[0][0].data + " WHERE (" + rs.rows[0][1].data + ") ";
      statement = gramCounts_.emplace(index, sql).first;
    }
    if (statement->second.empty()) return 0;
    std::string pattern = "%";
    for (char c : gram) {
      if (c == '%' || c == '_' || c == '\\') pattern += '\\';
      pattern += c;
    }
    pattern += '%';
    auto rs = query(statement->second + (search::caseless(pattern) ? "LIKE" : "ILIKE") + " $1 LIMIT $2) jx_rows",
                    {Value::text(pattern), Value::text(std::to_string(cap))});
    Counted c{now, rs.rows.empty() ? 0 : std::atoll(rs.rows[0][0].data.c_str()), false};
    c.whole = c.rows < cap;
    if (countedGrams_.size() >= 10000) countedGrams_.clear();  // every text typed adds its grams
    countedGrams_[key] = c;
    return static_cast<double>(c.rows);
  }
  // Even the rarest of `grams` is common in `index` (search::commonGram).
  bool commonGrams(const std::string& index, const std::set<std::string>& grams, int64_t share) {
    if (grams.empty()) return false;
    if (index.size() >= 6 && index.compare(index.size() - 6, 6, "_chars") == 0) {
      const auto& common = commonCharacters(index);
      std::vector<double> rows;
      for (const auto& ch : grams) {
        auto it = common.rows.find(ch);
        if (it == common.rows.end()) return false;
        rows.push_back(it->second);
      }
      return search::commonTogether(rows, common.indexRows, share, 0);
    }
    const auto& sample = textSample(index);
    for (const auto& gram : grams) {
      double rows = 0;
      for (const auto& [text, weight] : sample.texts)
        if (text.find(gram) != std::string::npos) rows += weight;
      // Common by three times the line or more: the sample is trusted without a count (a count
      // of every row of a gram in most members is a scan).
      if (search::commonGram(rows / 3, sample.indexRows, share)) continue;
      int64_t cap = search::kCommonCharacterRows + 1;
      if (sample.indexRows > 0) cap = std::min(cap, static_cast<int64_t>(sample.indexRows / static_cast<double>(share)) + 1);
      if (!search::commonGram(countedRows(index, gram, cap), sample.indexRows, share)) return false;
    }
    return true;
  }
  const search::Routing routing_{indexReady_,
                                 [this](const std::string& index, const std::set<std::string>& grams, int64_t share) {
                                   return commonGrams(index, grams, share);
                                 }};
  uint64_t statementCounter_ = 0;
  bool inTransaction_ = false;  // between begin() and commit()/rollback(), or in a group's transaction
  std::vector<std::string> pending_;  // BEGIN and savepoint statements not sent yet
  std::vector<Statement> atCommit_;   // executeAtCommit()'s, in the order they came
  size_t atCommitMark_ = 0;           // atCommit_'s size when the request's savepoint was taken
  bool grouped_ = false;        // between openGroup() and its end
  bool groupBegun_ = false;     // the group's BEGIN is pending or sent
  bool groupWaitLimited_ = false;  // the group's BEGIN set its shorter lock wait
  bool inRequest_ = false;      // a request's savepoint is open
  bool broken_ = false;         // a pipeline failed half-way: the connection is opened again first
  int transactionSession_ = 0;  // the server process the transaction's BEGIN went to
  bool noTransactionWarned_ = false;  // receiveNotice() saw "there is no transaction in progress"
  std::mutex cancelMutex_;              // guards cancelHandle_ against a reset while cancel() runs
  PGcancel* cancelHandle_ = nullptr;
  std::atomic<bool> cancelled_{false};  // set by cancel(), from any thread
};

class PgFactory final : public BackendFactory {
 public:
  PgFactory(std::string conninfo, const BackendOptions& options) : conninfo_(std::move(conninfo)), options_(options) {}
  std::unique_ptr<Backend> connect() override { return std::make_unique<PgBackend>(conninfo_, options_); }
  std::string describe() const override {
    // The conninfo may hold a password: show only the parts that locate the database.
    PQconninfoOption* opts = PQconninfoParse(conninfo_.c_str(), nullptr);
    std::string out = "PostgreSQL";
    for (auto* o = opts; o && o->keyword; ++o) {
      if (o->val && (!strcmp(o->keyword, "host") || !strcmp(o->keyword, "port") ||
                     !strcmp(o->keyword, "dbname") || !strcmp(o->keyword, "user")))
        out += std::string(" ") + o->keyword + "=" + o->val;
    }
    PQconninfoFree(opts);
    return out;
  }

 private:
  std::string conninfo_;
  BackendOptions options_;
};

}  // namespace

std::unique_ptr<BackendFactory> makePostgresFactory(const std::string& conninfo, const BackendOptions& options) {
  return std::make_unique<PgFactory>(conninfo, options);
}

}  // namespace jx::server
