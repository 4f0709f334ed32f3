// The posting helper: guarded updates and inserts built from the schema's names, and the
// transaction that refuses as a whole (contract in posting.h).
#include "server/posting.h"

#include "server/backend.h"
#include "server/quoted.h"
#include "server/schema.h"

namespace jx::server {
namespace {

// Unknown names are programming errors, so this throws std::logic_error rather than refusing;
// post() catches only PostingRefused, so it escapes post().
const schema::Table& tableNamed(const std::string& name) {
  const schema::Table* t = schema::Catalog::instance().findTable(name);
  if (!t) throw std::logic_error("posting: no table \"" + name + "\" in the schema");
  return *t;
}

// Callers build SQL from the returned Column's name, not from the string they were given.
const schema::Column& columnNamed(const schema::Table& t, const std::string& name) {
  const schema::Column* c = t.findColumn(name);
  if (!c) throw std::logic_error("posting: table " + t.name + " has no column \"" + name + "\"");
  return *c;
}

// `column = slot`, the slot cast when the column is the integer identity.
std::string keyEquals(Backend& db, const schema::Column& key, size_t slot) {
  // Integer identity keys get the backend's integer slot; every other key column takes a plain
  // placeholder.
  return key.name + " = " +
         (key.type == schema::ColumnType::Identity ? db.integerPlaceholder(slot) : db.placeholder(slot));
}

}  // namespace

std::optional<std::string> Posting::read(const std::string& table, const std::string& keyColumn, const Value& key,
                                         const std::string& column) {
  const schema::Table& t = tableNamed(table);
  const schema::Column& k = columnNamed(t, keyColumn);
  const schema::Column& c = columnNamed(t, column);
  // With several rows sharing the key, ORDER BY identity LIMIT 1 returns the first by identity.
  // Unlike lockRow(), no lock is asked for.
  ResultSet rs = db_.query("SELECT " + c.name + " FROM " + t.name + " WHERE " + keyEquals(db_, k, 1) +
                               " ORDER BY " + t.identity + " LIMIT 1",
                           {key});
  if (rs.rows.empty()) return std::nullopt;
  return rs.rows[0][0].data;
}

std::optional<std::vector<Value>> Posting::lockRow(const std::string& table, const std::string& keyColumn,
                                                   const Value& key, const std::vector<std::string>& columns) {
  const schema::Table& t = tableNamed(table);
  const schema::Column& k = columnNamed(t, keyColumn);
  std::string list;
  // Each name is checked against the schema; an empty list is rejected only after the loop.
  for (const std::string& name : columns) list += (list.empty() ? "" : ", ") + columnNamed(t, name).name;
  if (list.empty()) throw std::logic_error("posting: a read of " + t.name + " without columns");
  // The backend's rules supply the locking suffix, appended after LIMIT 1 so it applies to the one
  // row returned.
  ResultSet rs = db_.query("SELECT " + list + " FROM " + t.name + " WHERE " + keyEquals(db_, k, 1) + " ORDER BY " +
                               t.identity + " LIMIT 1" + db_.rules().lockRowsForWrite,
                           {key});
  if (rs.rows.empty()) return std::nullopt;
  return std::move(rs.rows[0]);
}

void Posting::update(const std::string& table, const std::string& keyColumn, const Value& key,
                     const std::vector<Change>& changes) {
  const schema::Table& t = tableNamed(table);
  const schema::Column& k = columnNamed(t, keyColumn);
  if (changes.empty()) throw std::logic_error("posting: an update of " + t.name + " without changes");
  std::vector<Value> bind;
  std::string sets, guards;
  // Each change binds `now`, then `old`, so the slots alternate. For two changes a and b: a = $1
  // with guard a ≡ $2, b = $3 with guard b ≡ $4, and the key takes $5.
  for (const Change& ch : changes) {
    const schema::Column& c = columnNamed(t, ch.column);
    bind.push_back(ch.now);
    sets += (sets.empty() ? "" : ", ") + c.name + " = " + db_.placeholder(bind.size());
    bind.push_back(ch.old);
    // The null-safe comparison lets a guard whose old value is NULL match a row still holding
    // NULL.
    guards += " AND " + db_.nullSafeEqual(c.name, db_.placeholder(bind.size()));
  }
  bind.push_back(key);
  int64_t n = db_.execute("UPDATE " + t.name + " SET " + sets + " WHERE " + keyEquals(db_, k, bind.size()) + guards,
                          bind);
  // A count of 0 means a guard failed or the row is gone. More than 1 means the key is not unique.
  // Both refuse by throwing out of the body.
  if (n != 1)
    refuse(posting::Refusal{.reason = posting::Reason::Changed,
                            .key = key.data,
                            .detail = "posting: " + t.name + " " + k.name + " " + quotedInput(key.data) + " " +
                                      (n == 0 ? "was changed since it was read, or is gone" : "matches several rows")});
}

void Posting::insert(const std::string& table, const std::vector<std::pair<std::string, Value>>& values) {
  const schema::Table& t = tableNamed(table);
  std::vector<Value> bind;
  std::string cols, slots;
  for (const auto& [name, value] : values) {
    const schema::Column& c = columnNamed(t, name);
    // An identity column is never written; with no values at all, the row takes its defaults.
    if (c.type == schema::ColumnType::Identity) throw std::logic_error("posting: the identity " + c.name + " is not written");
    bind.push_back(value);
    cols += (cols.empty() ? "" : ", ") + c.name;
    slots += (slots.empty() ? "" : ", ") + db_.placeholder(bind.size());
  }
  db_.execute(cols.empty() ? "INSERT INTO " + t.name + " DEFAULT VALUES"
                           : "INSERT INTO " + t.name + " (" + cols + ") VALUES (" + slots + ")",
              bind);
}

// Throwing unwinds the body; post() turns it into false, or lets it escape when joined to an outer
// transaction.
void Posting::refuse(posting::Refusal refusal) { throw PostingRefused(std::move(refusal)); }

bool post(Backend& db, const std::function<bool(Posting&)>& body) {
  Posting p(db);
  // When the posting joins an outer transaction, a refusal must throw so the outer owner rolls
  // everything back.
  if (db.inWriteTransaction()) {
    // Only the outer owner can undo what was written before the refusal.
    if (!body(p)) throw PostingRefused("posting refused");
    return true;
  }
  try {
    inTransaction(db, [&] {
      // Turning a false answer into a throw makes inTransaction roll back; the catch below
      // converts it to false. Other exceptions propagate unchanged.
      if (!body(p)) throw PostingRefused("posting refused");
    });
    return true;
  } catch (const PostingRefused&) {
    return false;
  }
}

}  // namespace jx::server
