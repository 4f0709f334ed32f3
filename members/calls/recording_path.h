// Where a call recording may be: a path read from the call table is played or deleted only when
// it names a file inside the recordings folder (after resolving "..", links and the like), so a
// row can never make the client open or remove any other file.
#pragma once

#include <QString>

namespace jx::members {

// The canonical path of `stored` when it names an existing file inside `folder`; empty otherwise.
QString recordingInside(const QString& stored, const QString& folder);

}  // namespace jx::members
