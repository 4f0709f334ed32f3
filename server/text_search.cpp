// Trigram prefilters: their SQL, their markers and the backends' cut; see text_search.h.
#include "server/text_search.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "server/schema.h"

namespace jx::server::search {
namespace {

// Markers carry a number made at start, so a client's comment or string cannot pose as one
// (a forged marker could otherwise cut a piece out of the client's own statement).
const std::string& nonce() {
  static const std::string n = [] {
    std::random_device rd;
    std::string s;
    const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) s += hex[rd() % 16];
    return s;
  }();
  return n;
}

std::string startMarker() { return "/*jx:search:" + nonce() + ":"; }
std::string charsMarker() { return "/*jx:chars:" + nonce() + ":"; }
std::string caselessMarker() { return "/*jx:ci:" + nonce() + ":"; }
std::string endMarker() { return "/*jx:end:" + nonce() + "*/"; }
std::string pageMarker() { return "/*jx:page:" + nonce() + "*/"; }
std::string countMarker() { return "/*jx:count:" + nonce() + ":"; }
std::string otherwiseMarker() { return "/*jx:otherwise:" + nonce() + "*/"; }

bool startsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

// Bytes of the UTF-8 character starting with `c` (1 for a stray continuation byte).
size_t charLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// The code point of the well-formed UTF-8 character `ch`, or -1.
int32_t codePoint(std::string_view ch) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(ch[i]); };
  switch (ch.size()) {
    case 1: return b(0) < 0x80 ? b(0) : -1;
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return -1;
  }
}

// No lower-casing changes it and none yields it: the ranges below hold no letter with a case.
bool caselessCharacter(int32_t c) {
  if (c < 0) return false;
  if (c < 0x80) return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  return (c >= 0x3000 && c <= 0x30FF)      // CJK symbols and punctuation, hiragana, katakana
         || (c >= 0x3400 && c <= 0x4DBF)   // CJK ideographs, extension A
         || (c >= 0x4E00 && c <= 0x9FFF)   // CJK ideographs
         || (c >= 0xF900 && c <= 0xFAFF)   // CJK compatibility ideographs
         || (c >= 0xFF01 && c <= 0xFF20)   // full-width signs and digits
         || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65)
         || (c >= 0x20000 && c <= 0x3FFFF);  // CJK ideographs, extensions B and later
}

}  // namespace

std::string pageHint() { return pageMarker(); }

namespace {

// The rows holding every one of the characters with `rows` each.
double rowsTogether(const std::vector<double>& rows, double indexRows) {
  double together = *std::min_element(rows.begin(), rows.end());
  // Three or more reach here only when their trigrams were judged common (or a wildcard split
  // them): such characters go together ("会员七"), and the rarest judges.
  if (indexRows > 0 && rows.size() <= 2) {
    together = indexRows;
    for (double r : rows) together *= std::min(1.0, r / indexRows);
  }
  return together;
}

}  // namespace

bool scopePays(const std::vector<double>& rows, double indexRows, double scopeRows) {
  if (rows.empty() || indexRows <= 0 || scopeRows <= 0) return false;
  const double spared = rowsTogether(rows, indexRows) * std::max(0.0, 1.0 - scopeRows / indexRows);
  return spared * static_cast<double>(kScopeEntriesPerRow) > scopeRows;
}

bool commonTogether(const std::vector<double>& rows, double indexRows, int64_t share, int64_t rowsLine,
                    double scopeRows) {
  if (rows.empty()) return false;
  const double together = rowsTogether(rows, indexRows);
  if (scopeRows <= 0 || indexRows <= 0) return commonGram(together, indexRows, share, rowsLine);
  // A name is not more common in one company than in another: the scope's share of the holders,
  // weighed against the scope's own rows (what the plain scan of its rows reads).
  return commonGram(together * std::min(1.0, scopeRows / indexRows), scopeRows, share, rowsLine);
}

std::string textTableName(const schema::Table& t) { return t.name + "_search"; }

std::string indexName(const schema::Table& t) { return "ix_" + t.name + "_search"; }

std::string charsTableName(const schema::Table& t) {
  return t.name + (t.searchScope.empty() ? "" : "_" + t.searchScope) + "_chars";
}

std::string scopeToken(std::string_view scope) { return kScopeMark + std::string(scope); }

bool isScopeToken(std::string_view token) { return token.size() > 1 && token.front() == kScopeMark; }

std::string scopedCharacterToken(std::string_view scope, std::string_view character) {
  return scopeToken(scope) + kScopeMark + std::string(character);
}

std::string charsIndexName(const schema::Table& t) {
  return "ix_" + t.name + (t.searchScope.empty() ? "" : "_" + t.searchScope) + "_chars";
}

std::string statisticsName(const schema::Table& t) { return "st_" + t.name + "_text"; }

std::string foldAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::set<std::string> likeCharacters(std::string_view pattern) {
  std::set<std::string> out;
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '%' || c == '_') {
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) ++i;
    size_t n = std::min(charLength(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
    out.insert(foldAscii(pattern.substr(i, n)));
    i += n;
  }
  return out;
}

std::set<std::string> likeTrigrams(std::string_view pattern) {
  std::set<std::string> out;
  std::vector<std::string> run;  // the literal characters since the last wildcard
  auto take = [&] {
    for (size_t k = 0; k + 3 <= run.size(); ++k) out.insert(run[k] + run[k + 1] + run[k + 2]);
    run.clear();
  };
  for (size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    if (c == '%' || c == '_') {
      take();
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) ++i;
    size_t n = std::min(charLength(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
    run.push_back(foldAscii(pattern.substr(i, n)));
    i += n;
  }
  take();
  return out;
}

bool caseless(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size();) {
    size_t n = std::min(charLength(static_cast<unsigned char>(pattern[i])), pattern.size() - i);
    if (!caselessCharacter(codePoint(pattern.substr(i, n)))) return false;
    i += n;
  }
  return true;
}

std::string joinedText(const schema::Table& t, std::string_view qualifier) {
  std::string out;
  for (const auto& c : t.searchColumns) {
    if (!out.empty()) out += "||";
    out += "coalesce(";
    if (!qualifier.empty()) {
      out += qualifier;
      out += '.';
    }
    out += c + ",'')";
  }
  return out;
}

bool hasTrigramRun(std::string_view pattern) {
  if (pattern.size() < 2 || pattern.front() != '%' || pattern.back() != '%') return false;
  size_t escapes = 0;  // a '\' before the last '%' makes it literal, unless itself escaped
  for (size_t k = pattern.size() - 1; k > 0 && pattern[k - 1] == '\\'; --k) ++escapes;
  if (escapes % 2) return false;
  int run = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (!startsCharacter(c)) continue;  // the rest of a character already counted
    if (c == '\\' && i + 1 < pattern.size()) c = static_cast<unsigned char>(pattern[++i]);
    else if (c == '%' || c == '_') c = 0;
    if (c == '%' || c == '_' || c == 0) run = 0;
    else if (++run >= 3) return true;
  }
  return false;
}

std::string unescapedSuperset(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      char e = pattern[++i];
      out += (e == '%' || e == '_') ? '_' : e;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Each prefilter's marker and its condition over `t`'s rows called `qualifier`.
// A marker's index may carry "~share", the share of its rows past which a gram is common
// (commonGram); without it kCommonShare.
std::vector<std::pair<std::string, std::string>> prefilterConditions(const schema::Table& t, const sql::DialectRules& rules,
                                                                     std::string_view qualifier, size_t slot,
                                                                     const std::string& share = {}, size_t scopeSlot = 0) {
  const std::string param = rules.paramSigil + std::to_string(slot), number = std::to_string(slot);
  // SQLite's character table holds each row's scope as a token of its own: asked with the
  // statement's scope, it intersects the two as PostgreSQL's index does with the column.
  const bool scoped = scopeSlot > 0 && !t.searchScope.empty();
  const std::string scope = scoped ? "@" + std::to_string(scopeSlot) : "";
  const std::string scopeArg = scoped ? ", " + (rules.paramSigil + std::to_string(scopeSlot)) : "";
  const std::string key = std::string(qualifier) + "." + t.identity;
  if (rules.searchThroughTextTable) {
    // "IS NOT NULL" tells SQLite that a row of an outer join's NULL side cannot pass, so the
    // join may start from the text table (3.40 draws no such conclusion from IN or LIKE).
    auto chars = [&](const std::string& mark, const std::string& arg) {
      return std::pair{charsMarker() + number + ":" + charsTableName(t) + share + mark + "*/",
                       key + " IS NOT NULL AND " + key + " IN (SELECT rowid FROM " + charsTableName(t) + " WHERE " +
                           charsTableName(t) + " MATCH jx_chars_match(" + param + arg + "))"};
    };
    std::vector<std::pair<std::string, std::string>> out{
        {startMarker() + number + ":" + textTableName(t) + share + "*/",
         key + " IS NOT NULL AND " + key + " IN (SELECT rowid FROM " + textTableName(t) +
             " WHERE t LIKE jx_unescaped_like(" + param + "))"}};
    // Scoped first; route() keeps it where the scope pays, else the characters alone.
    if (scoped) out.push_back(chars(scope, scopeArg));
    out.push_back(chars({}, {}));
    return out;
  }
  return {{startMarker() + number + ":" + indexName(t) + share + "*/",
           "(" + joinedText(t, qualifier) + ") ILIKE " + param + " ESCAPE '\\'"},
          {charsMarker() + number + ":" + charsIndexName(t) + share + "*/",
           "jx_chars(" + joinedText(t, qualifier) + ") @> jx_like_chars(" + param + ")"}};
}

}  // namespace

std::string prefilter(const schema::Table& t, const sql::DialectRules& rules, std::string_view qualifier, size_t slot,
                      size_t scopeSlot) {
  std::string out;
  for (const auto& [marker, condition] : prefilterConditions(t, rules, qualifier, slot, {}, scopeSlot))
    out += marker + condition + " AND " + endMarker();
  return out;
}

std::string prefilterThrough(const schema::Table& t, const sql::DialectRules& rules, std::string_view outerKey,
                             std::string_view key, size_t slot) {
  const std::string alias = "jx_copied";
  // PostgreSQL: the keys found as an array got once before the rows are read. As a join the
  // planner weighs the look-up (costed as calling jx_chars on every row found) against testing
  // the copy of each of the company's rows, and for a rare text ("燕", 20 of 100,000 stock rows)
  // took the test of all 100,000 now and then (100-200 ms, against 0.5 ms). route() keeps the
  // prefilter only for texts in few of the copied rows, so the array stays short.
  const bool array = !rules.searchThroughTextTable;
  std::string out;
  for (const auto& [marker, condition] :
       prefilterConditions(t, rules, alias, slot, "~" + std::to_string(kCommonShareThroughCopy)))
    out += marker + std::string(outerKey) + (array ? " = ANY(ARRAY(SELECT " : " IN (SELECT ") + alias + "." +
           std::string(key) + " FROM " + t.name + " " + alias + " WHERE " + condition + (array ? "))" : ")") + " AND " +
           endMarker();
  return out;
}

std::string concatenated(const schema::Table& t, std::string_view qualifier) {
  std::string out;
  for (const auto& c : t.searchColumns) {
    if (!out.empty()) out += "||";
    if (!qualifier.empty()) out += std::string(qualifier) + ".";
    out += c;
  }
  return out;
}

namespace {

// Each table with a copy, and the table it copies.
std::vector<std::pair<const schema::Table*, const schema::Table*>> copies(const schema::Catalog& catalog) {
  std::vector<std::pair<const schema::Table*, const schema::Table*>> out;
  for (const auto& t : catalog.tables())
    if (!t.searchCopy.column.empty()) out.emplace_back(&t, catalog.findTable(t.searchCopy.of));
  return out;
}

// The copy for the row of `t` called `row`: the copied row's joined text, NULL without one.
std::string copiedText(const schema::Table& t, const schema::Table& of, const std::string& row) {
  return "(SELECT " + concatenated(of, "jx_copied") + " FROM " + of.name + " jx_copied WHERE jx_copied." +
         t.searchCopy.ofKey + " = " + row + "." + t.searchCopy.key + ")";
}

}  // namespace

std::vector<std::string> copyTables(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const auto& [t, of] : copies(catalog)) {
    out.push_back(t->name);
    out.push_back(of->name);
  }
  return out;
}

std::vector<std::string> copyFill(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const auto& [t, of] : copies(catalog))
    out.push_back("UPDATE " + t->name + " SET " + t->searchCopy.column + " = " + copiedText(*t, *of, t->name));
  return out;
}

std::vector<std::string> copyStatistics(const schema::Catalog& catalog, sql::Dialect d) {
  std::vector<std::string> out;
  if (!sql::rulesOf(d).columnStatisticsTarget) return out;
  for (const auto& [t, of] : copies(catalog))
    out.push_back("ALTER TABLE " + t->name + " ALTER COLUMN " + t->searchCopy.column + " SET STATISTICS " +
                  std::to_string(kCopyStatistics));
  return out;
}

std::vector<std::string> copyTriggers(const schema::Catalog& catalog, sql::Dialect d) {
  std::vector<std::string> out;
  for (const auto& [t, of] : copies(catalog)) {
    const auto& c = t->searchCopy;
    const std::string own = "jx_copy_" + t->name, copied = "jx_copied_" + t->name;
    std::string ofColumns = c.ofKey;  // the key and the search columns, each once
    for (const auto& col : of->searchColumns)
      if (col != c.ofKey) ofColumns += ", " + col;
    // The rows of `t` whose copy a change of the copied row `row` touches, copied again.
    auto recopy = [&](const std::string& row) {
      return "UPDATE " + t->name + " SET " + c.column + " = " + copiedText(*t, *of, t->name) + " WHERE " + c.key + " = " +
             row + "." + c.ofKey + ";";
    };
    if (sql::rulesOf(d).beforeTriggerSetsRow) {
      // The row's own copy is set before it is written, so a bulk insert writes each row once.
      out.push_back("CREATE OR REPLACE FUNCTION " + own + "_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN NEW." +
                    c.column + " := " + copiedText(*t, *of, "NEW") + "; RETURN NEW; END $$");
      out.push_back("DROP TRIGGER IF EXISTS " + own + " ON " + t->name + "; CREATE TRIGGER " + own +
                    " BEFORE INSERT OR UPDATE OF " + c.key + ", " + c.column + " ON " + t->name +
                    " FOR EACH ROW EXECUTE FUNCTION " + own + "_f()");
      std::string unchanged;
      for (const auto& col : of->searchColumns) unchanged += " AND OLD." + col + " IS NOT DISTINCT FROM NEW." + col;
      out.push_back("CREATE OR REPLACE FUNCTION " + copied + "_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "IF TG_OP = 'UPDATE' AND OLD." + c.ofKey + " IS NOT DISTINCT FROM NEW." + c.ofKey + unchanged +
                    " THEN RETURN NULL; END IF; IF TG_OP <> 'INSERT' THEN " + recopy("OLD") +
                    " END IF; IF TG_OP <> 'DELETE' THEN " + recopy("NEW") + " END IF; RETURN NULL; END $$");
      out.push_back("DROP TRIGGER IF EXISTS " + copied + " ON " + of->name + "; CREATE TRIGGER " + copied +
                    " AFTER INSERT OR DELETE OR UPDATE OF " + ofColumns + " ON " + of->name +
                    " FOR EACH ROW EXECUTE FUNCTION " + copied + "_f()");
      continue;
    }
    // SQLite sets a written row's copy after it is written; the WHEN leaves a row whose copy is
    // right alone (and ends the trigger's own update of it).
    const std::string wrong = " WHEN new." + c.column + " IS NOT " + copiedText(*t, *of, "new");
    const std::string fix = " BEGIN UPDATE " + t->name + " SET " + c.column + " = " + copiedText(*t, *of, "new") +
                            " WHERE " + t->identity + " = new." + t->identity + "; END";
    out.push_back("DROP TRIGGER IF EXISTS " + own + "_insert; CREATE TRIGGER " + own + "_insert AFTER INSERT ON " +
                  t->name + " FOR EACH ROW" + wrong + fix);
    out.push_back("DROP TRIGGER IF EXISTS " + own + "_update; CREATE TRIGGER " + own + "_update AFTER UPDATE OF " +
                  c.key + ", " + c.column + " ON " + t->name + " FOR EACH ROW" + wrong + fix);
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_insert; CREATE TRIGGER " + copied + "_insert AFTER INSERT ON " +
                  of->name + " FOR EACH ROW BEGIN " + recopy("new") + " END");
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_update; CREATE TRIGGER " + copied + "_update AFTER UPDATE OF " +
                  ofColumns + " ON " + of->name + " FOR EACH ROW BEGIN " + recopy("old") + " " + recopy("new") + " END");
    out.push_back("DROP TRIGGER IF EXISTS " + copied + "_delete; CREATE TRIGGER " + copied + "_delete AFTER DELETE ON " +
                  of->name + " FOR EACH ROW BEGIN " + recopy("old") + " END");
  }
  return out;
}

std::string likeOperator(const sql::DialectRules& rules, std::string_view written, size_t slot) {
  std::string op;
  for (const char* c = rules.caseInsensitiveLike; *c; ++c)
    op += written.empty() || written[0] == 'l' ? *c : static_cast<char>(*c - 'a' + 'A');
  if (std::string_view(rules.caseInsensitiveLike) == "like") return op;
  return caselessMarker() + std::to_string(slot) + "*/" + op;
}

std::string countsTableName(const schema::Table& t) { return t.name + "_counts"; }

std::vector<std::string> countedTables(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const auto& t : catalog.tables())
    if (!t.searchColumns.empty() && !t.searchScope.empty()) out.push_back(t.name);
  return out;
}

std::string countAlternative(const schema::Table& t, const sql::DialectRules& rules, std::string_view label, size_t slot,
                             size_t scopeSlot) {
  if (t.searchColumns.empty()) return {};
  const bool scoped = scopeSlot > 0 && !t.searchScope.empty();
  const bool table = rules.searchThroughTextTable;
  if (!table && !scoped) return {};
  const std::string param = rules.paramSigil + std::to_string(slot);
  const std::string scope = scoped ? rules.paramSigil + std::to_string(scopeSlot) : "";
  const std::string counted = table ? charsTableName(t) : countsTableName(t);
  std::string quoted;  // the label as an identifier
  for (char c : label) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  std::string count;
  if (table)
    count = "SELECT count(*) AS \"" + quoted + "\" FROM " + counted + " WHERE " + counted + " MATCH jx_count_match(" +
            param + (scoped ? ", " + scope : "") + ")";
  else  // route() takes it for "%c%" or "%cd%" only: the pattern's characters are the token
    count = "SELECT coalesce((SELECT holders FROM " + counted + " WHERE scope = " + scope +
            " AND token = array_to_string(jx_like_chars(" + param + "), '')), 0) AS \"" + quoted + "\"";
  return countMarker() + std::to_string(slot) + ":" + counted + (scoped ? "@" + std::to_string(scopeSlot) : "") + "*/" +
         count + otherwiseMarker();
}

std::string countedToken(std::string_view pattern) {
  // "%", one or two characters (after '\' any), "%": nothing else.
  if (pattern.size() < 3 || pattern.front() != '%' || pattern.back() != '%') return {};
  std::string token;
  size_t i = 1, characters = 0;
  for (; i + 1 < pattern.size(); ++characters) {
    if (pattern[i] == '%' || pattern[i] == '_') return {};
    if (pattern[i] == '\\') ++i;
    const size_t n = charLength(static_cast<unsigned char>(pattern[i]));
    if (i + n + 1 > pattern.size()) return {};
    const std::string_view ch = pattern.substr(i, n);
    // Malformed, LIKE and the tokenizer may part it differently; a control character may be
    // the table's own mark or column bound.
    const int32_t code = codePoint(ch);
    if (code < 0x20 || (code >= 0x80 && !caselessCharacter(code))) return {};
    token += foldAscii(ch);
    i += n;
  }
  return i + 1 == pattern.size() && (characters == 1 || characters == 2) ? token : std::string();
}

std::vector<std::string> charactersRefill(const schema::Catalog& catalog, sql::Dialect d) {
  std::vector<std::string> out;
  if (!sql::rulesOf(d).searchThroughTextTable) return out;
  for (const auto& t : catalog.tables()) {
    if (t.searchColumns.empty()) continue;
    const std::string chars = charsTableName(t);
    for (const char* change : {"_insert", "_update", "_delete"}) out.push_back("DROP TRIGGER IF EXISTS " + chars + change);
    out.push_back("DROP TABLE IF EXISTS " + chars + "_vocab");
    out.push_back("DROP TABLE IF EXISTS " + chars);
  }
  return out;
}

bool hasMarkers(const std::string& sql) {
  static const std::string head = "/*jx:";
  for (size_t at = sql.find(head); at != std::string::npos; at = sql.find(head, at + 1))
    for (const std::string& k : {startMarker(), charsMarker(), caselessMarker(), countMarker()})
      if (sql.compare(at, k.size(), k) == 0) return true;
  return false;
}

namespace {

// The text bound to parameter `slot` (counted from 1); null for any other value or no such slot.
const Value* textOf(const std::vector<Value>& params, size_t slot) {
  return slot >= 1 && slot <= params.size() && params[slot - 1].kind == Value::Kind::Text ? &params[slot - 1] : nullptr;
}

// The count alternative at the head of `sql` (countAlternative()): the alternative where the bound
// text is one or two characters in a named scope and its table is ready, else the statement
// after it, routed as any. Null when `sql` does not start with one.
const std::string* routeCount(const std::string& sql, const std::vector<Value>& params, const Routing& routing,
                              std::string& scratch) {
  const std::string marker = countMarker();
  if (sql.compare(0, marker.size(), marker) != 0) return nullptr;
  const size_t close = sql.find("*/", marker.size()), otherwise = sql.find(otherwiseMarker(), marker.size());
  if (close == std::string::npos || otherwise == std::string::npos || otherwise < close) return nullptr;
  std::string head = sql.substr(marker.size(), close - marker.size());  // "slot:table[@scopeSlot]"
  const Value* text = textOf(params, static_cast<size_t>(std::atoll(head.c_str())));
  const std::string token = text ? countedToken(text->data) : std::string();
  bool exact = !token.empty();
  std::string table = head.substr(std::min(head.find(':') + 1, head.size()));
  const Value* scope = nullptr;
  if (size_t at = table.find('@'); at != std::string::npos) {
    // A row of the empty scope holds the token of a NULL one too; a scope's own mark would end it.
    scope = textOf(params, static_cast<size_t>(std::atoll(table.c_str() + at + 1)));
    exact = exact && scope && !scope->data.empty() && scope->data.find(kScopeMark) == std::string::npos;
    table.resize(at);
  }
  exact = exact && (!routing.indexReady || routing.indexReady(table));
  // One character of a scope reads its scoped token's holders alone. Two: the pair's holders and
  // the scope's entries, intersected; a pair in few rows is looked up sooner through the
  // statement's prefilter than the company's entries are read ("王明", in 976 of 1,000,000
  // members).
  if (exact && scope && routing.rows && token.size() > charLength(static_cast<unsigned char>(token[0])))
    exact = scopePays({routing.rows(table, token)}, routing.rows(table, {}),
                      routing.rows(table, scopeToken(scope->data)));
  if (exact) {
    scratch.assign(sql, close + 2, otherwise - close - 2);
    return &scratch;
  }
  std::string rest = sql.substr(otherwise + otherwiseMarker().size());
  const std::string& routed = route(rest, params, routing, scratch);
  if (&routed == &rest) scratch = std::move(rest);
  return &scratch;
}

// PostgreSQL's counts of a scoped table (countsTableName): the table, the triggers that keep it
// exact whoever writes the rows, and its fill from the rows there when it has none. The
// upgrade runs these in one transaction holding the table (countedTables), so the fill counts
// every row once.
std::vector<std::string> countsStatements(const schema::Table& t) {
  const std::string counts = countsTableName(t), scope = t.searchScope;
  // The tokens of the row called r.
  auto tokens = [&](const std::string& r) {
    std::string out = "jx_count_tokens(";
    for (size_t i = 0; i < t.searchColumns.size(); ++i) out += (i ? ", " : "") + r + "." + t.searchColumns[i];
    return out + ")";
  };
  // Each token of the rows called r (read `from`, a relation then ", "; empty for OLD or NEW),
  // with the company and `sign`: what the rows add to the counts.
  auto part = [&](const std::string& from, const std::string& r, const std::string& sign) {
    return "SELECT CAST(" + r + "." + scope + " AS TEXT), k, " + sign + " FROM " + from + tokens(r) + " k WHERE " + r + "." +
           scope + " IS NOT NULL";
  };
  // In the order of the key, so that two writers take the rows they share in the same order.
  auto apply = [&](const std::string& parts) {
    return "INSERT INTO " + counts + " AS c (scope, token, holders) SELECT scope, token, sum(n) FROM (" + parts +
           ") d(scope, token, n) GROUP BY scope, token HAVING sum(n) <> 0 ORDER BY scope, token "
           "ON CONFLICT (scope, token) DO UPDATE SET holders = c.holders + excluded.holders;";
  };
  std::string changed, differs;
  for (const auto& c : t.searchColumns) {
    changed += ", " + c;
    differs += " OR OLD." + c + " IS DISTINCT FROM NEW." + c;
  }
  std::vector<std::string> out;
  out.push_back("CREATE TABLE IF NOT EXISTS " + counts +
                " (scope TEXT NOT NULL, token TEXT NOT NULL, holders BIGINT NOT NULL, PRIMARY KEY (scope, token))");
  // Rows inserted or deleted, a statement's at once (a bulk insert adds to each count once).
  out.push_back("CREATE OR REPLACE FUNCTION " + counts + "_rows_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF TG_OP = 'TRUNCATE' THEN DELETE FROM " + counts + "; RETURN NULL; END IF; " +
                apply(part("jx_rows r, ", "r", "CAST(TG_ARGV[0] AS INTEGER)")) + " RETURN NULL; END $$");
  // A row's search text or scope changed (a posting sets neither: the trigger does not fire).
  out.push_back("CREATE OR REPLACE FUNCTION " + counts + "_change_f() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN " +
                apply(part("", "OLD", "-1") + " UNION ALL " + part("", "NEW", "1")) + " RETURN NULL; END $$");
  const std::string drop = "DROP TRIGGER IF EXISTS ";
  out.push_back(drop + counts + "_insert ON " + t.name + "; CREATE TRIGGER " + counts + "_insert AFTER INSERT ON " +
                t.name + " REFERENCING NEW TABLE AS jx_rows FOR EACH STATEMENT EXECUTE FUNCTION " + counts +
                "_rows_f('1')");
  out.push_back(drop + counts + "_delete ON " + t.name + "; CREATE TRIGGER " + counts + "_delete AFTER DELETE ON " +
                t.name + " REFERENCING OLD TABLE AS jx_rows FOR EACH STATEMENT EXECUTE FUNCTION " + counts +
                "_rows_f('-1')");
  out.push_back(drop + counts + "_truncate ON " + t.name + "; CREATE TRIGGER " + counts + "_truncate AFTER TRUNCATE ON " +
                t.name + " FOR EACH STATEMENT EXECUTE FUNCTION " + counts + "_rows_f('0')");
  out.push_back(drop + counts + "_update ON " + t.name + "; CREATE TRIGGER " + counts + "_update AFTER UPDATE OF " +
                scope + changed + " ON " + t.name + " FOR EACH ROW WHEN (OLD." + scope + " IS DISTINCT FROM NEW." + scope +
                differs + ") EXECUTE FUNCTION " + counts + "_change_f()");
  out.push_back("INSERT INTO " + counts + " (scope, token, holders) SELECT scope, token, count(*) FROM (" +
                part(t.name + " r, ", "r", "1") + ") d(scope, token, n) WHERE NOT EXISTS (SELECT 1 FROM " + counts +
                ") GROUP BY scope, token");
  return out;
}

}  // namespace

const std::string& route(const std::string& sql, const std::vector<Value>& params, const Routing& routing,
                         std::string& scratch) {
  const std::string head = "/*jx:";
  size_t at = sql.find(head);
  if (at == std::string::npos) return sql;
  if (at == 0)
    if (const std::string* counted = routeCount(sql, params, routing, scratch)) return *counted;
  const std::string trigram = startMarker(), chars = charsMarker(), ci = caselessMarker(), end = endMarker();
  auto ready = [&](const std::string& index) { return !routing.indexReady || routing.indexReady(index); };
  std::set<size_t> prefiltered;  // slots one of whose prefilters stays: the later ones go
  const bool page = sql.find(pageMarker(), at) != std::string::npos;
  scratch.clear();
  size_t copied = 0;
  bool changed = false;
  for (; at != std::string::npos; at = sql.find(head, at + 1)) {
    const std::string* kind = nullptr;
    for (const std::string* k : {&trigram, &chars, &ci})
      if (sql.compare(at, k->size(), *k) == 0) kind = k;
    if (!kind) continue;  // not ours: a client's comment
    size_t body = at + kind->size();
    size_t close = sql.find("*/", body);
    if (close == std::string::npos) break;
    size_t colon = kind == &ci ? close : sql.find(':', body);
    if (colon == std::string::npos || colon > close) break;
    size_t slot = 0;
    for (size_t k = body; k < colon; ++k) slot = slot * 10 + static_cast<size_t>(sql[k] - '0');
    const Value* text = textOf(params, slot);
    if (kind == &ci) {
      // "ILIKE" right after the marker becomes " LIKE" for a caseless text.
      if (!routing.caselessLike || !text || !caseless(text->data) || sql.size() < close + 7) continue;
      scratch.append(sql, copied, close + 2 - copied);
      scratch += " LIKE";
      copied = close + 7;
      changed = true;
      continue;
    }
    size_t stop = sql.find(end, body);
    if (stop == std::string::npos) break;
    std::string index = sql.substr(colon + 1, close - colon - 1);
    const Value* scope = nullptr;
    bool scopeAsked = false;
    if (size_t mark = index.find('@'); mark != std::string::npos) {
      scopeAsked = true;
      scope = textOf(params, static_cast<size_t>(std::atoll(index.c_str() + mark + 1)));
      index.resize(mark);
    }
    int64_t share = kCommonShare;
    if (size_t tilde = index.find('~'); tilde != std::string::npos) {
      share = std::max<int64_t>(1, std::atoll(index.c_str() + tilde + 1));
      index.resize(tilde);
    }
    // A page walks its order only for one or two characters: a longer text's trigrams overlap,
    // so even a text whose every trigram is common may be in one row, and walking past every
    // row of the company to find it took 800 ms ("0123457" among random mobile numbers).
    if (page && kind == &chars) share = std::max(share, kCommonSharePage);
    bool keep = false;
    auto common = [&](const std::set<std::string>& grams) { return routing.common && routing.common(index, grams, share); };
    if (text && kind == &trigram) {
      keep = hasTrigramRun(text->data) && ready(index) && !common(likeTrigrams(text->data));
    } else if (text && !prefiltered.count(slot) && (scope || !scopeAsked)) {
      std::set<std::string> wanted = likeCharacters(text->data);
      const bool any = !wanted.empty();
      if (scope) wanted.insert(scopeToken(scope->data));
      keep = any && ready(index) && !common(wanted);
    }
    if (keep) prefiltered.insert(slot);
    if (keep) continue;
    scratch.append(sql, copied, at - copied);
    copied = stop + end.size();
    at = copied - 1;
    changed = true;
  }
  if (!changed) return sql;
  scratch.append(sql, copied, std::string::npos);
  return scratch;
}

std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect d,
                                          const std::string& trgmSchema, bool scopeInCharacters) {
  std::vector<std::string> out;
  bool charFunctions = false;
  for (const auto& t : catalog.tables()) {
    if (t.searchColumns.empty()) continue;
    if (!sql::rulesOf(d).searchThroughTextTable) {
      if (!trgmSchema.empty())
        out.push_back("CREATE INDEX IF NOT EXISTS " + indexName(t) + " ON " + t.name + " USING gin ((" +
                      joinedText(t) + ") \"" + trgmSchema + "\".gin_trgm_ops)");
      if (!charFunctions) {
        // A row's characters as ILIKE compares them (lower-cased), and a pattern's literal
        // characters. jx_chars is dear to call on every row: its cost steers the planner to
        // the index, and route() cuts the prefilter where the index would not pay.
        out.push_back(
            "CREATE OR REPLACE FUNCTION jx_chars(t text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE "
            "COST 10000 AS $$ BEGIN RETURN string_to_array(lower(t), NULL); END $$");
        out.push_back(
            "CREATE OR REPLACE FUNCTION jx_like_chars(p text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL "
            "SAFE AS $$ DECLARE out text[] := '{}'; i int := 1; n int := char_length(p); c text; BEGIN "
            "WHILE i <= n LOOP c := substr(p, i, 1); "
            "IF c = '\\' AND i < n THEN i := i + 1; c := substr(p, i, 1); ELSIF c = '%' OR c = '_' THEN c := NULL; END IF; "
            "IF c IS NOT NULL THEN out := out || lower(c); END IF; i := i + 1; END LOOP; RETURN out; END $$");
        // A row's tokens for countsTableName(): each character and each two in a row within
        // one column, lower-cased as ILIKE compares (lower() of the whole column, as ILIKE does).
        out.push_back(
            "CREATE OR REPLACE FUNCTION jx_count_tokens(VARIADIC columns text[]) RETURNS SETOF text LANGUAGE sql "
            "IMMUTABLE PARALLEL SAFE AS $$ SELECT DISTINCT substr(c.t, i, n) FROM unnest(columns) u(raw), "
            "LATERAL (SELECT lower(raw)) c(t), LATERAL generate_series(1, char_length(c.t)) i, (VALUES (1), (2)) k(n) "
            "WHERE i + n - 1 <= char_length(c.t) $$");
        charFunctions = true;
      }
      if (!t.searchScope.empty())
        for (auto& s : countsStatements(t)) out.push_back(std::move(s));
      // With the company beside the characters the engine intersects the two inside the index:
      // "王" in 71,000 of 1,000,000 members is 14,000 rows of one company to read, not 71,000.
      const bool scoped = scopeInCharacters && !t.searchScope.empty();
      out.push_back("CREATE INDEX IF NOT EXISTS " + charsIndexName(t) + " ON " + t.name + " USING gin (" +
                    (scoped ? t.searchScope + ", " : "") + "jx_chars(" + joinedText(t) + "))");
      // The index of the characters alone that such a table had before, made redundant.
      if (const std::string alone = "ix_" + t.name + "_chars"; alone != charsIndexName(t))
        out.push_back("DROP INDEX IF EXISTS " + alone);
      // The search columns joined as a search writes them ("CP_BianHao+CP_JianMa+CP_MingCheng
      // like"): without statistics on that text the planner takes a LIKE over it for a rare
      // match and joins a text in most rows (the sale's product page) row by row through an
      // index. With them (ANALYZE samples the expression) it knows how many rows a text is in.
      // Statistics on an expression came with PostgreSQL 14.
      std::string plain;
      for (const auto& c : t.searchColumns) plain += (plain.empty() ? "" : "||") + c;
      out.push_back("DO $$ BEGIN IF current_setting('server_version_num')::int >= 140000 THEN EXECUTE "
                    "'CREATE STATISTICS IF NOT EXISTS " + statisticsName(t) + " ON ((" + plain + ")) FROM " + t.name +
                    "'; END IF; END $$");
      continue;
    }
    // The text tables hold each row's joined text under the row's identity; the triggers keep
    // them in step with every insert, delete and change of a search column (an update that sets
    // other columns, as every posting does, leaves them alone).
    const std::string id = t.identity;
    std::string columns = id;
    for (const auto& c : t.searchColumns) columns += "," + c;
    const std::string trgm = textTableName(t), chars = charsTableName(t);
    // The character table of the rows' characters alone that a scoped table had before, made
    // redundant (filled anew below).
    if (const std::string alone = t.name + "_chars"; alone != chars) {
      for (const char* change : {"_insert", "_update", "_delete"}) out.push_back("DROP TRIGGER IF EXISTS " + alone + change);
      out.push_back("DROP TABLE IF EXISTS " + alone + "_vocab");
      out.push_back("DROP TABLE IF EXISTS " + alone);
    }
    out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + trgm + " USING fts5(t, tokenize='trigram')");
    // Characters need neither positions nor counts: a row holds them or not.
    out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + chars + " USING fts5(t, tokenize='jx_chars', detail=none)");
    // Each index's vocabulary: how many rows hold a trigram or character (route()'s "common").
    for (const std::string& fts : {trgm, chars})
      out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + fts + "_vocab USING fts5vocab(" + fts + ", 'row')");
    // The character table's text starts with the row's scope between two marks (one token),
    // then the search columns with a bound between each two (no pair of characters spans it).
    auto scoped = [&](std::string_view qualifier) {
      const std::string q = qualifier.empty() ? "" : std::string(qualifier) + ".";
      const std::string bound = "||char(" + std::to_string(static_cast<int>(kColumnBound)) + ")||";
      std::string columns;
      for (const auto& c : t.searchColumns) columns += (columns.empty() ? "" : bound) + "coalesce(" + q + c + ",'')";
      if (t.searchScope.empty()) return columns;
      const std::string mark = "char(" + std::to_string(static_cast<int>(kScopeMark)) + ")";
      return mark + "||coalesce(CAST(" + q + t.searchScope + " AS TEXT),'')||" + mark + "||" + columns;
    };
    for (const std::string& fts : {trgm, chars}) {
      const bool own = fts == chars;
      const std::string changed = own && !t.searchScope.empty() ? columns + "," + t.searchScope : columns;
      const std::string text = own ? scoped("new") : joinedText(t, "new");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_insert AFTER INSERT ON " + t.name + " BEGIN INSERT INTO " +
                    fts + "(rowid,t) VALUES (new." + id + "," + text + "); END");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_update AFTER UPDATE OF " + changed + " ON " + t.name +
                    " BEGIN DELETE FROM " + fts + " WHERE rowid=old." + id + "; INSERT INTO " + fts +
                    "(rowid,t) VALUES (new." + id + "," + text + "); END");
      out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_delete AFTER DELETE ON " + t.name + " BEGIN DELETE FROM " +
                    fts + " WHERE rowid=old." + id + "; END");
      // A database made before the text table existed: fill it once.
      out.push_back("INSERT INTO " + fts + "(rowid,t) SELECT " + id + "," + (own ? scoped({}) : joinedText(t)) + " FROM " +
                    t.name + " WHERE NOT EXISTS (SELECT 1 FROM " + fts + ")");
    }
  }
  return out;
}

}  // namespace jx::server::search
