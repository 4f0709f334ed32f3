// The adjust step: parsed against the catalogue, its rows locked in the server methods' order,
// then read, recomputed with Money and written back inside the batch's transaction.
#include "server/adjust_step.h"

#include <algorithm>
#include <tuple>

#include "server/backend.h"
#include "server/quoted.h"
#include "server/schema.h"

namespace jx::server {
namespace {

using json = nlohmann::json;

// Every parse error ends here as InvalidArgument, with the step's index in the text so the failing
// entry of the batch can be found.
[[noreturn]] void invalid(size_t index, const std::string& msg) {
  throw DbError(DbError::Kind::InvalidArgument, "batch: step " + std::to_string(index) + ": " + msg);
}

// A missing field and a value that is not a JSON string are refused alike, so numbers must arrive
// as strings.
std::string stringField(const json& j, const char* field, size_t index) {
  auto it = j.find(field);
  if (it == j.end() || !it->is_string()) invalid(index, std::string("\"") + field + "\" must be a string");
  return it->get<std::string>();
}

// An amount of the step: a plain decimal with its sign, never empty.
Money amountField(const json& j, const char* field, size_t index) {
  const std::string text = stringField(j, field, index);
  auto m = Money::parse(text);
  // A text made only of spaces and tabs is refused even when Money::parse would accept it.
  if (text.find_first_not_of(" \t") == std::string::npos || !m) invalid(index, std::string("\"") + field + "\" is not a number");
  return *m;
}

// Blob columns are refused for every use: key, move or set.
const schema::Column& columnOf(const schema::Table& t, const std::string& name, size_t index) {
  const schema::Column* c = t.findColumn(name);
  if (!c) invalid(index, "table " + t.name + " has no column " + quotedInput(name));
  if (c->type == schema::ColumnType::Blob) invalid(index, "column " + c->name + " holds binary data");
  return *c;
}

// A column that holds a number the step moves or sets: text, never the identity.
const schema::Column& writableColumn(const schema::Table& t, const std::string& name, size_t index) {
  const schema::Column& c = columnOf(t, name, index);
  // The identity column may serve as a key, but it can never be moved or set.
  if (c.type == schema::ColumnType::Identity) invalid(index, "the identity " + c.name + " cannot be written");
  return c;
}

// Key and set values must be JSON strings and are always bound as text.
Value boundValue(const json& v, const std::string& what, size_t index) {
  if (!v.is_string()) invalid(index, what + " must be a string");
  return Value::text(v.get<std::string>());
}

// The server methods lock members, then operators, then companies (methods_accounts.cpp);
// stock and the rest come after them.
int lockRank(const schema::Table& t) {
  if (t.name == "KHZL_KeHuZiLiaoXiangXi_SJB") return 0;
  if (t.name == "CZY_CaoZuoYuanGong_SJB") return 1;
  if (t.name == "XTWH_GongSiJiBenXinXi_SJB") return 2;
  return 3;
}

// " WHERE k1 = $1 AND k2 = $2", the slots counted from `first`.
std::string keyWhere(Backend& db, const AdjustStep& s, std::vector<Value>& bind) {
  // Identity columns get the backend's integer placeholder and all others the plain one. Slot
  // numbers follow bind.size(), so for a two-column key on an empty bind they are slots 1 and 2.
  std::string where;
  for (const auto& [col, value] : s.key) {
    bind.push_back(value);
    where += (where.empty() ? " WHERE " : " AND ") + col->name + " = " +
             (col->type == schema::ColumnType::Identity ? db.integerPlaceholder(bind.size()) : db.placeholder(bind.size()));
  }
  return where;
}

// The key's columns, never its values: error texts are logged.
std::string keyText(const AdjustStep& s) {
  // Only column names go into error texts; key values never appear in them.
  std::string out;
  for (const auto& [col, value] : s.key) out += (out.empty() ? "" : ", ") + col->name;
  return out;
}

}  // namespace

AdjustStep parseAdjustStep(const json& step, const schema::Catalog& catalog, size_t index) {
  AdjustStep s;
  const std::string tableName = stringField(step, "table", index);
  s.table = catalog.findTable(tableName);
  // A table whose name starts with JX_ is refused with the same message as an unknown table.
  if (!s.table || s.table->name.rfind("JX_", 0) == 0) invalid(index, quotedInput(tableName) + " is not a table of the schema");
  const schema::Table& t = *s.table;

  auto key = step.find("key");
  // The key must be a JSON object naming one to four columns.
  if (key == step.end() || !key->is_object() || key->empty() || key->size() > 4)
    invalid(index, "\"key\" must name one to four columns");
  for (const auto& [name, v] : key->items()) {
    const schema::Column& c = columnOf(t, name, index);
    Value value = boundValue(v, "key " + c.name, index);
    // An identity key must be 1 to 18 digits with no sign, which keeps any such value within a
    // signed 64-bit integer.
    if (c.type == schema::ColumnType::Identity &&
        (value.data.empty() || value.data.size() > 18 || value.data.find_first_not_of("0123456789") != std::string::npos))
      invalid(index, "key " + c.name + " is not a row identity");
    s.key.emplace_back(&c, std::move(value));
  }

  auto moves = step.find("adjust");
  if (moves == step.end() || !moves->is_array() || moves->empty()) invalid(index, "\"adjust\" must list the columns moved");
  for (const auto& m : *moves) {
    if (!m.is_object()) invalid(index, "each entry of \"adjust\" is an object");
    AdjustStep::Move move{&writableColumn(t, stringField(m, "column", index), index), amountField(m, "by", index)};
    // A floor is optional, and when absent the move has no lower bound.
    if (m.contains("floor")) move.floor = amountField(m, "floor", index);
    if (m.contains("format")) {
      const std::string format = stringField(m, "format", index);
      // Only "whole" and "cents" are accepted, and "whole" later selects format0() over format2().
      if (format != "whole" && format != "cents") invalid(index, "\"format\" is \"cents\" or \"whole\"");
      move.whole = format == "whole";
    }
    // Moving a column twice in one step is refused at parse time rather than summed.
    for (const auto& other : s.moves)
      if (other.column == move.column) invalid(index, "column " + move.column->name + " is moved twice");
    s.moves.push_back(move);
  }

  // An absent or null "set" means no columns are set.
  if (auto sets = step.find("set"); sets != step.end() && !sets->is_null()) {
    if (!sets->is_object()) invalid(index, "\"set\" must be an object");
    for (const auto& [name, v] : sets->items()) {
      const schema::Column& c = writableColumn(t, name, index);
      // A column cannot be both moved and set, so each column gets exactly one assignment in the
      // UPDATE.
      for (const auto& m : s.moves)
        if (m.column == &c) invalid(index, "column " + c.name + " is both moved and set");
      s.sets.emplace_back(&c, boundValue(v, "set " + c.name, index));
    }
  }
  return s;
}

// Takes the steps by value, so the sort leaves the caller's list alone. Rows are locked in one
// global order: rank, then table name, then the key columns and values joined by a unit separator.
// Batches touching the same rows therefore take their locks in the same order. stable_sort keeps
// equal steps in batch order. When the backend rules have no lock clause, nothing is done.
void lockAdjustRows(Backend& db, std::vector<const AdjustStep*> steps) {
  const std::string lock = db.rules().lockRowsForWrite;
  if (lock.empty() || steps.empty()) return;
  auto order = [](const AdjustStep* s) {
    std::vector<std::string> key;
    for (const auto& [col, value] : s->key) key.push_back(col->name + '\x1f' + value.data);
    return std::make_tuple(lockRank(*s->table), s->table->name, key);
  };
  std::stable_sort(steps.begin(), steps.end(), [&](const AdjustStep* a, const AdjustStep* b) { return order(a) < order(b); });
  for (const AdjustStep* s : steps) {
    std::vector<Value> bind;
    const std::string where = keyWhere(db, *s, bind);
    // Locks only the first row by identity, the same row runAdjustStep() reads and updates.
    db.query("SELECT " + s->table->identity + " FROM " + s->table->name + where + " ORDER BY " + s->table->identity +
                 " LIMIT 1" + lock,
             bind);
  }
}

json runAdjustStep(Backend& db, const AdjustStep& s, size_t index, std::string* identity) {
  const schema::Table& t = *s.table;
  const std::string step = "batch step " + std::to_string(index) + ": ";
  std::vector<Value> bind;
  std::string list = t.identity;
  for (const auto& m : s.moves) list += ", " + m.column->name;
  const std::string where = keyWhere(db, s, bind);
  // Selects the identity first and then each moved column in move order, so row[i + 1] belongs to
  // move i.
  ResultSet rs = db.query("SELECT " + list + " FROM " + t.name + where + " ORDER BY " + t.identity + " LIMIT 1" +
                              db.rules().lockRowsForWrite,
                          bind);
  // A missing row refuses the whole batch as a Conflict.
  if (rs.rows.empty())
    throw BatchStepError(DbError::Kind::Conflict, index, step + "no row of " + t.name + " has the " + keyText(s) + " given; nothing of the batch was written");
  const std::vector<Value>& row = rs.rows[0];

  bind.clear();
  std::string sets;
  json values = json::object();
  for (size_t i = 0; i < s.moves.size(); ++i) {
    const AdjustStep::Move& m = s.moves[i];
    const Value& stored = row[i + 1];
    // A NULL stored value counts as zero, while stored text that does not parse refuses the step.
    auto old = stored.isNull() ? std::optional<Money>(Money()) : Money::parse(stored.data);
    if (!old)
      throw BatchStepError(DbError::Kind::Constraint, index,
                           step + m.column->name + " of " + t.name + " holds no number; nothing of the batch was written");
    const auto moved = old->plus(m.by);
    if (!moved)
      throw BatchStepError(DbError::Kind::Constraint, index,
                           step + m.column->name + " of " + t.name + " would leave the range of amounts; nothing of the batch was written");
    const Money now = *moved;
    // The floor is checked only on a downward move. For example, stored 5, by -8 and floor 0 give
    // -3, which is below 0 and refuses with Shortfall; an upward move never fails its floor.
    if (m.floor && m.by < Money() && now < *m.floor)
      throw BatchStepError(DbError::Kind::Shortfall, index,
                           step + m.column->name + " of " + t.name + " would fall below its floor; nothing of the batch was written");
    const std::string text = m.whole ? now.format0() : now.format2();
    bind.push_back(Value::text(text));
    sets += (sets.empty() ? "" : ", ") + m.column->name + " = " + db.placeholder(bind.size());
    values[m.column->name] = text;
  }
  for (const auto& [col, value] : s.sets) {
    bind.push_back(value);
    // Sets follow the moves. "adjust" is never empty after parsing, so the leading ", " always
    // comes after a move.
    sets += ", " + col->name + " = " + db.placeholder(bind.size());
  }
  // The UPDATE targets the identity of the row just read, not the key again.
  bind.push_back(row[0]);
  const int64_t n =
      db.execute("UPDATE " + t.name + " SET " + sets + " WHERE " + t.identity + " = " + db.integerPlaceholder(bind.size()), bind);
  // Any count other than one means the row changed between the read and the write, reported as a
  // Conflict.
  if (n != 1) throw BatchStepError(DbError::Kind::Conflict, index, step + "the row of " + t.name + " is gone");
  // The updated row's identity is handed back only when the caller asks for it.
  if (identity) *identity = row[0].data;
  return json{{"rowsAffected", 1}, {"values", std::move(values)}};
}

}  // namespace jx::server
