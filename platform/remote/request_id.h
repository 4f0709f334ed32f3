// Request ids of postings. Every posting attempt (a batch, or a call of a server method that
// writes) carries an id of its own, the time followed by random bits; the server carries out
// each id once and answers a repeat with the first result (docs/protocol.md, "Request ids"). The remote layer makes an id per
// attempt and resends the same id when it retries after a lost answer. A window that lets the
// operator retry an action after a failure keeps the attempt's id and passes it again, so a
// posting that did land is not made twice. Never a document number: those are timestamps that
// several postings share.
#pragma once

#include <QString>

namespace jx::remote {

// 32 lower-case hex digits: 12 of the time in milliseconds since 1970, then 20 from the system's
// random source (80 bits: no two tills meet, even within one millisecond).
QString newRequestId();

}  // namespace jx::remote
