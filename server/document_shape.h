// The shape of a posting method's JSON text argument (a document: DanJu, MingXi), checked in one
// place and twice: before the write lane, where the server answers the refusal without queuing
// the call (so no other till's posting waits while a text of megabytes is read), and again when
// the method reads the text. Needs no database, so the HTTP layer runs it on the thread that
// parsed the body.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/posting_outcome.h"

namespace jx::server {

inline constexpr std::size_t kMaxDocumentBytes = 4 * 1024 * 1024;  // a document's text at most
inline constexpr int kMaxDocumentDepth = 4;                        // lists and objects inside each other
inline constexpr std::size_t kMaxDocumentItems = 10000;            // items of one list or object

// Reads `text`, the argument `field`, into `out` (may be null: the check alone). nullopt when it
// is a JSON value of `type`; otherwise the refusal (Invalid, `field`): TooLong past
// kMaxDocumentBytes (unread), TooMany when a list or object holds more than kMaxDocumentItems,
// Malformed for text that is no JSON, nests deeper than kMaxDocumentDepth or is another type.
// Reading stops at the first fault.
std::optional<posting::Refusal> readDocument(const std::string& field, std::string_view text,
                                             nlohmann::json::value_t type, nlohmann::json* out);

// The refusal of the first document argument of method `method` that readDocument refuses;
// nullopt when every one is sound, for a method that takes none, and for a list of another
// length than the method's (the call itself refuses that). `args` as sent, the four leading
// ones included. An empty checkout document (SW_FuFeiJieSuan's DanJu) is the payment alone.
std::optional<posting::Refusal> documentArgsRefusal(const std::string& method, const std::vector<std::string_view>& args);

}  // namespace jx::server
