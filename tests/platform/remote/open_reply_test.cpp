// An open's answer as the server writes it (text, straight from the rows) and as the client
// reads it (straight into the dataset's rows), against the JSON document path both replaced:
// every value must come out as that path gives it, and what is not an answer is refused.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/value.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/open_reader.h"
#include "server/error_reply.h"
#include "server/open_reply.h"

using json = nlohmann::json;
using jx::Value;
using jx::remote::OpenedRows;
using jx::remote::readOpenReply;
using jx::remote::RemoteError;

namespace {

// Texts the writer must escape as the document's writer does, byte for byte.
const std::vector<std::pair<const char*, std::string>> kTexts = {
    {"empty", ""},
    {"plain", "GS000001"},
    {"quote and backslash", "a \"quoted\" C:\\path\\"},
    {"named escapes", "\b\f\n\r\t"},
    {"other control characters", std::string("\x01\x02\x1b\x1f", 4)},
    {"DEL and slash", "\x7f/"},
    {"CJK, accents, 4-byte", "张三 分店 é ü 😀"},
    {"numbers as their text", "-0012.50"},
    {"stray continuation byte", "a\x80z"},
    {"truncated sequence at the end", "张\xe4\xb8"},
    {"truncated sequence inside", "\xe4\xb8z"},
    {"overlong slash", "\xc0\xaf"},
    {"surrogate half", "\xed\xa0\x80"},
    {"past U+10FFFF", "\xf4\x90\x80\x80"},
    {"0xFF", "\xff\xfe"},
};

// The client's document path, as Open read answers before.
OpenedRows viaDocument(const std::string& text) {
  // Parses the whole answer into a json tree before anything is converted, so this reference path
  // only ever sees text that nlohmann accepts; the reader under test must produce exactly what it
  // builds from that tree.
  json reply = json::parse(text);
  OpenedRows out;
  // Column names go through get<std::string>, so a non-text column throws here rather than being
  // turned into text.
  for (const auto& c : reply.at("columns")) out.columns << QString::fromStdString(c.get<std::string>());
  for (const auto& r : reply.at("rows")) {
    std::vector<QVariant> row;
    // Each cell goes through jsonToVariant, the same conversion the reader's cells are compared
    // against, so nulls, numbers, literals and base64 objects all follow its rules.
    for (const auto& v : r) row.push_back(jx::remote::jsonToVariant(v));
    out.rows.push_back(std::move(row));
  }
  // Keys are optional: without the member the list stays empty. A key that is not text is kept as
  // its JSON dump, so keys [7,null,"9"] become "7", "null" and "9".
  if (reply.contains("keys"))
    for (const auto& k : reply["keys"]) out.keys << QString::fromStdString(k.is_string() ? k.get<std::string>() : k.dump());
  return out;
}

// Compares two read answers: columns, keys, row count, then each cell's type, value and, for
// texts, whether it is null.
void expectSame(const OpenedRows& got, const OpenedRows& want, const std::string& what) {
  // Every failure below is reported under the case's name, since one call covers many cells.
  SCOPED_TRACE(what);
  EXPECT_EQ(got.columns, want.columns);
  EXPECT_EQ(got.keys, want.keys);
  // ASSERT rather than EXPECT, so the loops below never index past the end of the shorter list of
  // rows.
  ASSERT_EQ(got.rows.size(), want.rows.size());
  for (size_t r = 0; r < got.rows.size(); ++r) {
    ASSERT_EQ(got.rows[r].size(), want.rows[r].size()) << "row " << r;
    for (size_t c = 0; c < got.rows[r].size(); ++c) {
      const QVariant &g = got.rows[r][c], &w = want.rows[r][c];
      // The type is checked on its own so that a cell which compares equal after a conversion,
      // such as a number against its text, still fails.
      EXPECT_EQ(g.typeId(), w.typeId()) << "row " << r << " cell " << c;
      EXPECT_EQ(g, w) << "row " << r << " cell " << c;
      // QString equality does not tell a null text from an empty one, so that difference is
      // checked separately.
      if (w.typeId() == QMetaType::QString) { EXPECT_EQ(g.toString().isNull(), w.toString().isNull()); }
    }
  }
}

// For each text the writer's escaping must match the bytes dumpJson writes for the same text,
// including the invalid UTF-8 cases, which the writer must replace the way dumpJson does.
TEST(OpenReplyText, TextsAreEscapedAsTheDocumentWriterEscapesThem) {
  for (const auto& [name, text] : kTexts) {
    std::string written;
    jx::server::appendJsonString(written, text);
    EXPECT_EQ(written, jx::server::dumpJson(json(text))) << name;
  }
}

TEST(OpenReplyText, EveryValueComesBackAsTheDocumentPathGivesIt) {
  std::string bytes;
  // Holds every byte value 0 to 255 once, giving a blob that covers every byte.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  jx::server::ResultSet rs;
  // A column name with quotes checks that header names are escaped as well as cells.
  rs.columns = {"ID", "Cell", "Next \"col\""};
  int id = 0;
  // Each row holds a running id from "1", the value under test, and a fixed non-ASCII text, so a
  // wrong length or escape in the middle cell would shift what follows it.
  auto add = [&](Value v) { rs.rows.push_back({Value::text(std::to_string(++id)), std::move(v), Value::text("后")}); };
  for (const auto& [name, text] : kTexts) add(Value::text(text));
  add(Value::null());
  add(Value::blob(bytes));
  add(Value::blob(""));
  // A repeated cell shares its text with the one above; a change after it must still show.
  add(Value::text("在职"));
  add(Value::text("在职"));
  add(Value::text("离职"));

  // Runs the same rows without a key column and with column 0 as the key, so the keys member is
  // checked both absent and present.
  for (int key : {-1, 0}) {
    jx::server::OpenReplyWriter writer;
    jx::server::sendRows(rs, key, writer);
    // The fast writer's text, built straight from the rows.
    const std::string text = writer.finish();
    jx::server::OpenReplyDocument document;
    jx::server::sendRows(rs, key, document);
    // The reference reply from the document builder, dumped the same way the texts above were
    // checked.
    const std::string dumped = jx::server::dumpJson(document.document());  // bytes not UTF-8 become U+FFFD
    // Parsed trees are compared, so member order and white space may differ while values may not.
    EXPECT_EQ(json::parse(text), json::parse(dumped)) << "key column " << key;
    // Then the client's direct reader must give exactly what the document path reads from the
    // reference text.
    expectSame(readOpenReply(text), viaDocument(dumped), "key column " + std::to_string(key));
  }

  jx::server::OpenReplyWriter none;  // a select that found nothing
  // An empty result set: only the columns are given and there are no rows.
  jx::server::sendRows(jx::server::ResultSet{{"A"}, {}}, -1, none);
  // With key -1 the expected reply has no keys member, so the reader must leave keys empty too.
  expectSame(readOpenReply(none.finish()), viaDocument(R"({"columns":["A"],"rows":[]})"), "no rows");
}

// Answers another writer could send: the reader takes them as the document path did.
TEST(OpenReplyReader, ReadsAnyWellFormedAnswerAsTheDocumentPathDoes) {
  // Each case is well-formed JSON that differs from the writer's own output in order, spacing,
  // extra members, escapes, numbers or row widths.
  const std::vector<std::pair<const char*, std::string>> answers = {
      {"members in another order", R"({"keys":["7","8"],"rows":[["a"],["b"]],"columns":["A"]})"},
      {"white space everywhere", " \r\n\t{ \"columns\" : [ \"A\" , \"B\" ] , \"rows\" : [ [ null , \"x\" ] ] }\n"},
      {"members it does not know", R"({"more":{"a":[1,{"b":null}],"c":true},"columns":["A"],"rows":[["x"]],"n":-1.5e3})"},
      {"escapes", R"({"columns":["\u00e9\/"],"rows":[["\ud83d\ude00 \u5f20\"\\\b\f\n\r\t\u0001"]]})"},
      {"numbers and literals in cells", R"({"columns":["A","B","C","D"],"rows":[[1.50,-0,true,1e2],[12345678901234567890,0.1,false,-7]]})"},
      {"keys that are not texts", R"({"columns":["A"],"rows":[["x"],["y"],["z"]],"keys":[7,null,"9"]})"},
      {"base64 beside another member", R"({"columns":["P"],"rows":[[{"x":1,"base64":"/9j/AA=="}],[{"base64":""}]]})"},
      {"rows of other widths", R"({"columns":["A","B"],"rows":[["a"],["b","c","d"],[]]})"},
      {"a member given twice", R"({"columns":["A"],"rows":[["old"]],"rows":[["new"]]})"},
  };
  // Whatever the document path makes of a case, including which of two repeated members it keeps,
  // the reader must make the same.
  for (const auto& [name, text] : answers) expectSame(readOpenReply(text), viaDocument(text), name);
}

TEST(OpenReplyReader, RefusesWhatIsNotAnAnswer) {
  // Well-formed JSON nested 200 arrays deep inside an unknown member; it must still be refused, so
  // the reader's nesting depth is bounded below that.
  std::string deep = R"({"columns":[],"rows":[],"x":)";
  for (int i = 0; i < 200; ++i) deep += '[';
  for (int i = 0; i < 200; ++i) deep += ']';
  deep += '}';
  const std::vector<std::pair<const char*, std::string>> answers = {
      {"empty", ""},
      {"not an object", R"([["a"]])"},
      {"cut short", R"({"columns":["A"],"rows":[["a")"},
      {"cut inside a text", R"({"columns":["A"],"rows":[["a)"},
      {"no rows", R"({"columns":["A"]})"},
      {"no columns", R"({"rows":[]})"},
      {"a column that is no text", R"({"columns":[1],"rows":[]})"},
      {"a cell that is an array", R"({"columns":["A"],"rows":[[["a"]]]})"},
      {"an object cell without base64", R"({"columns":["A"],"rows":[[{"b":"x"}]]})"},
      {"malformed base64", R"({"columns":["A"],"rows":[[{"base64":"@@@"}]]})"},
      {"a raw control character", "{\"columns\":[\"A\"],\"rows\":[[\"a\nb\"]]}"},
      {"bytes that are not UTF-8", "{\"columns\":[\"A\"],\"rows\":[[\"a\xff\"]]}"},
      {"an unknown escape", R"({"columns":["A"],"rows":[["\x41"]]})"},
      {"a short \\u escape", R"({"columns":["A"],"rows":[["\u12"]]})"},
      {"a low surrogate alone", R"({"columns":["A"],"rows":[["\udc00"]]})"},
      {"a high surrogate alone", R"({"columns":["A"],"rows":[["\ud83dx"]]})"},
      {"a number with a leading zero", R"({"columns":["A"],"rows":[[01]]})"},
      {"a word that is no literal", R"({"columns":["A"],"rows":[[nul]]})"},
      {"a missing comma", R"({"columns":["A"] "rows":[]})"},
      {"a trailing comma", R"({"columns":["A"],"rows":[["a",]]})"},
      {"something after the answer", R"({"columns":[],"rows":[]}x)"},
      {"nested past any answer", deep},
  };
  // Each case must fail in the reader itself; returning normally is recorded by ADD_FAILURE, and
  // any exception other than RemoteError escapes the catch and fails the test.
  for (const auto& [name, text] : answers) {
    try {
      readOpenReply(text);
      ADD_FAILURE() << name << ": read";
    } catch (const RemoteError& e) {
      // The refusal carries status 200 and kind Protocol, which marks it as a bad answer body
      // rather than an HTTP failure the server reported.
      EXPECT_EQ(e.status(), 200) << name;
      EXPECT_EQ(e.kind(), RemoteError::Kind::Protocol) << name;
    }
  }
}

}  // namespace
