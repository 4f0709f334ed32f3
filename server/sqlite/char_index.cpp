// The character index behind searches of one or two characters on SQLite (server/text_search.h):
// an FTS5 tokenizer that makes each character of a row's search text a token, and the function
// that turns a LIKE pattern into the query of its characters. The trigram index needs three
// characters in a row; Chinese names are searched by one or two.
#include "server/sqlite/char_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/text_search.h"

namespace jx::sqlite {
namespace {

// Bytes of the UTF-8 character starting with `c` (1 for a stray continuation byte).
size_t charLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

bool control(char c) { return static_cast<unsigned char>(c) < 0x20; }

// SQLite's LIKE folds ASCII letters only; the tokens fold the same ones.
std::string folded(std::string_view ch) { return server::search::foldAscii(ch); }

// Documents: every character one token, and every two in a row within a column. Queries
// (written by jx_chars_match and jx_count_match): each quoted string is one token already
// (characters, or the scope's), taken whole.
int tokenize(Fts5Tokenizer*, void* ctx, int flags, const char* text, int bytes,
             int (*token)(void*, int, const char*, int, int, int)) {
  const std::string_view s(text, static_cast<size_t>(bytes));
  if (flags & FTS5_TOKENIZE_QUERY) {
    // A scope's token is taken as written, as the rows' are.
    std::string t = server::search::isScopeToken(s) ? std::string(s) : folded(s);
    return t.empty() ? SQLITE_OK : token(ctx, 0, t.data(), static_cast<int>(t.size()), 0, bytes);
  }
  size_t i = 0;
  std::string_view scope;  // the row's, when it has one
  if (!s.empty() && s.front() == server::search::kScopeMark) {
    // A scoped row's text starts with its scope between two marks: one token.
    const size_t close = std::min(s.find(server::search::kScopeMark, 1), s.size());
    scope = s.substr(1, close - 1);
    const std::string t = server::search::scopeToken(scope);
    if (int rc = token(ctx, 0, t.data(), static_cast<int>(t.size()), 0, static_cast<int>(close)); rc != SQLITE_OK)
      return rc;
    i = std::min(close + 1, s.size());
  }
  for (; i < s.size();) {
    size_t n = std::min(charLength(static_cast<unsigned char>(s[i])), s.size() - i);
    std::string t = folded(s.substr(i, n));
    if (int rc = token(ctx, 0, t.data(), static_cast<int>(t.size()), static_cast<int>(i), static_cast<int>(i + n));
        rc != SQLITE_OK)
      return rc;
    if (!scope.empty() && !control(s[i])) {
      const std::string scoped = server::search::scopedCharacterToken(scope, t);
      if (int rc = token(ctx, 0, scoped.data(), static_cast<int>(scoped.size()), static_cast<int>(i), static_cast<int>(i + n));
          rc != SQLITE_OK)
        return rc;
    }
    // The character and the next as one token more, unless either is a control character (a
    // column bound among them): a count of two characters in a row reads it.
    const size_t next = i + n;
    if (next < s.size() && !control(s[i]) && !control(s[next])) {
      const size_t m = std::min(charLength(static_cast<unsigned char>(s[next])), s.size() - next);
      t += folded(s.substr(next, m));
      if (int rc = token(ctx, 0, t.data(), static_cast<int>(t.size()), static_cast<int>(i), static_cast<int>(next + m));
          rc != SQLITE_OK)
        return rc;
    }
    i = next;
  }
  return SQLITE_OK;
}

int create(void*, const char**, int, Fts5Tokenizer** out) {
  static int self;
  *out = reinterpret_cast<Fts5Tokenizer*>(&self);  // no state
  return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

fts5_api* fts5Of(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(st, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  return api;
}

// `token` as a string of an FTS5 query after `query`'s, '"' doubled (a company's number may hold one).
void quote(std::string& query, const std::string& token) {
  if (!query.empty()) query += ' ';
  query += '"';
  for (char c : token) query += c == '"' ? std::string("\"\"") : std::string(1, c);
  query += '"';
}

// jx_chars_match(pattern[, scope]): the FTS5 query for the literal characters of a LIKE pattern
// written with escape '\': each distinct character quoted ("王" "明"), all of which a matching
// row's text holds, and the scope's token, which a scoped row's holds; NULL when the pattern has
// no character or the scope is NULL.
void charsMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const unsigned char* p = sqlite3_value_text(argv[0]);
  if (!p) return sqlite3_result_null(ctx);
  std::set<std::string> chars = server::search::likeCharacters(reinterpret_cast<const char*>(p));
  if (chars.empty()) return sqlite3_result_null(ctx);
  if (argc > 1) {
    const unsigned char* scope = sqlite3_value_text(argv[1]);
    if (!scope) return sqlite3_result_null(ctx);
    chars.insert(server::search::scopeToken(reinterpret_cast<const char*>(scope)));
  }
  std::string query;
  for (const auto& ch : chars) quote(query, ch);
  sqlite3_result_text(ctx, query.c_str(), static_cast<int>(query.size()), SQLITE_TRANSIENT);
}

// jx_count_match(pattern[, scope]): the FTS5 query for the rows holding the one or two
// characters of a pattern "%c%" or "%cd%" (search::countedToken) in the scope: one character's
// scoped token, or two's token and the scope's; NULL for any other pattern or a NULL scope.
void countMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const unsigned char* p = sqlite3_value_text(argv[0]);
  const std::string wanted = p ? server::search::countedToken(reinterpret_cast<const char*>(p)) : std::string();
  if (wanted.empty()) return sqlite3_result_null(ctx);
  std::vector<std::string> tokens{wanted};
  if (argc > 1) {
    const unsigned char* scope = sqlite3_value_text(argv[1]);
    if (!scope) return sqlite3_result_null(ctx);
    const std::string_view company = reinterpret_cast<const char*>(scope);
    if (wanted.size() == charLength(static_cast<unsigned char>(wanted[0])) && !company.empty())
      tokens = {server::search::scopedCharacterToken(company, wanted)};  // one character of the scope
    else
      tokens.push_back(server::search::scopeToken(company));
  }
  std::string query;
  for (const auto& t : tokens) quote(query, t);
  sqlite3_result_text(ctx, query.c_str(), static_cast<int>(query.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerCharIndex(sqlite3* db) {
  fts5_api* api = fts5Of(db);
  if (!api) throw std::runtime_error("SQLite has no FTS5: the search indexes need it");
  fts5_tokenizer tokenizer{create, destroy, tokenize};
  if (api->xCreateTokenizer(api, "jx_chars", nullptr, &tokenizer, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("cannot register the jx_chars tokenizer: ") + sqlite3_errmsg(db));
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  for (const auto& [name, function] : {std::pair<const char*, Function>{"jx_chars_match", charsMatch},
                                       std::pair<const char*, Function>{"jx_count_match", countMatch}})
    for (int arguments : {1, 2})
      if (sqlite3_create_function_v2(db, name, arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                     function, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register ") + name + ": " + sqlite3_errmsg(db));
}

}  // namespace jx::sqlite
