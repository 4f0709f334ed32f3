// Texts every window shows alike, written once.
#pragma once

#include <QString>

namespace jx::kit {

// The title of the system's message boxes.
inline const QString kHello = QStringLiteral("您好");

}  // namespace jx::kit
