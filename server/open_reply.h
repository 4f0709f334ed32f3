// The answer to an "open": {"columns": [...], "rows": [[...], ...], "keys": [...]}. For the
// wire it is written as text while the rows are read: a list of 10,000 rows would otherwise be
// kept as 130,000 values, built into a JSON document and dumped after. The document form stays
// for callers that want one; both read back alike.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/backend.h"

namespace jx::server {

// Where an open's rows go; told first which column is the hidden identity of an updatable
// open (its values go to "keys", never to the rows or the columns), or -1 for none.
class OpenSink : public RowSink {
 public:
  virtual void hiddenKey(int column) = 0;
};

// The answer as text, written as the rows come.
class OpenReplyWriter final : public OpenSink {
 public:
  void hiddenKey(int column) override { keyColumn_ = column; }
  void columns(const std::vector<std::string>& labels) override;
  void row(const std::vector<CellView>& cells) override;
  std::string finish();  // the whole answer; the writer is spent

 private:
  int keyColumn_ = -1;
  bool started_ = false;  // columns() has written the head
  size_t rows_ = 0;
  std::string out_;   // the answer so far
  std::string keys_;  // the keys' array, without brackets
};

// The answer as a JSON document.
class OpenReplyDocument final : public OpenSink {
 public:
  void hiddenKey(int column) override { keyColumn_ = column; }
  void columns(const std::vector<std::string>& labels) override { rows_.columns(labels); }
  void row(const std::vector<CellView>& cells) override { rows_.row(cells); }
  nlohmann::json document();

 private:
  int keyColumn_ = -1;
  ResultCollector rows_;
};

// Hands rows read before to `sink`, `keyColumn` first.
void sendRows(const ResultSet& rs, int keyColumn, OpenSink& sink);

// Appends `s` as a JSON string, escaped as dumpJson escapes it (text that is not UTF-8 gets
// U+FFFD where dumpJson puts it).
void appendJsonString(std::string& out, std::string_view s);

}  // namespace jx::server
