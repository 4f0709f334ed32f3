// The names a member record's ids stand for, as the member dialog shows them: level, region,
// supervising staff and referrer, of whatever company (a head-company operator may look at a
// branch's member).
#pragma once

#include <QString>

namespace jx::remote {
class TSQLConnection;
}

namespace jx::members {

struct MemberNames {
  QString level, region, staff, referrer;  // empty where the record names none or it is gone
};

// The names of member `number`'s ids, and of `referrer`, the member number the record names as
// its referrer (may be empty). Throws RemoteError.
MemberNames readMemberNames(jx::remote::TSQLConnection& conn, const QString& number, const QString& referrer);

}  // namespace jx::members
