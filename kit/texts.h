// Texts every window shows alike, written once.
#pragma once

#include <QDateTime>
#include <QString>

namespace jx::kit {

// The title of the system's message boxes.
inline const QString kHello = QStringLiteral("您好");

// A document's number: its prefix and the time it was made, to the second ("XF20261214093005").
// The server makes a number unique when two documents share a second.
inline QString documentNumber(const QString& prefix, const QDateTime& at) {
  return prefix + at.toString(QStringLiteral("yyyyMMddhhmmss"));
}

}  // namespace jx::kit
