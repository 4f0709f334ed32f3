// Document numbers that no two documents share. A number keeps its familiar shape, a short
// prefix and the moment the document was started ("XF" + "yyyymmddhhnnss"), but is handed
// out once: every number given is recorded in JX_DocumentNumbers (unique), and a proposal
// already given (two pages, tills or companies in one second) is bumped to the next second no
// document holds yet. The client proposes from its own clock, so a number still reads as the
// time its window showed; the server only decides whether that time is free.
#pragma once

#include <string>

namespace jx::server {

class Backend;

// The reserved number: `proposal` itself when no document holds it, else the first later
// second that is free, with the same prefix. Joins the caller's transaction (or runs its
// own). Throws DbError(InvalidArgument) for a proposal that is not up to four capital letters
// followed by a valid "yyyymmddhhnnss".
std::string reserveDocumentNumber(Backend& db, const std::string& proposal);

}  // namespace jx::server
