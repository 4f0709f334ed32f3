#include "server/paging.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <regex>

#include "server/backend.h"
#include "server/quoted.h"
#include "server/schema.h"
#include "server/sql_rewriter.h"
#include "server/text_search.h"

namespace jx::server {
namespace {

[[noreturn]] void invalid(const std::string& msg) {
  throw DbError(DbError::Kind::InvalidArgument, "PageShowOne: " + msg);
}

std::string textOf(const nlohmann::json& params, const std::string& slot) {
  auto it = params.find(slot);
  if (it == params.end()) it = params.find(":" + slot);
  if (it == params.end()) invalid("parameter " + quotedInput(slot) + " has no value");
  if (it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  invalid("parameter " + quotedInput(slot) + " must be text");
}

int64_t integerOf(const nlohmann::json& params, const std::string& slot) {
  std::string t = textOf(params, slot);
  size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
  t = b == std::string::npos ? "" : t.substr(b, e - b + 1);
  static const std::regex number(R"(-?\d{1,9})");
  if (!std::regex_match(t, number)) invalid("parameter " + quotedInput(slot) + " must be a whole number, got " + quotedInput(t));
  return std::stoll(t);
}

const std::regex& identifier() {
  static const std::regex r(R"([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?)");
  return r;
}

}  // namespace

PageRequest pageRequestFromParams(const std::vector<std::string>& slots, const nlohmann::json& params) {
  if (slots.size() != 7) invalid("expects 7 parameters, got " + std::to_string(slots.size()));
  PageRequest p;
  p.pageSize = integerOf(params, slots[0]);
  p.pageCurrent = integerOf(params, slots[1]);
  p.fdName = textOf(params, slots[2]);
  p.selectStr = textOf(params, slots[3]);
  p.fromStr = textOf(params, slots[4]);
  p.whereStr = textOf(params, slots[5]);
  p.orderByStr = textOf(params, slots[6]);
  if (p.pageSize < 1) invalid("@PageSize must be at least 1, got " + std::to_string(p.pageSize));
  // std::regex recurses once per character: bound what it reads before it reads it.
  if (p.fdName.size() > 128) invalid("@FdName is longer than 128 bytes");
  if (p.orderByStr.size() > 1024) invalid("@OrderByStr is longer than 1024 bytes");
  if (!std::regex_match(p.fdName, identifier())) invalid("@FdName is not an identifier: " + quotedInput(p.fdName));
  static const std::regex order(
      R"(\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(asc|desc))?\s*(,\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(asc|desc))?\s*)*)",
      std::regex::icase);
  if (!p.orderByStr.empty() && !std::regex_match(p.orderByStr, order))
    invalid("@OrderByStr is not a list of columns with asc/desc: " + quotedInput(p.orderByStr));
  if (p.selectStr.find_first_not_of(" \t\r\n") == std::string::npos) invalid("@SelectStr is empty");
  if (p.fromStr.find_first_not_of(" \t\r\n") == std::string::npos) invalid("@FromStr is empty");
  return p;
}

namespace {

std::string lowerText(std::string s) {
  for (auto& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string unqualified(const std::string& column) {
  size_t dot = column.find('.');
  return dot == std::string::npos ? column : column.substr(dot + 1);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::vector<OrderTerm> pageOrder(const PageRequest& p) {
  std::vector<OrderTerm> terms;
  static const std::regex term(R"(\s*([A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?)(\s+(asc|desc))?\s*)",
                               std::regex::icase);
  std::string order = blank(p.orderByStr) ? p.fdName : p.orderByStr;
  size_t start = 0;
  while (start <= order.size()) {
    size_t comma = order.find(',', start);
    std::string text = order.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::smatch m;
    if (std::regex_match(text, m, term))
      terms.push_back({m[1].str(), m[4].matched && tolower(static_cast<unsigned char>(m[4].str()[0])) == 'd'});
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string key = lowerText(unqualified(p.fdName));
  bool keyed = false;
  for (const auto& t : terms) keyed = keyed || lowerText(unqualified(t.column)) == key;
  // The paging key breaks ties, so rows with equal sort values never repeat across pages.
  if (!keyed) terms.push_back({p.fdName, !terms.empty() && terms.back().desc});
  return terms;
}

namespace {

std::string orderClause(const std::vector<OrderTerm>& terms) {
  std::string out;
  for (const auto& t : terms) out += (out.empty() ? "" : ", ") + t.column + (t.desc ? " DESC" : " ASC");
  return out;
}

}  // namespace

std::string composePageSelect(const PageRequest& p) {
  std::string sql = "SELECT " + p.selectStr + " FROM " + p.fromStr;
  if (!blank(p.whereStr)) sql += " WHERE " + p.whereStr;
  sql += " ORDER BY " + orderClause(pageOrder(p));
  // The limit and offset are bound, so every page of a list shares one prepared statement.
  sql += "\n" + search::pageHint() + " LIMIT :jx_limit OFFSET :jx_offset";
  return sql;
}

}  // namespace jx::server

namespace jx::server {

bool orderedByKeyAlone(const PageRequest& p, bool* descending) {
  static const std::regex single(R"(\s*([A-Za-z_][A-Za-z0-9_]*\.)?([A-Za-z_][A-Za-z0-9_]*)(\s+(asc|desc))?\s*)",
                                 std::regex::icase);
  std::smatch m;
  if (!std::regex_match(p.orderByStr, m, single)) return false;
  std::string key = p.fdName.substr(p.fdName.find('.') == std::string::npos ? 0 : p.fdName.find('.') + 1);
  if (!std::equal(key.begin(), key.end(), m[2].first, m[2].second,
                  [](char a, char b) { return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b)); }) ||
      key.size() != static_cast<size_t>(m[2].length()))
    return false;
  *descending = m[4].matched && (m[4].str()[0] == 'd' || m[4].str()[0] == 'D');
  return true;
}

void bindPageWindow(const PageRequest& p, nlohmann::json& params) {
  params["jx_limit"] = std::to_string(p.pageCurrent < 1 ? 0 : p.pageSize);
  params["jx_offset"] = std::to_string(p.pageCurrent < 1 ? 0 : (p.pageCurrent - 1) * p.pageSize);
}

namespace {

std::vector<Value> bindSlots(const std::vector<std::string>& slots, const nlohmann::json& params) {
  std::vector<Value> bind;
  for (const auto& name : slots) {
    auto it = params.find(name);
    if (it == params.end()) it = params.find(":" + name);
    if (it == params.end()) throw DbError(DbError::Kind::InvalidArgument, "parameter " + quotedInput(name) + " has no value");
    bind.push_back(valueFromJson(*it));
  }
  return bind;
}

bool wordByte(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }

// Words of a backend statement at paren depth 0 and 1 with the byte after each, strings and
// comments skipped. Quoted identifiers count as words.
struct Word {
  std::string text;  // lower case
  int depth;
  char next;  // first non-blank byte after the word, 0 at the end
};

std::vector<Word> wordsOf(std::string_view s) {
  std::vector<Word> out;
  int depth = 0;
  auto nextByte = [&](size_t i) {
    while (i < s.size() && isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i < s.size() ? s[i] : '\0';
  };
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    // E'...' (PostgreSQL) takes backslash escapes: E'it\'s' is one string.
    bool escapes = (c == 'e' || c == 'E') && i + 1 < s.size() && s[i + 1] == '\'' &&
                   (i == 0 || !wordByte(s[i - 1]));
    if (escapes) c = s[++i];
    if (c == '\'') {
      for (++i; i < s.size(); ++i) {
        if (escapes && s[i] == '\\') {
          ++i;
          continue;
        }
        if (s[i] == '\'') {
          if (i + 1 < s.size() && s[i + 1] == '\'') ++i;
          else break;
        }
      }
      ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else if (c == '"') {
      size_t e = s.find('"', i + 1);
      if (e == std::string_view::npos) e = s.size();
      out.push_back({lowerText(std::string(s.substr(i + 1, e - i - 1))), depth, nextByte(e + 1)});
      i = e + 1;
    } else if ((c == '?' || c == '$') && i + 1 < s.size() && isdigit(static_cast<unsigned char>(s[i + 1]))) {
      for (++i; i < s.size() && isdigit(static_cast<unsigned char>(s[i])); ++i) {}
    } else if (wordByte(c) && !isdigit(static_cast<unsigned char>(c))) {
      size_t b = i;
      while (i < s.size() && wordByte(s[i])) ++i;
      out.push_back({lowerText(std::string(s.substr(b, i - b))), depth, nextByte(i)});
    } else {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (isdigit(static_cast<unsigned char>(c)))
        while (i + 1 < s.size() && wordByte(s[i + 1])) ++i;
      ++i;
    }
  }
  return out;
}

}  // namespace

WriteNote describeWrite(std::string_view sql) {
  WriteNote note;
  std::vector<Word> w = wordsOf(sql);
  if (w.empty()) return note;
  size_t t = 1;
  if (w[0].text == "insert") {
    note.kind = WriteNote::Kind::Insert;
    if (t < w.size() && w[t].text == "into") ++t;
  } else if (w[0].text == "update") {
    note.kind = WriteNote::Kind::Update;
  } else if (w[0].text == "delete") {
    note.kind = WriteNote::Kind::Delete;
    if (t < w.size() && w[t].text == "from") ++t;
  } else {
    return note;  // a select writes nothing; anything else stays Unknown
  }
  if (t >= w.size() || w[t].depth != 0) return WriteNote{};
  note.table = w[t].text;
  // WHERE's AND chain: the columns it sets equal, for a caller that knows the identity.
  for (size_t i = t + 1; i < w.size(); ++i) {
    if (w[i].depth != 0 || w[i].text != "where") continue;
    for (size_t j = i + 1; j < w.size(); ++j) {
      if (w[j].text == "or" || w[j].text == "returning") {
        note.whereEquals.clear();
        break;
      }
      if (w[j].depth == 0 && w[j].next == '=') note.whereEquals.push_back(w[j].text);
    }
    break;
  }
  if (note.kind != WriteNote::Kind::Update) return note;
  // SET a = ..., t.b = ...: each word at depth 0 right before '=' is a column set. A value that
  // compares (CASE WHEN x = 1) adds a column too many, which only costs marks.
  size_t i = t + 1;
  while (i < w.size() && !(w[i].text == "set" && w[i].depth == 0)) ++i;
  if (i >= w.size()) return WriteNote{};
  if (w[i].next == '(') {  // SET (a, b) = (...): not read
    note.columns.clear();
    return note;
  }
  for (++i; i < w.size(); ++i) {
    if (w[i].depth == 0 && (w[i].text == "where" || w[i].text == "from" || w[i].text == "returning")) break;
    if (w[i].depth == 0 && w[i].next == '=') note.columns.push_back(w[i].text);
  }
  return note;
}

bool changesOnlyRowsCounted(const WriteNote& note) {
  return note.kind != WriteNote::Kind::Unknown && !note.table.empty();
}

// The tables and columns a list reads outside its select list: a write elsewhere cannot
// change which rows it holds or their order.
struct PageBookmarks::Shape {
  std::vector<std::string> tables;   // lower case, catalogue tables of FROM and WHERE
  std::string keyTable;              // the table whose identity is the paging key
  std::vector<std::string> columns;  // lower case, every word of FROM, WHERE and the order
  bool keyOrderOnly = false;         // inserts into keyTable keep the marks

  static Shape of(const PageRequest& p, const std::vector<OrderTerm>& order) {
    Shape s;
    const auto& catalog = schema::Catalog::instance();
    std::string text = p.fromStr + " \n " + p.whereStr;
    for (const auto& t : order) text += " " + t.column;
    text += " " + p.fdName;
    std::string key = lowerText(unqualified(p.fdName));
    for (const auto& w : wordsOf(text)) {
      if (const schema::Table* t = catalog.findTable(w.text)) {
        std::string name = lowerText(t->name);
        if (std::find(s.tables.begin(), s.tables.end(), name) == s.tables.end()) s.tables.push_back(name);
        if (s.keyTable.empty() && lowerText(t->identity) == key) s.keyTable = name;
      } else if (std::find(s.columns.begin(), s.columns.end(), w.text) == s.columns.end()) {
        s.columns.push_back(w.text);
      }
    }
    s.keyOrderOnly = order.size() == 1;
    return s;
  }
  // The same list with inserts into its key table counted: any insert moves OFFSET positions.
  static Shape withInserts(Shape s) {
    s.keyOrderOnly = false;
    return s;
  }
};

namespace {
thread_local std::vector<WriteNote>* heldNotes = nullptr;  // this thread's open Hold, if any
}

PageBookmarks::Hold::Hold(PageBookmarks* bookmarks) : bookmarks_(bookmarks) {
  if (bookmarks_) heldNotes = &notes_;
}

PageBookmarks::Hold::~Hold() {
  if (!bookmarks_) return;
  heldNotes = nullptr;
  if (!notes_.empty()) bookmarks_->noteUnknownWrite();
}

void PageBookmarks::Hold::release() {
  if (!bookmarks_) return;
  heldNotes = nullptr;
  for (const auto& note : notes_) bookmarks_->noteWrite(note);
  notes_.clear();
  heldNotes = &notes_;
}

void PageBookmarks::Hold::discard() {
  if (!bookmarks_) return;
  if (!notes_.empty()) bookmarks_->noteUnknownWrite();
  notes_.clear();
}

void PageBookmarks::noteWrite(const WriteNote& note) {
  if (shared_) return;
  if (heldNotes) {
    heldNotes->push_back(note);
    return;
  }
  apply(note);
}

void PageBookmarks::apply(const WriteNote& note) {
  std::lock_guard lock(mutex_);
  if (note.table.empty() || note.kind == WriteNote::Kind::Unknown) {
    ++unknownWrites_;
    return;
  }
  bool numeric = note.keysKnown && note.keys.size() <= 4 * kStride;
  for (const auto& k : note.keys)
    numeric = numeric && !k.empty() && k.size() < 19 && k.find_first_not_of("0123456789") == std::string::npos;
  if (numeric && (note.kind == WriteNote::Kind::Delete || (note.kind == WriteNote::Kind::Update && !note.columns.empty()))) {
    // Key-ordered lists of this table count the touched stretches again; the others see a
    // delete or a column update as before.
    if (note.kind == WriteNote::Kind::Delete) ++keyedDeletes_[note.table];
    for (const auto& c : note.columns) ++keyedColumnUpdates_[note.table][c];
    auto shared = std::make_shared<const WriteNote>(WriteNote{note.kind, note.table, note.columns, false, {}, {}});
    auto& log = keyLog_[note.table];
    for (const auto& k : note.keys) log.push_back({++keyedSeq_, std::stoll(k), shared});
    constexpr size_t kMaxLog = 20000;
    if (log.size() > kMaxLog) {
      keyLogCut_[note.table] = log[log.size() / 2 - 1].seq;
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() / 2));
    }
    return;
  }
  switch (note.kind) {
    case WriteNote::Kind::Insert: ++inserts_[note.table]; break;
    case WriteNote::Kind::Delete: ++deletes_[note.table]; break;
    case WriteNote::Kind::Update:
      if (note.columns.empty()) ++wholeRowUpdates_[note.table];
      for (const auto& c : note.columns) ++columnUpdates_[note.table][c];
      break;
    case WriteNote::Kind::Unknown: break;
  }
}

void PageBookmarks::noteUnknownWrite() {
  if (shared_) return;
  if (heldNotes) {
    heldNotes->push_back(WriteNote{});  // no table: unknown
    return;
  }
  std::lock_guard lock(mutex_);
  ++unknownWrites_;
}

namespace {

constexpr auto kLogKept = std::chrono::minutes(15);  // a write's entry stays this long
constexpr auto kLogTrusted = std::chrono::minutes(5);  // a reader that last read longer ago starts afresh
constexpr size_t kLogKeys = 4 * PageBookmarks::kStride;  // more keys than a repair takes: not kept

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
  return out;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  for (size_t from = 0; from < text.size();) {
    size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    out.push_back(text.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

std::string logTime(std::chrono::system_clock::time_point t) {
  std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

void PageBookmarks::logWrites(Backend& db, const std::vector<WriteNote>& notes) {
  if (notes.empty()) return;
  const std::string now = logTime(std::chrono::system_clock::now());
  const std::string insert = "INSERT INTO JX_PageLog (PL_Tx, PL_Table, PL_Kind, PL_Columns, PL_Keys, PL_ShiJian) VALUES (" +
                             std::string(db.rules().currentTransaction) + ", " + db.placeholder(1) + ", " +
                             db.placeholder(2) + ", " + db.placeholder(3) + ", " + db.placeholder(4) + ", " +
                             db.placeholder(5) + ")";
  for (const auto& n : notes) {
    const char* kind = n.kind == WriteNote::Kind::Insert   ? "I"
                       : n.kind == WriteNote::Kind::Update ? "U"
                       : n.kind == WriteNote::Kind::Delete ? "D"
                                                            : "X";
    const bool keys = n.keysKnown && n.keys.size() <= kLogKeys;
    db.execute(insert, {Value::text(n.table), Value::text(kind), Value::text(joined(n.columns)),
                        keys ? Value::text(joined(n.keys)) : Value::null(), Value::text(now)});
  }
  // Now and then a writer clears what no reader needs any more.
  static std::atomic<uint64_t> written{0};
  if (written.fetch_add(1) % 1000 == 999)
    db.execute("DELETE FROM JX_PageLog WHERE PL_ShiJian < " + db.placeholder(1),
               {Value::text(logTime(std::chrono::system_clock::now() - kLogKept))});
}

void PageBookmarks::readLog(Backend& db) {
  std::lock_guard reading(logMutex_);
  const auto now = std::chrono::steady_clock::now();
  const char* finished = db.rules().finishedBelow;
  if (!logRead_ || now - logReadAt_ > kLogTrusted) {
    // Entries from before this look may be gone: every list is taken again.
    if (logRead_) {
      std::lock_guard lock(mutex_);
      ++unknownWrites_;
    }
    logTaken_.clear();
    if (finished) logHorizon_ = db.query(std::string("SELECT ") + finished, {}).rows.at(0).at(0).data;
    else logLastId_ = std::stoll(db.query("SELECT coalesce(max(PL_ID), 0) FROM JX_PageLog", {}).rows.at(0).at(0).data);
    logRead_ = true;
  }
  ResultSet rs;
  if (finished)
    rs = db.query(std::string("SELECT h.x, l.PL_ID, l.PL_Table, l.PL_Kind, l.PL_Columns, l.PL_Keys, l.PL_Tx FROM (SELECT ") +
                      finished + " AS x) h LEFT JOIN JX_PageLog l ON l.PL_Tx >= " + db.placeholder(1) + " ORDER BY l.PL_ID",
                  {Value::text(logHorizon_)});
  else
    rs = db.query("SELECT '', PL_ID, PL_Table, PL_Kind, PL_Columns, PL_Keys, PL_Tx FROM JX_PageLog WHERE PL_ID > " +
                      db.placeholder(1) + " ORDER BY PL_ID",
                  {Value::text(std::to_string(logLastId_))});
  logReadAt_ = now;
  for (const auto& row : rs.rows) {
    if (row[1].isNull()) continue;  // the horizon alone: nothing logged since
    const int64_t id = std::stoll(row[1].data);
    if (finished) {
      if (!logTaken_.emplace(id, row[6].data).second) continue;
    } else {
      logLastId_ = std::max(logLastId_, id);
    }
    WriteNote note;
    const std::string& kind = row[3].data;
    note.kind = kind == "I" ? WriteNote::Kind::Insert
                : kind == "U" ? WriteNote::Kind::Update
                : kind == "D" ? WriteNote::Kind::Delete
                              : WriteNote::Kind::Unknown;
    note.table = row[2].data;
    note.columns = split(row[4].data);
    note.keysKnown = !row[5].isNull();
    if (note.keysKnown) note.keys = split(row[5].data);
    apply(note);
  }
  if (finished && !rs.rows.empty()) {
    // Entries of transactions below the new horizon will not be read again.
    logHorizon_ = rs.rows[0][0].data;
    for (auto it = logTaken_.begin(); it != logTaken_.end();)
      it = it->second < logHorizon_ ? logTaken_.erase(it) : std::next(it);
  }
}

// The sum of every counter a write that may move the list's rows increments. Counters only
// grow, so an unchanged sum means no such write committed since it was taken.
uint64_t PageBookmarks::changeSignature(const Shape& shape) const {
  auto at = [](const std::unordered_map<std::string, uint64_t>& m, const std::string& k) -> uint64_t {
    auto it = m.find(k);
    return it == m.end() ? 0 : it->second;
  };
  uint64_t sum = unknownWrites_;
  for (const auto& t : shape.tables) {
    bool repaired = shape.keyOrderOnly && t == shape.keyTable;  // inserts and keyed changes
    sum += at(deletes_, t) + at(wholeRowUpdates_, t);
    if (!repaired) sum += at(inserts_, t) + at(keyedDeletes_, t);
    for (const auto* m : {&columnUpdates_, repaired ? nullptr : &keyedColumnUpdates_}) {
      auto cols = m ? m->find(t) : columnUpdates_.end();
      if (!m || cols == m->end()) continue;
      for (const auto& c : shape.columns) sum += at(cols->second, c);
    }
  }
  return sum;
}

uint64_t PageBookmarks::insertsInto(const std::string& table) {
  std::lock_guard lock(mutex_);
  auto it = inserts_.find(table);
  return it == inserts_.end() ? 0 : it->second;
}

std::shared_ptr<const PageBookmarks::Marks> PageBookmarks::build(Backend& db, const PageRequest& p,
                                                                const nlohmann::json& params,
                                                                const std::vector<OrderTerm>& order,
                                                                uint64_t signature, uint64_t keyedSeen) {
  const auto& catalog = schema::Catalog::instance();
  std::string where = blank(p.whereStr) ? "" : " WHERE " + p.whereStr;
  std::string keysSql = "SELECT " + p.fdName + " FROM " + p.fromStr + where + " ORDER BY " + orderClause(order);
  sql::Rewritten rw = sql::rewrite(keysSql, db.dialect(), catalog);
  ++builds_;
  auto stops = std::make_shared<Stops>();
  auto finish = [&] {
    auto marks = std::make_shared<Marks>();
    marks->signature = signature;
    marks->keyedSeen = keyedSeen;
    marks->counts = std::make_shared<const std::vector<int64_t>>(stops->rows.size(), kStride);
    marks->stops = std::move(stops);
    return marks;
  };
  auto none = [&] {  // no marks: pages of this list use OFFSET until the next build
    stops = std::make_shared<Stops>();
    return finish();
  };
  std::vector<std::string> keys = db.sampleFirstColumn(rw.text, bindSlots(rw.params, params), kStride);
  if (order.size() == 1) {
    for (const auto& k : keys) {
      int64_t n = 0;
      auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), n);
      if (ec != std::errc() || end != k.data() + k.size()) {
        stops->keys.clear();
        break;
      }
      stops->keys.push_back(n);
    }
    for (auto& k : keys) stops->rows.push_back({std::move(k)});
    return finish();
  }
  // The other order values of the sampled rows, by key, a few hundred keys a statement. The
  // key need not be the last term (a list may order by its key, then a joined table's identity).
  std::unordered_map<std::string, std::vector<std::string>> byKey;
  std::string cols;
  size_t keyAt = order.size() - 1;
  for (size_t i = 0; i < order.size(); ++i) {
    cols += (cols.empty() ? "" : ", ") + order[i].column;
    if (lowerText(unqualified(order[i].column)) == lowerText(unqualified(p.fdName))) keyAt = i;
  }
  constexpr size_t kChunk = 500;
  for (size_t from = 0; from < keys.size(); from += kChunk) {
    std::string in;
    nlohmann::json bound = params;
    for (size_t i = from; i < std::min(keys.size(), from + kChunk); ++i) {
      std::string name = "jx_k" + std::to_string(i - from);
      in += (in.empty() ? ":" : ", :") + name;
      bound[name] = keys[i];
    }
    std::string sql = "SELECT " + cols + " FROM " + p.fromStr + " WHERE " +
                      (blank(p.whereStr) ? "" : "(" + p.whereStr + ") AND ") + p.fdName + " IN (" + in + ")";
    sql::Rewritten frw = sql::rewrite(sql, db.dialect(), catalog);
    ResultSet rs = db.query(frw.text, bindSlots(frw.params, bound));
    for (auto& row : rs.rows) {
      std::vector<std::string> values;
      for (auto& v : row) {
        if (v.isNull()) return none();  // NULLs break the seek
        values.push_back(std::move(v.data));
      }
      std::string key = values[keyAt];
      // A key a join repeats marks no single row: such a list pages by OFFSET.
      if (!byKey.emplace(std::move(key), std::move(values)).second) return none();
    }
  }
  for (const auto& k : keys) {
    auto it = byKey.find(k);
    if (it == byKey.end()) return none();  // a key listed twice
    stops->rows.push_back(it->second);
  }
  return finish();
}

void PageBookmarks::forgetBuild(const std::string& list, uint64_t signature) {
  std::lock_guard lock(mutex_);
  // A build for a newer signature may have taken the list's place meanwhile.
  if (auto it = building_.find(list); it != building_.end() && it->second.signature == signature) building_.erase(it);
}

// Requests for deep pages of one list wait for the one build running instead of scanning the
// same order side by side: at a server's start under 200 tills, eight workers each scanned a
// million keys at once, four seconds on PostgreSQL in which no read was served.
std::shared_ptr<const PageBookmarks::Marks> PageBookmarks::buildOnce(Backend& db, const PageRequest& p,
                                                                    const nlohmann::json& params,
                                                                    const std::vector<OrderTerm>& order,
                                                                    uint64_t signature, uint64_t keyedSeen,
                                                                    const std::string& list, bool& waited) {
  std::promise<std::shared_ptr<const Marks>> promise;
  std::shared_future<std::shared_ptr<const Marks>> running;
  {
    std::lock_guard lock(mutex_);
    // A build that ended since the caller looked for marks left them here: take those (the
    // caller repairs them as it does marks it waited for).
    if (auto kept = lists_.find(list); kept != lists_.end() && kept->second->signature == signature) {
      waited = true;
      return kept->second;
    }
    auto it = building_.find(list);
    if (it != building_.end() && it->second.signature == signature) running = it->second.marks;
    else building_[list] = Building{signature, promise.get_future().share()};
  }
  if (running.valid()) {
    waited = true;
    return running.get();
  }
  std::shared_ptr<const Marks> marks;
  try {
    // Read after the signature: a write noted later may or may not be in the marks, and its
    // note makes them stale (or their stretches counted again) either way.
    marks = build(db, p, params, order, signature, keyedSeen);
  } catch (...) {
    // The waiting requests build for themselves: this one may have failed for its own reasons
    // (its client left, its time ran out).
    promise.set_value(nullptr);
    forgetBuild(list, signature);
    throw;
  }
  {
    std::lock_guard lock(mutex_);
    if (lists_.size() >= kMaxLists) lists_.clear();
    lists_[list] = marks;
  }
  forgetBuild(list, signature);
  promise.set_value(marks);
  return marks;
}

namespace {

// "(a, b, k) <= (:x0, :x1, :x2)", or "k <= :x0" for one term; values bound into `bound`.
std::string rowCompare(const std::vector<OrderTerm>& order, const std::string& op, const std::string& prefix,
                       const std::vector<std::string>& values, nlohmann::json& bound) {
  std::string cols, slots;
  for (size_t i = 0; i < order.size(); ++i) {
    std::string name = prefix + std::to_string(i);
    cols += (i ? ", " : "") + order[i].column;
    slots += (i ? ", :" : ":") + name;
    bound[name] = values[i];
  }
  return order.size() == 1 ? cols + " " + op + " " + slots : "(" + cols + ") " + op + " (" + slots + ")";
}

}  // namespace

std::optional<PagePlan> PageBookmarks::planPage(Backend& db, const PageRequest& p, const nlohmann::json& params) {
  if (p.pageCurrent < 1) return std::nullopt;
  if (shared_ && p.pageCurrent > 1) readLog(db);  // the first page uses neither marks nor a cursor
  std::vector<OrderTerm> order = pageOrder(p);
  // A row-value seek needs one direction; mixed orders stay on OFFSET.
  for (const auto& t : order)
    if (t.desc != order.front().desc) return std::nullopt;
  const bool desc = order.front().desc;
  const bool hasWhere = !blank(p.whereStr);
  int64_t offset = (p.pageCurrent - 1) * p.pageSize;

  PagePlan plan;
  plan.hidden = order.size();
  // One list per text and the values its condition binds (not the page asked for).
  plan.list = p.fromStr + '\x1f' + p.whereStr + '\x1f' + orderClause(order);
  {
    std::string where = hasWhere ? " WHERE " + p.whereStr : "";
    sql::Rewritten rw = sql::rewriteOnce("SELECT 1 FROM " + p.fromStr + where, db.dialect(), schema::Catalog::instance());
    for (const Value& v : bindSlots(rw.params, params))
      plan.list += '\x1f' + std::string(v.isNull() ? "\x01" : "") + v.data;
  }
  Shape shape = Shape::of(p, order);
  std::shared_ptr<const Marks> marks;
  std::optional<Cursor> cursor;
  uint64_t signature, keyedSeen;
  {
    std::lock_guard lock(mutex_);
    signature = changeSignature(shape);
    keyedSeen = keyedSeq_;
    plan.signature = changeSignature(Shape::withInserts(shape));
    if (auto it = lists_.find(plan.list); it != lists_.end() && it->second->signature == signature) marks = it->second;
    if (auto it = cursors_.find(plan.list); it != cursors_.end() && it->second.signature == plan.signature &&
                                            it->second.pageSize == p.pageSize && it->second.page + 1 == p.pageCurrent)
      cursor = it->second;
  }

  std::string head = "SELECT " + p.selectStr;
  for (size_t i = 0; i < order.size(); ++i) head += ", " + order[i].column + " AS jx_o" + std::to_string(i);
  head += " FROM " + p.fromStr + " WHERE " + (hasWhere ? "(" + p.whereStr + ") AND " : "");
  const std::string tail = " ORDER BY " + orderClause(order) + "\n" + search::pageHint() + " LIMIT :jx_limit OFFSET :jx_offset";
  plan.params = params;
  plan.params["jx_limit"] = std::to_string(p.pageSize);

  // The client reads on from the page it had: the rows after its last row, nothing skipped.
  if (cursor) {
    plan.sql = head + rowCompare(order, desc ? "<" : ">", "jx_c", cursor->lastRow, plan.params) + tail;
    plan.params["jx_offset"] = "0";
    return plan;
  }
  const int64_t asked = offset;
  auto plain = [&] {
    plan.sql = head + "1=1" + tail;
    plan.params["jx_offset"] = std::to_string(asked);
    return plan;
  };
  if (offset < kStride) return plain();

  if (marks && order.size() == 1) marks = repair(db, p, params, shape, desc, marks, plan.list);
  if (!marks) {
    bool waited = false;
    marks = buildOnce(db, p, params, order, signature, keyedSeen, plan.list, waited);
    // Marks another request took may predate keyed changes this one has seen.
    if (waited && marks && order.size() == 1) marks = repair(db, p, params, shape, desc, marks, plan.list);
    if (!marks) marks = build(db, p, params, order, signature, keyedSeen);
  }
  const auto& rows = marks->stops->rows;
  if (rows.empty()) return plain();

  if (order.size() == 1) {
    // Rows inserted since the marks were taken precede the first mark of a descending list;
    // after them each stretch holds its counted rows.
    int64_t position = 0;
    if (desc && marks->headRows >= 0 && marks->headInserts == insertsInto(shape.keyTable)) {
      position = marks->headRows;
    } else if (desc) {
      const uint64_t inserts = insertsInto(shape.keyTable);  // before the count: a later insert is noted after it
      std::string countSql = "SELECT count(" + p.fdName + ") FROM " + p.fromStr + " WHERE " +
                             (hasWhere ? "(" + p.whereStr + ") AND " : "") + p.fdName + " > :jx_head";
      nlohmann::json bound = params;
      bound["jx_head"] = rows.front().front();
      sql::Rewritten rw = sql::rewrite(countSql, db.dialect(), schema::Catalog::instance());
      position = std::stoll(db.query(rw.text, bindSlots(rw.params, bound)).rows.at(0).at(0).data);
      auto counted = std::make_shared<Marks>(*marks);
      counted->headRows = position;
      counted->headInserts = inserts;
      std::lock_guard lock(mutex_);
      if (auto it = lists_.find(plan.list); it != lists_.end() && it->second == marks) it->second = counted;
    }
    if (offset < position) return plain();
    size_t stretch = 0;
    // Rows appended to an ascending list lie past its last mark: the last stretch takes them.
    const auto& counts = *marks->counts;
    while (stretch + 1 < rows.size() && position + counts[stretch] <= offset) position += counts[stretch++];
    plan.sql = head + rowCompare(order, desc ? "<=" : ">=", "jx_mark", rows[stretch], plan.params) + tail;
    plan.params["jx_offset"] = std::to_string(offset - position);
    return plan;
  }

  size_t stretch = static_cast<size_t>(offset / kStride);
  if (stretch >= rows.size()) {
    plan.sql = head + "1=0" + tail;  // past the last row
    plan.params["jx_offset"] = "0";
    return plan;
  }
  plan.sql = head + rowCompare(order, desc ? "<=" : ">=", "jx_mark", rows[stretch], plan.params) + tail;
  plan.params["jx_offset"] = std::to_string(offset - static_cast<int64_t>(stretch) * kStride);
  return plan;
}

std::shared_ptr<const PageBookmarks::Marks> PageBookmarks::repair(Backend& db, const PageRequest& p,
                                                                 const nlohmann::json& params, const Shape& shape,
                                                                 bool desc, const std::shared_ptr<const Marks>& marks,
                                                                 const std::string& list) {
  std::vector<int64_t> keys;
  uint64_t upTo;
  {
    std::lock_guard lock(mutex_);
    upTo = keyedSeq_;
    if (upTo == marks->keyedSeen) return marks;
    auto cut = keyLogCut_.find(shape.keyTable);
    if (cut != keyLogCut_.end() && cut->second > marks->keyedSeen) return nullptr;  // log cut past the marks
    auto log = keyLog_.find(shape.keyTable);
    if (log != keyLog_.end())
      for (auto it = log->second.rbegin(); it != log->second.rend() && it->seq > marks->keyedSeen; ++it) {
        bool moves = it->note->kind == WriteNote::Kind::Delete;
        for (const auto& c : it->note->columns)
          moves = moves || std::find(shape.columns.begin(), shape.columns.end(), c) != shape.columns.end();
        if (moves) keys.push_back(it->key);
      }
  }
  // The stretch of each key: the last mark at or before it in the list's order.
  const Stops& stops = *marks->stops;
  const std::vector<int64_t>& markKeys = stops.keys;
  if (!keys.empty() && markKeys.size() != stops.rows.size()) return nullptr;  // keys that are not numbers
  std::vector<size_t> touched;
  bool headMoved = false;
  for (int64_t k : keys) {
    if (markKeys.empty()) break;
    size_t s = 0;
    // Marks run in the list's order: down for a descending list, up for an ascending one.
    auto before = [&](int64_t mark) { return desc ? mark >= k : mark <= k; };
    if (!before(markKeys.front())) {  // among the rows before the first mark
      headMoved = true;
      continue;
    }
    size_t lo = 0, hi = markKeys.size();
    while (hi - lo > 1) {
      size_t mid = (lo + hi) / 2;
      (before(markKeys[mid]) ? lo : hi) = mid;
    }
    s = lo;
    if (s + 1 < markKeys.size() && std::find(touched.begin(), touched.end(), s) == touched.end()) touched.push_back(s);
  }
  if (touched.size() * 4 > stops.rows.size() + 8) return nullptr;  // cheaper to take them again
  auto fixed = std::make_shared<Marks>(*marks);  // shares the stops, and the counts unless touched
  fixed->keyedSeen = upTo;
  if (headMoved) fixed->headRows = -1;
  auto keep = [&](std::shared_ptr<const Marks> m) {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(list);
    if (it != lists_.end() && it->second == marks) it->second = m;
    return m;
  };
  if (touched.empty()) return keep(fixed);
  auto counts = std::make_shared<std::vector<int64_t>>(*marks->counts);
  bool hasWhere = !blank(p.whereStr);
  std::string countSql = "SELECT count(" + p.fdName + ") FROM " + p.fromStr + " WHERE " +
                         (hasWhere ? "(" + p.whereStr + ") AND " : "") + p.fdName + (desc ? " <= " : " >= ") +
                         ":jx_from AND " + p.fdName + (desc ? " > " : " < ") + ":jx_to";
  sql::Rewritten rw = sql::rewrite(countSql, db.dialect(), schema::Catalog::instance());
  for (size_t s : touched) {
    nlohmann::json bound = params;
    bound["jx_from"] = stops.rows[s].front();
    bound["jx_to"] = stops.rows[s + 1].front();
    (*counts)[s] = std::stoll(db.query(rw.text, bindSlots(rw.params, bound)).rows.at(0).at(0).data);
  }
  fixed->counts = std::move(counts);
  return keep(fixed);
}

void PageBookmarks::servedPage(const PagePlan& plan, const PageRequest& p, std::vector<std::string> lastRow) {
  std::lock_guard lock(mutex_);
  if (lastRow.size() != plan.hidden) {  // an empty page, or a NULL among the order values
    cursors_.erase(plan.list);
    return;
  }
  if (cursors_.size() >= kMaxLists) cursors_.clear();
  cursors_[plan.list] = Cursor{plan.signature, p.pageCurrent, p.pageSize, std::move(lastRow)};
}

sql::Dialect WriteRecorder::dialect() const { return db_.dialect(); }

void WriteRecorder::record(const std::string& sql, int64_t rowsAffected) {
  WriteNote note = describeWrite(sql);
  if (rowsAffected == 0 && changesOnlyRowsCounted(note)) return;  // no row changed
  if (note.kind == WriteNote::Kind::Unknown && note.table.empty()) {
    // A select reads; anything else unrecognised counts as a write of any table.
    auto w = wordsOf(sql);
    bool writes = false;
    for (size_t i = 0; i < w.size(); ++i)  // "for update" / "for no key update" only lock
      writes = writes || w[i].text == "insert" || w[i].text == "delete" ||
               (w[i].text == "update" && (i == 0 || (w[i - 1].text != "for" && w[i - 1].text != "key")));
    if (!w.empty() && (w[0].text == "select" || w[0].text == "with") && !writes) return;
  }
  if (inTransaction_) pending_.push_back(std::move(note));
  else if (bookmarks_.shared()) PageBookmarks::logWrites(db_, {note});
  else bookmarks_.noteWrite(note);
}

ResultSet WriteRecorder::query(const std::string& sql, const std::vector<Value>& params) {
  ResultSet rs = db_.query(sql, params);
  record(sql);
  return rs;
}

int64_t WriteRecorder::execute(const std::string& sql, const std::vector<Value>& params) {
  int64_t n = db_.execute(sql, params);
  record(sql, n);
  return n;
}

std::vector<std::string> WriteRecorder::sampleFirstColumn(const std::string& sql, const std::vector<Value>& params,
                                                          int64_t stride) {
  return db_.sampleFirstColumn(sql, params, stride);
}

int64_t WriteRecorder::insert(const std::string& sql, const std::vector<Value>& params, const std::string& identity) {
  int64_t key = db_.insert(sql, params, identity);
  record(sql);
  return key;
}

void WriteRecorder::begin() {
  db_.begin();
  inTransaction_ = true;
  pending_.clear();
}

void WriteRecorder::commit() {
  if (bookmarks_.shared()) PageBookmarks::logWrites(db_, pending_);
  db_.commit();
  inTransaction_ = false;
  for (const auto& note : pending_) bookmarks_.noteWrite(note);
  pending_.clear();
}

void WriteRecorder::rollback() noexcept {
  db_.rollback();
  inTransaction_ = false;
  pending_.clear();
}

void WriteRecorder::createSchema(const schema::Catalog& catalog) {
  db_.createSchema(catalog);
  bookmarks_.noteUnknownWrite();
}

}  // namespace jx::server
