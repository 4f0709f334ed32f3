// Text search, the same on both engines (text_search.h): patterns, the prefilters' markers
// around the SQL the statement's engine writes (search_engine.h), and the backends' cut.
#include "server/text_search.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include "server/schema.h"
#include "server/search_engine.h"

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

std::string scopeToken(std::string_view scope) { return kScopeMark + std::string(scope); }

bool isScopeToken(std::string_view token) { return token.size() > 1 && token.front() == kScopeMark; }

std::string scopedCharacterToken(std::string_view scope, std::string_view character) {
  return scopeToken(scope) + kScopeMark + std::string(character);
}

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

// Each prefilter's marker and its condition over `t`'s rows called `qualifier`, as the engine
// of `rules` writes it. A marker's index may carry "~share", the share of its rows past which a
// gram is common (commonGram); without it kCommonShare. A scoped one carries "@scopeSlot".
std::vector<std::pair<std::string, std::string>> prefilterConditions(const schema::Table& t, const sql::DialectRules& rules,
                                                                     std::string_view qualifier, size_t slot,
                                                                     const std::string& share = {}, size_t scopeSlot = 0) {
  const std::string number = std::to_string(slot);
  const bool scoped = scopeSlot > 0 && !t.searchScope.empty();
  const std::string scopeParam = scoped ? rules.paramSigil + std::to_string(scopeSlot) : "";
  std::vector<std::pair<std::string, std::string>> out;
  for (const Engine::Prefilter& f : rules.search->prefilters(t, qualifier, rules.paramSigil + number, scopeParam))
    out.emplace_back((f.characters ? charsMarker() : startMarker()) + number + ":" + f.index + share +
                         (f.scoped ? "@" + std::to_string(scopeSlot) : "") + "*/",
                     f.condition);
  return out;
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
  std::string out;
  for (const auto& [marker, condition] :
       prefilterConditions(t, rules, alias, slot, "~" + std::to_string(kCommonShareThroughCopy)))
    out += marker +
           rules.search->keyAmong(outerKey, "SELECT " + alias + "." + std::string(key) + " FROM " + t.name + " " +
                                                alias + " WHERE " + condition) +
           " AND " + endMarker();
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
std::vector<Copy> copies(const schema::Catalog& catalog) {
  std::vector<Copy> out;
  for (const auto& t : catalog.tables())
    if (!t.searchCopy.column.empty()) out.push_back({t, *catalog.findTable(t.searchCopy.of)});
  return out;
}

}  // namespace

std::string Copy::copiedText(const std::string& row) const {
  return "(SELECT " + concatenated(of, "jx_copied") + " FROM " + of.name + " jx_copied WHERE jx_copied." +
         table.searchCopy.ofKey + " = " + row + "." + table.searchCopy.key + ")";
}

std::string Copy::recopy(const std::string& row) const {
  const auto& c = table.searchCopy;
  return "UPDATE " + table.name + " SET " + c.column + " = " + copiedText(table.name) + " WHERE " + c.key + " = " +
         row + "." + c.ofKey + ";";
}

std::string Copy::ofColumns() const {
  std::string out = table.searchCopy.ofKey;
  for (const auto& col : of.searchColumns)
    if (col != table.searchCopy.ofKey) out += ", " + col;
  return out;
}

std::string Copy::ownName() const { return "jx_copy_" + table.name; }

std::string Copy::copiedName() const { return "jx_copied_" + table.name; }

std::vector<std::string> copyTables(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const Copy& c : copies(catalog)) {
    out.push_back(c.table.name);
    out.push_back(c.of.name);
  }
  return out;
}

std::vector<std::string> copyFill(const schema::Catalog& catalog) {
  std::vector<std::string> out;
  for (const Copy& c : copies(catalog))
    out.push_back("UPDATE " + c.table.name + " SET " + c.table.searchCopy.column + " = " + c.copiedText(c.table.name));
  return out;
}

std::vector<std::string> copyStatistics(const schema::Catalog& catalog, sql::Dialect d) {
  std::vector<std::string> out;
  for (const Copy& c : copies(catalog))
    for (auto& s : sql::rulesOf(d).search->copyStatistics(c)) out.push_back(std::move(s));
  return out;
}

std::vector<std::string> copyTriggers(const schema::Catalog& catalog, sql::Dialect d) {
  std::vector<std::string> out;
  for (const Copy& c : copies(catalog))
    for (auto& s : sql::rulesOf(d).search->copyTriggers(c)) out.push_back(std::move(s));
  return out;
}

std::string likeOperator(const sql::DialectRules& rules, std::string_view written, size_t slot) {
  std::string op;
  for (const char* c = rules.caseInsensitiveLike; *c; ++c)
    op += written.empty() || written[0] == 'l' ? *c : static_cast<char>(*c - 'a' + 'A');
  if (std::string_view(rules.caseInsensitiveLike) == "like") return op;
  return caselessMarker() + std::to_string(slot) + "*/" + op;
}

std::string countAlternative(const schema::Table& t, const sql::DialectRules& rules, std::string_view label, size_t slot,
                             size_t scopeSlot) {
  if (t.searchColumns.empty()) return {};
  const bool scoped = scopeSlot > 0 && !t.searchScope.empty();
  std::string quoted;  // the label as an identifier
  for (char c : label) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  const auto count = rules.search->count(t, quoted, rules.paramSigil + std::to_string(slot),
                                         scoped ? rules.paramSigil + std::to_string(scopeSlot) : "");
  if (!count) return {};
  return countMarker() + std::to_string(slot) + ":" + count->table + (scoped ? "@" + std::to_string(scopeSlot) : "") +
         "*/" + count->sql + otherwiseMarker();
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
  for (const auto& t : catalog.tables())
    if (!t.searchColumns.empty())
      for (auto& s : sql::rulesOf(d).search->charactersRefill(t)) out.push_back(std::move(s));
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

}  // namespace jx::server::search
