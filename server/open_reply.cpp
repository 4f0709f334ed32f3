/*
 * Writes the answer to an open either as JSON text while rows arrive (OpenReplyWriter) or as a
 * JSON document built from collected rows (OpenReplyDocument). Both drop the hidden key column
 * from "columns" and "rows" and put its values under "keys", which appears only when a key column
 * is set. The writer expects columns() before any row(), then a single finish(). sendRows replays
 * a result set already read into either sink. appendJsonString copies plain text in stretches and
 * leaves text that is not UTF-8 to dumpJson.
 */
#include "server/open_reply.h"

#include "common/value.h"
#include "server/error_reply.h"

namespace jx::server {
namespace {

// Length of the well-formed UTF-8 sequence starting at s[i] (lead byte >= 0x80), or 0: no
// overlong forms, no surrogates, nothing past U+10FFFF.
size_t utf8SequenceAt(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The lead byte fixes the length. 0xC0, 0xC1, bytes from 0xF5 up and continuation bytes
  // (0x80–0xBF) give 0, since they start no allowed sequence.
  size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  auto c1 = static_cast<unsigned char>(s[i + 1]);
  // The second byte's range is narrowed per lead byte. E0 needs at least A0 (no overlong form), F0
  // needs at least 90, ED allows at most 9F (no surrogates), and F4 allows at most 8F (nothing
  // past U+10FFFF). For example, ED A0 80 is refused.
  unsigned lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
  unsigned hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
  if (c1 < lo || c1 > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return len;
}

void appendCell(std::string& out, const CellView& v) {
  switch (v.kind) {
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::Text: appendJsonString(out, v.data); return;
    case Value::Kind::Blob:
      out += "{\"base64\":\"";
      out += base64Encode(std::string(v.data));  // the base64 alphabet needs no escaping
      out += "\"}";
      return;
  }
}

}  // namespace

void OpenReplyWriter::columns(const std::vector<std::string>& labels) {
  out_.reserve(1024);  // grows by doubling: a look-up's answer stays small
  out_ += "{\"columns\":[";
  bool first = true;
  for (size_t i = 0; i < labels.size(); ++i) {
    // With keyColumn_ at -1 no index matches, so every label is written.
    if (static_cast<int>(i) == keyColumn_) continue;
    if (!first) out_ += ',';
    first = false;
    appendJsonString(out_, labels[i]);
  }
  out_ += "],\"rows\":[";
  started_ = true;
}

void OpenReplyWriter::row(const std::vector<CellView>& cells) {
  // rows_ counts the rows written so far, so every row but the first is preceded by a comma.
  if (rows_++ > 0) out_ += ',';
  out_ += '[';
  bool first = true;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (static_cast<int>(i) == keyColumn_) {
      if (!keys_.empty()) keys_ += ',';
      // Key values build up in keys_ apart from out_, because "keys" can only be written after the
      // rows array closes.
      appendJsonString(keys_, cells[i].data);  // the identity's text, never null
      continue;
    }
    if (!first) out_ += ',';
    first = false;
    appendCell(out_, cells[i]);
  }
  out_ += ']';
}

std::string OpenReplyWriter::finish() {
  // If columns() was never called, the answer still reads {"columns":[],"rows":[]}.
  if (!started_) columns({});
  out_ += ']';
  if (keyColumn_ >= 0) {
    out_ += ",\"keys\":[";
    out_ += keys_;
    out_ += ']';
  }
  out_ += '}';
  return std::move(out_);
}

nlohmann::json OpenReplyDocument::document() {
  ResultSet rs = rows_.take();
  nlohmann::json columns = nlohmann::json::array();
  for (size_t i = 0; i < rs.columns.size(); ++i)
    if (static_cast<int>(i) != keyColumn_) columns.push_back(rs.columns[i]);
  nlohmann::json rows = nlohmann::json::array();
  nlohmann::json keys = nlohmann::json::array();
  for (const auto& row : rs.rows) {
    nlohmann::json r = nlohmann::json::array();
    for (size_t i = 0; i < row.size(); ++i) {
      // A key goes in as its raw text rather than through toJson, matching the writer's
      // string-only keys.
      if (static_cast<int>(i) == keyColumn_) keys.push_back(row[i].data);
      else r.push_back(toJson(row[i]));
    }
    rows.push_back(std::move(r));
  }
  nlohmann::json out{{"columns", std::move(columns)}, {"rows", std::move(rows)}};
  if (keyColumn_ >= 0) out["keys"] = std::move(keys);
  return out;
}

void sendRows(const ResultSet& rs, int keyColumn, OpenSink& sink) {
  // The sink must learn the key column before columns(), since both columns() and row() skip it.
  sink.hiddenKey(keyColumn);
  sink.columns(rs.columns);
  std::vector<CellView> cells;
  for (const auto& row : rs.rows) {
    cells.clear();
    for (const auto& v : row) cells.push_back({v.kind, v.data});
    sink.row(cells);
  }
}

void appendJsonString(std::string& out, std::string_view s) {
  // Escaped characters are rare: plain stretches are copied whole.
  static constexpr char kHex[] = "0123456789abcdef";
  const size_t start = out.size();
  out += '"';
  size_t plain = 0;  // start of the stretch not yet copied
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t len = utf8SequenceAt(s, i);
      if (len == 0) {
        // Not UTF-8: rare enough to leave to the document's own writer, whose replacement
        // rules the text must follow exactly.
        out.resize(start);
        // Output since start is dropped and the whole string is redone, so no half-escaped part
        // remains.
        out += dumpJson(nlohmann::json(std::string(s)));
        return;
      }
      i += len;
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    // Worked example: in a"b the quote at i=1 flushes "a", writes \" and sets plain to 2.
    out.append(s.data() + plain, i - plain);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    plain = ++i;
  }
  out.append(s.data() + plain, s.size() - plain);
  out += '"';
}

}  // namespace jx::server
