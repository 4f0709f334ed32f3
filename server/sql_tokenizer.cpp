// The tokenizer: one table-driven pass that splits client SQL into tokens, refusing what no
// engine would read the same way. Its own file because the rewriter, the join turner and the
// single-table reader all start from its tokens.
#include "server/sql_tokenizer.h"

#include <array>
#include <cstdint>

#include "server/sql_error.h"

namespace jx::sql {

namespace {

enum CharClass : uint8_t {
  kSpace,    // ' ' \t \n \v \f \r: separates tokens
  kIdent,    // A-Z a-z _ and every byte of a UTF-8 sequence: starts an identifier
  kDigit,    // 0-9: starts a number
  kDot,      // .: qualifier dot, or a number such as .5
  kQuote,    // ': string literal
  kDQuote,   // ": quoted identifier
  kBracket,  // [: quoted identifier up to ]
  kMinus,    // -: minus, or -- comment
  kSlash,    // /: divide, or /* comment */
  kColon,    // :: named parameter; :: (a cast) is an operator
  kLess,     // <: < <= <>
  kGreater,  // >: > >=
  kBang,     // !: only as !=
  kPipe,     // |: | or ||
  kEquals,   // =: = (== is taken as one token too)
  kOp,       // + * % , ( ) ~ &: one-byte operator
  kSemi,     // ;: ends the statement
  kIllegal,  // anything else (control bytes, # @ $ ? ` { } ^ \): unrecognized token
};

constexpr std::array<CharClass, 256> makeClasses() {
  std::array<CharClass, 256> t{};
  for (auto& c : t) c = kIllegal;
  for (unsigned char c : std::string_view(" \t\n\v\f\r")) t[c] = kSpace;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = kIdent;
  t['_'] = kIdent;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kIdent;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
  t['.'] = kDot;
  t['\''] = kQuote;
  t['"'] = kDQuote;
  t['['] = kBracket;
  t['-'] = kMinus;
  t['/'] = kSlash;
  t[':'] = kColon;
  t['<'] = kLess;
  t['>'] = kGreater;
  t['!'] = kBang;
  t['|'] = kPipe;
  t['='] = kEquals;
  for (unsigned char c : std::string_view("+*%,()~&")) t[c] = kOp;
  t[';'] = kSemi;
  return t;
}

constexpr std::array<CharClass, 256> kClass = makeClasses();

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isParamChar(unsigned char c) { return isIdentChar(c) || c == '@'; }

}  // namespace

bool isIdentStart(unsigned char c) { return kClass[c] == kIdent; }
bool isIdentChar(unsigned char c) { return kClass[c] == kIdent || kClass[c] == kDigit; }

void tokenize(std::string_view sql, std::vector<Token>& out) {
  const auto* s = reinterpret_cast<const unsigned char*>(sql.data());
  const size_t n = sql.size();
  size_t i = 0;
  auto push = [&](size_t start, size_t end, Tk type) {
    out.push_back(Token{static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), type});
  };
  while (i < n) {
    const size_t start = i;
    switch (kClass[s[i]]) {
      case kSpace:
        while (i < n && kClass[s[i]] == kSpace) ++i;
        push(start, i, Tk::Space);
        break;
      case kIdent:
        while (i < n && isIdentChar(s[i])) ++i;
        // PostgreSQL reads E'...' with backslash escapes, so its end is not where a plain
        // string ends: a quote hidden behind a backslash could carry a second statement.
        if (i == start + 1 && (s[start] == 'E' || s[start] == 'e') && i < n && s[i] == '\'')
          fail(sql, "escape strings are not supported", start, 2);
        push(start, i, Tk::Ident);
        break;
      case kDot:
        if (i + 1 < n && isDigit(s[i + 1])) goto number;
        push(start, ++i, Tk::Op);
        break;
      case kDigit:
      number:
        // Digits, one point, an exponent only when digits follow it. A letter right after the
        // number starts the next token, so "2024and" is "2024" "and".
        while (i < n && isDigit(s[i])) ++i;
        if (i < n && s[i] == '.') {
          ++i;
          while (i < n && isDigit(s[i])) ++i;
        }
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
          size_t j = i + 1;
          if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
          if (j < n && isDigit(s[j])) {
            i = j;
            while (i < n && isDigit(s[i])) ++i;
          }
        }
        push(start, i, Tk::Number);
        break;
      case kQuote:
      case kDQuote:
      case kBracket: {
        const unsigned char close = s[i] == '[' ? ']' : s[i];
        for (++i;; ++i) {
          if (i >= n) fail(sql, s[start] == '\'' ? "unterminated string" : "unterminated identifier", start, n - start);
          if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {  // doubled: the character itself
              ++i;
              continue;
            }
            break;
          }
        }
        push(start, ++i, s[start] == '\'' ? Tk::String : Tk::QuotedIdent);
        break;
      }
      case kMinus:
        if (i + 1 < n && s[i + 1] == '-') {
          // PostgreSQL ends a line comment at a carriage return too (SQLite only at a line
          // feed; emit() adds one), so no engine reads as code what we took for a comment.
          while (i < n && s[i] != '\n' && s[i] != '\r') ++i;
          push(start, i, Tk::Comment);
        } else {
          push(start, ++i, Tk::Op);
        }
        break;
      case kSlash:
        if (i + 1 < n && s[i + 1] == '*') {
          size_t end = sql.find("*/", i + 2);
          if (end == std::string_view::npos) fail(sql, "unterminated comment", start, n - start);
          // PostgreSQL nests block comments, SQLite does not: the two would end them apart.
          if (size_t inner = sql.substr(0, end).find("/*", i + 2); inner != std::string_view::npos)
            fail(sql, "nested comment", inner, 2);
          i = end + 2;
          push(start, i, Tk::Comment);
        } else {
          push(start, ++i, Tk::Op);
        }
        break;
      case kColon:
        if (i + 1 < n && s[i + 1] == ':') {
          i += 2;
          push(start, i, Tk::Op);
        } else {
          ++i;
          while (i < n && isParamChar(s[i])) ++i;
          if (i == start + 1) fail(sql, "unrecognized token", start, 1);
          push(start, i, Tk::Param);
        }
        break;
      case kLess:
        i += (i + 1 < n && (s[i + 1] == '=' || s[i + 1] == '>')) ? 2 : 1;
        push(start, i, Tk::Op);
        break;
      case kGreater:
      case kEquals:
        i += (i + 1 < n && s[i + 1] == '=') ? 2 : 1;
        push(start, i, Tk::Op);
        break;
      case kBang:
        if (i + 1 >= n || s[i + 1] != '=') fail(sql, "unrecognized token", start, 1);
        i += 2;
        push(start, i, Tk::Op);
        break;
      case kPipe:
        i += (i + 1 < n && s[i + 1] == '|') ? 2 : 1;
        push(start, i, Tk::Op);
        break;
      case kOp: push(start, ++i, Tk::Op); break;
      case kSemi: push(start, ++i, Tk::Semi); break;
      case kIllegal: {
        size_t len = 1;
        while (len < 4 && i + len < n && (s[i + len] & 0xC0) == 0x80) ++len;
        fail(sql, "unrecognized token", start, len);
      }
    }
  }
}

bool isKeyword(std::string_view w) {
  static constexpr std::string_view kWords[] = {
      "all",   "and",      "as",     "asc",    "between", "by",     "case",  "cast",  "cross",  "delete",
      "desc",  "distinct", "else",   "end",    "escape",  "exists", "from",  "full",  "group",  "having",
      "ilike", "in",       "inner",  "insert", "into",    "is",     "join",  "left",  "like",   "limit",
      "not",   "null",     "offset", "on",     "or",      "order",  "outer", "right", "select", "set",
      "then",  "top",      "union",  "update", "values",  "when",   "where"};
  for (std::string_view k : kWords) {
    if (equalNoCase(w, k)) return true;
  }
  return false;
}

bool isComparison(std::string_view op) {
  return op == "=" || op == "==" || op == "<>" || op == "!=" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

bool bindsTighter(std::string_view op) {
  return op == "+" || op == "-" || op == "*" || op == "/" || op == "%" || op == "||" || op == "." || op == "::" ||
         op == "(" || op == "~" || op == "&" || op == "|";
}

}  // namespace jx::sql
