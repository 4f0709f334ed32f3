#include "server/provider.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <unordered_map>

#include "server/error_reply.h"
#include "server/open_reply.h"
#include "server/paging.h"
#include "server/quoted.h"
#include "server/request_log.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/sql_select_of_one_table.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
constexpr const char* kKeyLabel = "jx_key_";  // hidden identity column of updatable opens

[[noreturn]] void invalid(const std::string& msg) { throw DbError(DbError::Kind::InvalidArgument, msg); }

const std::string& requireString(const json& j, const char* field) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_string()) invalid(std::string("request: \"") + field + "\" must be a string");
  return it->get_ref<const std::string&>();
}

// A value on the wire: null, a string or {"base64": "..."}; nothing nests deeper.
bool isWireValue(const json& v) {
  if (v.is_null() || v.is_string()) return true;
  return v.is_object() && v.size() == 1 && v.begin().key() == "base64" && v.begin()->is_string();
}

// The request's parameters, null when there are none; checked before anything copies them (a
// copy of a deep value would recurse as deep).
const json* checkedParams(const json& request) {
  auto it = request.find("params");
  if (it == request.end() || it->is_null()) return nullptr;
  if (!it->is_object()) invalid("request: \"params\" must be an object");
  for (const auto& [name, v] : it->items())
    if (!isWireValue(v)) invalid("parameter " + quotedInput(name) + ": expected null, a string or {\"base64\": ...}");
  return &*it;
}

json paramsOf(const json& request) {
  const json* params = checkedParams(request);
  return params ? *params : json::object();
}

std::string lowerName(std::string s) {
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

namespace {

// Builds the value as json::parse() does, refusing nesting past kMaxRequestDepth as it goes. Not
// the parser's callback form: that one looks through the whole enclosing array at the end of
// each object, and an array of a few hundred thousand objects took minutes.
class DepthCappedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  explicit DepthCappedBuilder(json& out) : Base(out, true) {}
  bool start_object(std::size_t n) {
    enter();
    return Base::start_object(n);
  }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool start_array(std::size_t n) {
    enter();
    return Base::start_array(n);
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }

 private:
  void enter() {
    if (depth_++ >= kMaxRequestDepth)
      invalid("request: JSON nested deeper than " + std::to_string(kMaxRequestDepth) + " levels");
  }
  int depth_ = 0;  // containers open around the next value
};

}  // namespace

json parseRequest(std::string_view body) {
  json out;
  DepthCappedBuilder builder(out);
  json::sax_parse(body, &builder);
  return out;
}

namespace {

const json& arrayField(const json& request, const char* field, const std::string& what) {
  auto it = request.find(field);
  if (it == request.end() || !it->is_array()) invalid(what + ": \"" + field + "\" must be an array");
  return *it;
}

// A value valueFromJson() takes: null, a string, a number, a boolean or {"base64": "..."}.
void checkValue(const json& v, const std::string& what) {
  auto base64 = v.is_object() ? v.find("base64") : v.end();
  if (!v.is_primitive() && !(base64 != v.end() && base64->is_string()))
    invalid(what + ": expected null, a string or {\"base64\": ...}, got " + v.type_name());
}

// The shapes applyInTransaction() refuses, but for names the catalogue decides.
void checkApply(const json& request, const std::string& what) {
  requireString(request, "sql");
  for (const auto& change : arrayField(request, "changes", what)) {
    if (!change.is_object()) invalid(what + ": a change must be an object");
    const std::string& kind = requireString(change, "kind");
    if (kind != "insert" && kind != "update") invalid(what + ": unknown change kind " + quotedInput(kind));
    auto values = change.find("values");
    if (values == change.end() || !values->is_object()) invalid(what + ": a change needs \"values\"");
    for (const auto& [name, v] : values->items()) checkValue(v, what + ": column " + quotedInput(name));
    if (kind != "update") continue;
    auto key = change.find("key");
    if (key == change.end() || !(key->is_string() || key->is_number_integer()))
      invalid(what + ": an update needs the row's \"key\"");
    if (auto original = change.find("original"); original != change.end() && original->is_object())
      for (const auto& [name, v] : original->items()) checkValue(v, what + ": original of column " + quotedInput(name));
  }
}

// What a batch step would be refused for when it runs, short of the database and the catalogue.
void checkStepShape(const json& step, const std::string& what) {
  if (!step.is_object()) invalid(what + " is not an object");
  const std::string& op = requireString(step, "op");
  if (step.contains("requestId")) invalid(what + " has a requestId; the batch's own requestId covers its steps");
  if (op == "execute") {
    requireString(step, "sql");
    checkedParams(step);
    if (auto expect = step.find("expect"); expect != step.end() && !expect->is_null() && !expect->is_number())
      invalid(what + ": \"expect\" must be a number of rows");
  } else if (op == "apply") {
    checkApply(step, what);
  } else {
    invalid(what + " has unknown op " + quotedInput(op));
  }
}

// The refusal names the step.
void checkStep(const json& step, size_t i) {
  const std::string what = "batch: step " + std::to_string(i);
  try {
    checkStepShape(step, what);
  } catch (const DbError& e) {
    if (std::string_view(e.what()).substr(0, what.size()) == what) throw;
    invalid(what + ": " + e.what());
  }
}

}  // namespace

void checkRequest(const json& request) {
  if (!request.is_object()) invalid("request: expected a JSON object");
  const std::string& op = requireString(request, "op");
  if (op == "open" || op == "execute") {
    requireString(request, "sql");
    checkedParams(request);
  } else if (op == "apply") {
    checkApply(request, "apply");
  } else if (op == "batch") {
    size_t i = 0;
    for (const auto& step : arrayField(request, "steps", "batch")) checkStep(step, i++);
  } else if (op == "outcome") {
    if (requestIdOf(request).empty()) invalid("outcome: \"requestId\" is required");
  } else {
    invalid("request: unknown op " + quotedInput(op));
  }
  requestIdOf(request);
}

std::vector<Value> bindByName(const std::vector<std::string>& slots, const json& params) {
  std::vector<Value> values;
  values.reserve(slots.size());
  for (const auto& name : slots) {
    auto it = params.find(name);
    if (it == params.end()) it = params.find(":" + name);
    if (it == params.end()) invalid("parameter " + quotedInput(name) + " has no value");
    try {
      values.push_back(valueFromJson(*it));
    } catch (const std::invalid_argument& e) {
      invalid("parameter " + quotedInput(name) + ": " + e.what());
    }
  }
  return values;
}

std::optional<SingleTableSelect> findSingleTableSelect(std::string_view sqlText, const schema::Catalog& catalog) {
  // Windows send the same few hundred texts over and over: each is parsed once per thread.
  thread_local std::unordered_map<std::string, std::optional<SingleTableSelect>> seen;
  thread_local const schema::Catalog* seenFor = nullptr;
  if (seenFor != &catalog || seen.size() > 4096) {
    seen.clear();
    seenFor = &catalog;
  }
  constexpr size_t kCachedTextMax = 4096;  // longer texts are rare; they must not fill the cache
  std::string key(sqlText);
  auto it = seen.find(key);
  if (it != seen.end()) return it->second;
  std::optional<SingleTableSelect> parsed;
  if (auto shape = sql::selectOfOneTable(key))
    if (const schema::Table* table = catalog.findTable(shape->table)) parsed = SingleTableSelect{table, shape->listOffset};
  if (key.size() <= kCachedTextMax) seen.emplace(std::move(key), parsed);
  return parsed;
}

json Provider::handle(const json& request) {
  checkRequest(request);
  const std::string& op = requireString(request, "op");
  if (op == "open") return open(request);
  writes_.clear();
  json result;
  // Servers sharing the database log a lone statement's notes in one transaction with it.
  if (op == "execute" && logsWrites())
    result = inTransaction(db_, [&] {
      json r = executeOnce(request);
      PageBookmarks::logWrites(db_, writes_);
      return r;
    });
  else if (op == "execute") result = executeOnce(request);
  else if (op == "apply") result = apply(request);
  else if (op == "batch") result = batch(request);
  else if (op == "outcome") return settleRequest(db_, requestIdOf(request));  // writes no table a page reads
  else invalid("request: unknown op " + quotedInput(op));
  // Only a committed write moves rows; a refused apply or a failed batch wrote nothing.
  bool written = !(op == "apply" && result.value("errors", 0) != 0);
  if (bookmarks_ && written)
    for (const auto& note : writes_) bookmarks_->noteWrite(note);
  writes_.clear();
  return result;
}

bool Provider::logsWrites() const { return bookmarks_ && bookmarks_->shared(); }

json Provider::open(const json& request) {
  OpenReplyDocument reply;
  openRows(request, reply);
  return reply.document();
}

std::string Provider::reply(const json& request) {
  if (request.is_object())
    if (auto op = request.find("op"); op != request.end() && op->is_string() && *op == "open") {
      OpenReplyWriter reply;
      openRows(request, reply);
      return reply.finish();
    }
  return dumpJson(handle(request));
}

void Provider::openRows(const json& request, OpenSink& sink) {
  const std::string& text = requireString(request, "sql");
  json params = paramsOf(request);
  sql::Rewritten rw = sql::rewriteOnce(text, db_.dialect(), catalog_);
  if (rw.kind == sql::StatementKind::PageShowOne) return sendRows(pageShowOne(rw, params), -1, sink);
  if (rw.kind != sql::StatementKind::Select) invalid("open: only a select or PageShowOne returns rows");

  // A select over one table is updatable: fetch its identity unseen so an apply can find the row.
  if (auto single = findSingleTableSelect(text, catalog_)) {
    std::string keyed(text);
    keyed.insert(single->selectListOffset, single->table->identity + " AS " + kKeyLabel + ", ");
    sql::Rewritten krw = sql::rewriteOnce(keyed, db_.dialect(), catalog_);
    sink.hiddenKey(0);
    return db_.queryEach(krw.text, bindByName(krw.params, params), sink);
  }
  sink.hiddenKey(-1);
  db_.queryEach(rw.text, bindByName(rw.params, params), sink);
}

Provider::PlannedWrite Provider::planExecute(const json& request) {
  const std::string& text = requireString(request, "sql");
  sql::Rewritten rw = sql::rewriteOnce(text, db_.dialect(), catalog_);
  if (rw.kind == sql::StatementKind::Select || rw.kind == sql::StatementKind::PageShowOne)
    invalid("execute: a select returns rows; open it instead");
  PlannedWrite w{{rw.text, bindByName(rw.params, paramsOf(request))}, describeWrite(rw.text)};
  const schema::Table* table = catalog_.findTable(rw.firstTable);
  // A delete or update of one row by its identity tells the page marks which row it was, so a
  // list ordered by its key counts one stretch again instead of taking every mark again.
  if (bookmarks_ && table && !table->identity.empty() &&
      (rw.kind == sql::StatementKind::Delete || rw.kind == sql::StatementKind::Update) &&
      std::find(w.note.whereEquals.begin(), w.note.whereEquals.end(), lowerName(table->identity)) !=
          w.note.whereEquals.end()) {
    w.statement.sql += "\nRETURNING " + table->identity;
    w.statement.returnsRows = true;
    w.note.keysKnown = true;
  }
  return w;
}

int64_t Provider::executed(PlannedWrite& write, const StatementResult& result) {
  for (const auto& row : result.rows.rows) write.note.keys.push_back(row.at(0).data);
  // A write that found no row moved none: no server needs to take its marks again.
  if (result.rowsAffected != 0 || !changesOnlyRowsCounted(write.note)) writes_.push_back(std::move(write.note));
  return result.rowsAffected;
}

json Provider::execute(const json& request, int64_t* rowsAffected) {
  PlannedWrite write = planExecute(request);
  std::vector<Statement> one;
  one.push_back(std::move(write.statement));
  std::vector<StatementResult> done;
  db_.runAll(one, done);
  int64_t n = executed(write, done.at(0));
  if (rowsAffected) *rowsAffected = n;
  return json{{"rowsAffected", n}};
}

// Execute steps in a row read no step's result, so they go to the engine together; their
// counts are checked in order afterwards, and the first step that failed or counted other rows
// than expected is the one reported, as when they ran one by one.
void Provider::executeSteps(const json& steps, size_t from, size_t to, json& results) {
  std::vector<PlannedWrite> planned;
  std::vector<Statement> statements;
  std::exception_ptr failure;
  try {
    for (size_t i = from; i < to; ++i) {
      planned.push_back(planExecute(steps[i]));
      statements.push_back(std::move(planned.back().statement));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  std::vector<StatementResult> done;
  try {
    db_.runAll(statements, done);
  } catch (...) {
    failure = std::current_exception();
  }
  for (size_t k = 0; k < done.size(); ++k) {
    const size_t index = from + k;
    const int64_t n = executed(planned[k], done[k]);
    const json& step = steps[index];
    if (auto e = step.find("expect"); e != step.end() && !e->is_null() && e->get<int64_t>() != n)
      throw BatchStepError(DbError::Kind::Conflict, index,
                           "batch step " + std::to_string(index) + ": affected " + std::to_string(n) +
                               " rows, expected " + std::to_string(e->get<int64_t>()));
    results.push_back(json{{"rowsAffected", n}});
  }
  if (failure) std::rethrow_exception(failure);
}

ResultSet Provider::pageShowOne(const sql::Rewritten& call, const json& params) {
  PageRequest page = pageRequestFromParams(call.params, params);
  std::optional<PagePlan> plan;
  if (bookmarks_) plan = bookmarks_->planPage(db_, page, params);
  if (!plan) {
    json bound = params;
    bindPageWindow(page, bound);
    sql::Rewritten rw = sql::rewriteOnce(composePageSelect(page), db_.dialect(), catalog_);
    return db_.query(rw.text, bindByName(rw.params, bound));
  }
  sql::Rewritten rw = sql::rewriteOnce(plan->sql, db_.dialect(), catalog_);
  ResultSet rs = db_.query(rw.text, bindByName(rw.params, plan->params));
  // The trailing order values are the server's: the last row's go to the bookmarks.
  std::vector<std::string> last;
  if (!rs.rows.empty()) {
    auto& row = rs.rows.back();
    for (size_t i = row.size() - plan->hidden; i < row.size(); ++i) {
      if (row[i].isNull()) {
        last.clear();
        break;
      }
      last.push_back(row[i].data);
    }
  }
  bookmarks_->servedPage(*plan, page, std::move(last));
  rs.columns.resize(rs.columns.size() - plan->hidden);
  for (auto& row : rs.rows) row.resize(row.size() - plan->hidden);
  return rs;
}

// A write with a request id runs once (request_log.h); the digest covers the whole request
// but the id.
std::string Provider::digestWithoutId(const json& request, const std::string& requestId) {
  if (requestId.empty()) return {};
  json content = request;
  content.erase("requestId");
  return requestDigest(content.dump());
}

json Provider::executeOnce(const json& request) {
  std::string requestId = requestIdOf(request);
  if (requestId.empty()) return execute(request);
  return runOnce(db_, requestId, digestWithoutId(request, requestId), [&] { return execute(request); },
                 [](const json&) { return true; });
}

// A refused change (its row gone or changed) undoes the others; the error count is answered.
json Provider::apply(const json& request) {
  std::string requestId = requestIdOf(request);
  return runOnce(db_, requestId, digestWithoutId(request, requestId),
                 [&] {
                   json out = applyInTransaction(request);
                   // Kept only without errors: then its notes go with it.
                   if (logsWrites() && out["errors"].get<int>() == 0) PageBookmarks::logWrites(db_, writes_);
                   return out;
                 },
                 [](const json& out) { return out["errors"].get<int>() == 0; });
}

// Writes the changes of one single-table dataset. Each change that finds no row (deleted, or
// changed by someone else since it was read) counts as an error; the caller rolls back then.
json Provider::applyInTransaction(const json& request) {
  const std::string& text = requireString(request, "sql");
  auto single = findSingleTableSelect(text, catalog_);
  if (!single) invalid("apply: the dataset must be a select over one known table");
  const schema::Table& table = *single->table;
  auto changes = request.find("changes");
  if (changes == request.end() || !changes->is_array()) invalid("apply: \"changes\" must be an array");

  int errors = 0;
  json keys = json::array();
  for (const auto& change : *changes) {
    const std::string& kind = requireString(change, "kind");
    auto valuesIt = change.find("values");
    if (valuesIt == change.end() || !valuesIt->is_object()) invalid("apply: a change needs \"values\"");
    std::vector<std::pair<const schema::Column*, Value>> assigned;
    for (const auto& [name, v] : valuesIt->items()) {
      const schema::Column* col = table.findColumn(name);
      if (!col) invalid("apply: table " + table.name + " has no column " + quotedInput(name));
      if (col->type == schema::ColumnType::Identity) invalid("apply: the identity " + col->name + " cannot be written");
      Value value;
      try {
        value = valueFromJson(v);
      } catch (const std::invalid_argument& e) {
        invalid("apply: column " + name + ": " + e.what());
      }
      assigned.emplace_back(col, std::move(value));
    }
    std::vector<Value> bind;
    if (kind == "insert") {
      std::string cols, slots;
      for (auto& [col, v] : assigned) {
        cols += (cols.empty() ? "" : ", ") + col->name;
        bind.push_back(std::move(v));
        slots += (slots.empty() ? "" : ", ") + db_.placeholder(bind.size());
      }
      std::string sql = cols.empty() ? "INSERT INTO " + table.name + " DEFAULT VALUES"
                                     : "INSERT INTO " + table.name + " (" + cols + ") VALUES (" + slots + ")";
      keys.push_back(std::to_string(db_.insert(sql, bind, table.identity)));
      writes_.push_back(describeWrite(sql));
    } else if (kind == "update") {
      auto keyIt = change.find("key");
      if (keyIt == change.end() || !(keyIt->is_string() || keyIt->is_number_integer()))
        invalid("apply: an update needs the row's \"key\"");
      std::string key = keyIt->is_string() ? keyIt->get<std::string>() : std::to_string(keyIt->get<int64_t>());
      if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos)
        invalid("apply: key " + quotedInput(key) + " is not a row identity");
      if (assigned.empty()) { keys.push_back(key); continue; }
      std::string sets;
      for (auto& [col, v] : assigned) {
        bind.push_back(std::move(v));
        sets += (sets.empty() ? "" : ", ") + col->name + " = " + db_.placeholder(bind.size());
      }
      bind.push_back(Value::text(key));
      std::string where = table.identity + " = " + db_.integerPlaceholder(bind.size());
      // Optimistic check: every changed column must still hold the value the client read.
      if (auto orig = change.find("original"); orig != change.end() && orig->is_object()) {
        for (const auto& [name, v] : orig->items()) {
          const schema::Column* col = table.findColumn(name);
          if (!col) invalid("apply: table " + table.name + " has no column " + quotedInput(name));
          if (col->type == schema::ColumnType::Blob) continue;
          Value value;
          try {
            value = valueFromJson(v);
          } catch (const std::invalid_argument& e) {
            invalid("apply: original of column " + name + ": " + e.what());
          }
          bind.push_back(value);
          where += " AND " + db_.nullSafeEqual(col->name, db_.placeholder(bind.size()));
        }
      }
      std::string sql = "UPDATE " + table.name + " SET " + sets + " WHERE " + where;
      int64_t n = db_.execute(sql, bind);
      WriteNote note = describeWrite(sql);
      note.keysKnown = true;
      if (n > 0) note.keys.push_back(key);
      writes_.push_back(std::move(note));
      if (n != 1) ++errors;
      keys.push_back(key);
    } else {
      invalid("apply: unknown change kind " + quotedInput(kind));
    }
  }
  return json{{"errors", errors}, {"keys", keys}};
}

json Provider::batch(const json& request) {
  auto steps = request.find("steps");
  if (steps == request.end() || !steps->is_array()) invalid("batch: \"steps\" must be an array");
  std::string requestId = requestIdOf(request);
  std::string digest = requestId.empty() ? std::string() : requestDigest(json{{"op", "batch"}, {"steps", *steps}}.dump());
  auto run = [&] {
    json results = json::array();
    for (size_t index = 0; index < steps->size(); ++index) {
      const json& step = (*steps)[index];
      const std::string& op = requireString(step, "op");
      json result;
      if (op == "execute") {
        size_t end = index + 1;
        while (end < steps->size() && requireString((*steps)[end], "op") == "execute") ++end;
        executeSteps(*steps, index, end, results);
        index = end - 1;
        continue;
      }
      if (op == "apply") {
        result = applyInTransaction(step);
        if (result["errors"].get<int>() != 0)
          throw BatchStepError(DbError::Kind::Conflict, index,
                               "batch step " + std::to_string(index) + ": the edited row was changed or removed");
      } else {
        invalid("batch: step " + std::to_string(index) + " has unknown op " + quotedInput(op));
      }
      results.push_back(std::move(result));
    }
    if (logsWrites()) PageBookmarks::logWrites(db_, writes_);
    return json{{"results", std::move(results)}};
  };
  // A failed step throws; a batch that ran to its end is always kept.
  return runOnce(db_, requestId, digest, run, [](const json&) { return true; });
}

}  // namespace jx::server
