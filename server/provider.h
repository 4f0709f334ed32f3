// The dataset providers "SQL" and "GOSQL": open, execute, apply and batch requests turned into
// backend calls. Both providers behave alike; the name only appears in logs.
#pragma once

#include <nlohmann/json.hpp>

#include "server/backend.h"
#include "server/paging.h"
#include "server/sql_rewriter.h"

namespace jx::schema {
class Catalog;
struct Table;
}  // namespace jx::schema

namespace jx::server {

class OpenSink;

class Provider {
 public:
  // `bookmarks` (may be null) speeds up deep pages; it must outlive the provider.
  Provider(Backend& db, const schema::Catalog& catalog, PageBookmarks* bookmarks = nullptr)
      : db_(db), catalog_(catalog), bookmarks_(bookmarks) {}

  // `request` is the JSON body ({"op": ..., ...}); the answer is the JSON reply. Throws
  // sql::SqlError, DbError or std::invalid_argument; nothing is written when it throws.
  nlohmann::json handle(const nlohmann::json& request);
  // The same answer as the JSON text of handle()'s (dumpJson); an open's rows are written
  // straight to the text, with no document between.
  std::string reply(const nlohmann::json& request);

  nlohmann::json open(const nlohmann::json& request);
  nlohmann::json execute(const nlohmann::json& request, int64_t* rowsAffected = nullptr);
  nlohmann::json apply(const nlohmann::json& request);
  nlohmann::json batch(const nlohmann::json& request);

 private:
  void openRows(const nlohmann::json& request, OpenSink& sink);
  nlohmann::json applyInTransaction(const nlohmann::json& request);
  nlohmann::json executeOnce(const nlohmann::json& request);
  static std::string digestWithoutId(const nlohmann::json& request, const std::string& requestId);
  // An execute request's statement as the engine runs it, and the page marks' note of it.
  struct PlannedWrite {
    Statement statement;
    WriteNote note;
  };
  PlannedWrite planExecute(const nlohmann::json& request);
  // Takes what `write` did into the notes; answers its row count.
  int64_t executed(PlannedWrite& write, const StatementResult& result);
  void executeSteps(const nlohmann::json& steps, size_t from, size_t to, nlohmann::json& results);
  ResultSet pageShowOne(const sql::Rewritten& call, const nlohmann::json& params);
  bool logsWrites() const;  // the bookmarks are shared through the database: log in the transaction

  Backend& db_;
  const schema::Catalog& catalog_;
  PageBookmarks* bookmarks_;
  std::vector<WriteNote> writes_;  // told to the bookmarks once committed (or logged before)
};

// A request body as JSON. Arrays and objects nested deeper than kMaxRequestDepth are refused
// while parsing (DbError InvalidArgument), so no later copy or dump of the value recurses deep;
// malformed JSON throws nlohmann::json::parse_error.
constexpr int kMaxRequestDepth = 32;
nlohmann::json parseRequest(std::string_view body);

// The outline of a provider request checked without a database: a known op, the fields it
// needs of the right kinds, parameters and written values of the shapes a statement takes, a
// batch's steps each as its op runs it (no request id of their own). Only what the catalogue
// or the database decides is left for the run. Throws DbError InvalidArgument, quoting a short
// prefix of a bad value. Provider::handle checks the same; the server calls this before a
// database worker sees the request.
void checkRequest(const nlohmann::json& request);

// Named parameters of a request: {"name": value}; names may carry a leading ':' or '@'.
std::vector<Value> bindByName(const std::vector<std::string>& slots, const nlohmann::json& params);

// "select [top n] ... from Table [where ...] [order by ...]" over one table of the catalogue:
// the table, and the offset just after the select keyword (and its TOP clause), where the
// identity can be added to the select list. nullopt for joins, several tables or unknown tables.
struct SingleTableSelect {
  const schema::Table* table;
  size_t selectListOffset;
};
std::optional<SingleTableSelect> findSingleTableSelect(std::string_view sql, const schema::Catalog& catalog);

}  // namespace jx::server
