// Document numbers as every window shows them: a prefix and the moment the document starts
// ("XF" + "yyyymmddhhnnss"), reserved on the server so that no other page, till or company
// starts a document under the same number (a second already given is bumped to the next free
// one). A window asks when it starts a document: when it opens, and after each posting.
#pragma once

#include <QString>

class QLabel;

namespace jx::kit {

class ClientContext;

// `prefix` + the context's clock as "yyyymmddhhnnss", as the server reserved it (the same or a
// later second). Throws jx::remote::RemoteError when the server cannot be asked.
QString newDocumentNumber(ClientContext& ctx, const QString& prefix);

// A new document's number into `label`. When the server cannot be asked the label is left
// empty and GengXin_Data runs; documentNumberIn() then asks again before the posting.
void startDocument(ClientContext& ctx, QLabel* label, const QString& prefix);

// The number `label` shows, asking the server for one first when it shows none. Throws
// jx::remote::RemoteError.
QString documentNumberIn(ClientContext& ctx, QLabel* label, const QString& prefix);

}  // namespace jx::kit
