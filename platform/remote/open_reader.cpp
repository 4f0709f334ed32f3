/*
 * Parses the server's reply to an open request in one pass over the raw text, without building a
 * JSON tree, into column names, rows of QVariant cells and row keys. Reader moves a cursor through
 * the text; strings come back as views into it unless an escape forces decoding into a scratch
 * buffer. Unknown members are skipped under a depth limit. Every syntax fault raises a Protocol
 * RemoteError carrying the byte offset, and a reply lacking columns or rows is refused.
 */
#include "platform/remote/open_reader.h"

#include <QByteArray>

#include <cctype>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/value.h"
#include "platform/remote/connection.h"

namespace jx::remote {
namespace {

// skipValue throws past this depth instead of recursing further.
constexpr int kMaxDepth = 64;  // nesting of members the reader passes over

// Length of the well-formed UTF-8 sequence at p (lead byte >= 0x80), or 0.
size_t utf8SequenceAt(const char* p, const char* end) {
  auto c = static_cast<unsigned char>(*p);
  // Lead bytes C0, C1, above F4, and continuation bytes give 0; e.g. 0xE2 gives 3.
  size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (len == 0 || static_cast<size_t>(end - p) < len) return 0;
  auto c1 = static_cast<unsigned char>(p[1]);
  // The second byte's range depends on the lead: after E0 it starts at A0 and after F0 at 90,
  // refusing overlong forms; after ED it ends at 9F, refusing surrogates; after F4 at 8F, refusing
  // anything above U+10FFFF.
  unsigned lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  unsigned hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  if (c1 < lo || c1 > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) return 0;
  return len;
}

// Encodes one code point as 1 to 4 UTF-8 bytes; e.g. U+00E9 gives C3 A9.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  OpenedRows read() {
    OpenedRows out;
    bool columns = false, rows = false;
    expect('{');
    if (!take('}')) {
      do {
        std::string_view name = string();
        expect(':');
        if (name == "columns") {
          out.columns = texts();
          columns = true;
        } else if (name == "rows") {
          // Uses the column count seen so far; if columns comes after rows the count is 0 and only
          // seeds the row reservation.
          out.rows = readRows(out.columns.size());
          rows = true;
        } else if (name == "keys") {
          out.keys = keys();
        } else {
          // Unknown members are skipped at depth 1, the top-level object counting as one level.
          skipValue(1);
        }
      } while (take(','));
      expect('}');
    }
    space();
    // Anything but white space after the closing brace is malformed, so two concatenated objects
    // are refused.
    if (p_ != end_) malformed();
    if (!columns || !rows) shape("it has no \"columns\" or no \"rows\"");
    return out;
  }

 private:
  [[noreturn]] void malformed() const {
    throw RemoteError(200, "Protocol",
                      QStringLiteral("jx-server answered something other than JSON (at byte %1)").arg(p_ - begin_));
  }
  [[noreturn]] void shape(const char* what) const {
    throw RemoteError(200, "Protocol", QStringLiteral("jx-server's answer to an open is not rows: %1").arg(what));
  }

  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // Skips white space; true (and steps over it) when the next character is `c`.
  bool take(char c) {
    space();
    if (p_ != end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void expect(char c) {
    if (!take(c)) malformed();
  }
  char peek() {
    space();
    if (p_ == end_) malformed();
    return *p_;
  }

  // A string's UTF-8 bytes, the opening quote next: a view into the text when it holds no
  // escapes (nearly always), else into scratch_ until the next string.
  std::string_view string() {
    expect('"');
    const char* start = p_;
    for (;;) {
      if (p_ == end_) malformed();
      auto c = static_cast<unsigned char>(*p_);
      // Fast path: no escape seen, so the view points straight into the reply text, which must
      // outlive it.
      if (c == '"') return {start, static_cast<size_t>(p_++ - start)};
      if (c == '\\') break;
      if (c < 0x20) malformed();
      if (c < 0x80) {
        ++p_;
        continue;
      }
      size_t n = utf8SequenceAt(p_, end_);
      if (n == 0) malformed();
      p_ += n;
    }
    // At the first backslash the bytes read so far are copied into scratch_ and decoding continues
    // there; the returned view is overwritten by the next escaped string.
    scratch_.assign(start, p_);
    for (;;) {
      if (p_ == end_) malformed();
      auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return scratch_;
      }
      if (c < 0x20) malformed();
      if (c >= 0x80) {
        size_t n = utf8SequenceAt(p_, end_);
        if (n == 0) malformed();
        scratch_.append(p_, n);
        p_ += n;
        continue;
      }
      if (c != '\\') {
        scratch_ += static_cast<char>(c);
        ++p_;
        continue;
      }
      if (++p_ == end_) malformed();
      switch (*p_++) {
        case '"': scratch_ += '"'; break;
        case '\\': scratch_ += '\\'; break;
        case '/': scratch_ += '/'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        case 'n': scratch_ += '\n'; break;
        case 'r': scratch_ += '\r'; break;
        case 't': scratch_ += '\t'; break;
        case 'u': {
          uint32_t cp = hex4();
          if (cp >= 0xDC00 && cp <= 0xDFFF) malformed();  // a low surrogate alone
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') malformed();
            p_ += 2;
            uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) malformed();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(scratch_, cp);
          break;
        }
        default: malformed();
      }
    }
  }
  uint32_t hex4() {
    if (end_ - p_ < 4) malformed();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) malformed();
      v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
  }

  // Passes over one value of any kind; `depth` counts the arrays and objects around it.
  void skipValue(int depth) {
    if (depth > kMaxDepth) shape("nested too deep");
    switch (peek()) {
      case '"': string(); return;
      case '[':
        ++p_;
        if (take(']')) return;
        do skipValue(depth + 1);
        while (take(','));
        expect(']');
        return;
      case '{':
        ++p_;
        if (take('}')) return;
        do {
          string();
          expect(':');
          skipValue(depth + 1);
        } while (take(','));
        expect('}');
        return;
      default: scalar(); return;
    }
  }
  // null, true, false or a number, as its text.
  std::string_view scalar() {
    space();
    const char* start = p_;
    while (p_ != end_ && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '-' || *p_ == '+' || *p_ == '.')) ++p_;
    std::string_view token(start, static_cast<size_t>(p_ - start));
    if (token.empty()) malformed();
    // The token spans letters, digits, signs and dots; true, false and null pass as words,
    // anything else must parse as a JSON number, or the cursor is reset to its start so the error
    // offset points at the token.
    if (token != "null" && token != "true" && token != "false") {
      // A number: accepted and spelled as the document would (nlohmann checks the grammar).
      auto j = nlohmann::json::parse(token, nullptr, false);
      if (!j.is_number()) {
        p_ = start;
        malformed();
      }
    }
    return token;
  }
  // A number or literal's text as the document dumps it ("1.50" → "1.5").
  static std::string dumped(std::string_view token) { return nlohmann::json::parse(token).dump(); }

  QStringList texts() {
    QStringList out;
    expect('[');
    if (take(']')) return out;
    do {
      // Column names must be strings; a number or null in the list is refused.
      if (peek() != '"') shape("a column name is not a text");
      std::string_view s = string();
      out << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    } while (take(','));
    expect(']');
    return out;
  }

  // Keys are texts; anything else reads as the document would dump it.
  QStringList keys() {
    QStringList out;
    expect('[');
    if (take(']')) return out;
    do {
      if (peek() == '"') {
        std::string_view s = string();
        out << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
      } else {
        const char* start = p_;
        // A non-string key is skipped at depth 2, inside the object and the keys array, to find
        // its extent, then reparsed and dumped; e.g. 42 becomes the text "42".
        skipValue(2);
        auto key = nlohmann::json::parse(std::string_view(start, static_cast<size_t>(p_ - start)), nullptr, false);
        if (key.is_discarded()) malformed();
        out << QString::fromStdString(key.dump());
      }
    } while (take(','));
    expect(']');
    return out;
  }

  std::vector<std::vector<QVariant>> readRows(qsizetype columns) {
    std::vector<std::vector<QVariant>> rows;
    // A column often repeats the cell above it (a date, a status, a department): the text is
    // then shared, not decoded and allocated again.
    std::vector<std::string_view> lastRaw;
    std::vector<QString> lastText;
    size_t width = static_cast<size_t>(columns);
    expect('[');
    if (take(']')) return rows;
    do {
      expect('[');
      std::vector<QVariant> row;
      row.reserve(width);
      if (!take(']')) {
        do {
          const size_t i = row.size();
          // The cache grows per column index as wider rows appear, so rows of differing widths are
          // tolerated.
          if (lastRaw.size() <= i) {
            lastRaw.resize(i + 1);
            lastText.resize(i + 1);
          }
          switch (peek()) {
            case '"': {
              // rawStart skips the opening quote that string() consumes; raw then covers the
              // undecoded text between the quotes.
              const char* rawStart = p_ + 1;
              std::string_view s = string();
              std::string_view raw(rawStart, static_cast<size_t>(p_ - 1 - rawStart));
              // Reuse is decided on the raw text, escapes included: if column 3 holds "open" in
              // rows 1 and 2, row 2 shares row 1's QString instead of decoding it again; a null
              // data() marks a slot never filled.
              if (lastRaw[i].data() == nullptr || raw != lastRaw[i]) {
                lastText[i] = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
                lastRaw[i] = raw;
              }
              row.emplace_back(lastText[i]);
              break;
            }
            case '{': row.push_back(blob()); break;
            case '[': shape("a cell is an array");
            default: {
              std::string_view token = scalar();
              // null becomes a null QVariant; numbers and booleans are normalised by dumping, e.g.
              // 1.50 becomes "1.5" and true stays "true".
              if (token == "null") row.emplace_back();
              else row.emplace_back(QString::fromStdString(dumped(token)));
            }
          }
        } while (take(','));
        expect(']');
      }
      width = std::max(width, row.size());
      rows.push_back(std::move(row));
    } while (take(','));
    expect(']');
    return rows;
  }

  // {"base64": "..."}: the bytes. Other members are passed over, as the document's reading does.
  QVariant blob() {
    expect('{');
    std::optional<std::string> bytes;
    if (!take('}')) {
      do {
        std::string_view name = string();
        expect(':');
        // Only a string base64 member is decoded; a non-string base64 value is skipped like any
        // other member.
        if (name == "base64" && peek() == '"') {
          bytes = base64Decode(std::string(string()));
          if (!bytes) shape("malformed base64");
        } else {
          // Depth 4 counts the reply object, the rows array, the row array and this cell object.
          skipValue(4);
        }
      } while (take(','));
      expect('}');
    }
    // An object without base64, including {}, is refused rather than read as null.
    if (!bytes) shape("a cell is an object without \"base64\"");
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string scratch_;  // a string with escapes, decoded
};

}  // namespace

// The reader holds pointers into text, so text must stay alive for the call; the result owns
// copies of everything it holds.
OpenedRows readOpenReply(std::string_view text) { return Reader(text).read(); }

}  // namespace jx::remote
