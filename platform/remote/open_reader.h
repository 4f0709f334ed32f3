// Reads the answer to an "open" ({"columns": [...], "keys": [...], "rows": [[...], ...]}, see
// docs/protocol.md) straight into a dataset's columns, rows and keys. A list of 10,000 rows is
// 130,000 values: parsing them into a JSON document first and copying that into the rows took
// most of the transfer. Cells come out as jsonToVariant makes them from the document.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string_view>
#include <vector>

namespace jx::remote {

struct OpenedRows {
  QStringList columns;
  std::vector<std::vector<QVariant>> rows;
  QStringList keys;  // empty when the answer has none
};

// Throws RemoteError (status 200, kind "Protocol") when `text` is not JSON, or not an answer
// of that shape: an object with "columns" (texts) and "rows" (arrays of wire values); members
// it does not know are passed over.
OpenedRows readOpenReply(std::string_view text);

}  // namespace jx::remote
