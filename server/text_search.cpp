// Trigram prefilters: their SQL, their markers and the backends' cut; see text_search.h.
#include "server/text_search.h"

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
std::string endMarker() { return "/*jx:end:" + nonce() + "*/"; }

bool startsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

std::string textTableName(const schema::Table& t) { return t.name + "_search"; }

std::string indexName(const schema::Table& t) { return "ix_" + t.name + "_search"; }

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

std::string prefilter(const schema::Table& t, const sql::DialectRules& rules, std::string_view qualifier, size_t slot) {
  std::string param = rules.paramSigil + std::to_string(slot);
  std::string out = startMarker() + std::to_string(slot) + ":";
  if (rules.searchThroughTextTable) {
    out += textTableName(t) + "*/";
    // "IS NOT NULL" tells SQLite that a row of an outer join's NULL side cannot pass, so the
    // join may start from the text table (3.40 draws no such conclusion from IN or LIKE).
    const std::string key = std::string(qualifier) + "." + t.identity;
    out += key + " IS NOT NULL AND " + key + " IN (SELECT rowid FROM " + textTableName(t) +
           " WHERE t LIKE jx_unescaped_like(" + param + "))";
  } else {
    out += indexName(t) + "*/";
    out += "(" + joinedText(t, qualifier) + ") ILIKE " + param + " ESCAPE '\\'";
  }
  return out + " AND " + endMarker();
}

const std::string& route(const std::string& sql, const std::vector<Value>& params,
                         const std::function<bool(const std::string& index)>& indexReady, std::string& scratch) {
  const std::string start = startMarker();
  size_t at = sql.find(start);
  if (at == std::string::npos) return sql;
  const std::string end = endMarker();
  scratch.clear();
  size_t copied = 0;
  for (; at != std::string::npos; at = sql.find(start, at + 1)) {
    size_t body = at + start.size();
    size_t colon = sql.find(':', body);
    size_t close = sql.find("*/", body);
    size_t stop = sql.find(end, body);
    if (colon == std::string::npos || close == std::string::npos || stop == std::string::npos || colon > close) break;
    size_t slot = 0;
    for (size_t k = body; k < colon; ++k) slot = slot * 10 + static_cast<size_t>(sql[k] - '0');
    std::string index = sql.substr(colon + 1, close - colon - 1);
    bool keep = slot >= 1 && slot <= params.size() && params[slot - 1].kind == Value::Kind::Text &&
                hasTrigramRun(params[slot - 1].data) && indexReady(index);
    if (keep) continue;
    scratch.append(sql, copied, at - copied);
    copied = stop + end.size();
    at = copied - 1;
  }
  if (copied == 0) return sql;
  scratch.append(sql, copied, std::string::npos);
  return scratch;
}

std::vector<std::string> schemaStatements(const schema::Catalog& catalog, sql::Dialect d,
                                          const std::string& trgmSchema) {
  std::vector<std::string> out;
  for (const auto& t : catalog.tables()) {
    if (t.searchColumns.empty()) continue;
    if (d == sql::Dialect::Postgres) {
      if (trgmSchema.empty()) continue;
      out.push_back("CREATE INDEX IF NOT EXISTS " + indexName(t) + " ON " + t.name + " USING gin ((" +
                    joinedText(t) + ") \"" + trgmSchema + "\".gin_trgm_ops)");
      continue;
    }
    // The text table holds each row's joined text under the row's identity; the triggers keep
    // it in step with every insert, delete and change of a search column (an update that sets
    // other columns, as every posting does, leaves it alone).
    const std::string fts = textTableName(t), id = t.identity;
    std::string columns = id;
    for (const auto& c : t.searchColumns) columns += "," + c;
    out.push_back("CREATE VIRTUAL TABLE IF NOT EXISTS " + fts + " USING fts5(t, tokenize='trigram')");
    out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_insert AFTER INSERT ON " + t.name + " BEGIN INSERT INTO " +
                  fts + "(rowid,t) VALUES (new." + id + "," + joinedText(t, "new") + "); END");
    out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_update AFTER UPDATE OF " + columns + " ON " + t.name +
                  " BEGIN DELETE FROM " + fts + " WHERE rowid=old." + id + "; INSERT INTO " + fts +
                  "(rowid,t) VALUES (new." + id + "," + joinedText(t, "new") + "); END");
    out.push_back("CREATE TRIGGER IF NOT EXISTS " + fts + "_delete AFTER DELETE ON " + t.name + " BEGIN DELETE FROM " +
                  fts + " WHERE rowid=old." + id + "; END");
    // A database made before the text table existed: fill it once.
    out.push_back("INSERT INTO " + fts + "(rowid,t) SELECT " + id + "," + joinedText(t) + " FROM " + t.name +
                  " WHERE NOT EXISTS (SELECT 1 FROM " + fts + ")");
  }
  return out;
}

}  // namespace jx::server::search
