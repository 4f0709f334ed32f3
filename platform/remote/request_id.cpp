// Request ids from the clock and the system's random source (see request_id.h).
#include "platform/remote/request_id.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace jx::remote {

QString newRequestId() {
  // The time first: ids made later sort later, so the server's index of them grows at its end
  // (docs/protocol.md, "Request ids").
  const quint64 ms = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch()) & 0xFFFF'FFFF'FFFFull;
  quint32 words[3];
  QRandomGenerator::system()->fillRange(words);
  return QStringLiteral("%1%2%3%4")
      .arg(ms, 12, 16, QLatin1Char('0'))
      .arg(words[0], 8, 16, QLatin1Char('0'))
      .arg(words[1], 8, 16, QLatin1Char('0'))
      .arg(words[2] & 0xFFFF, 4, 16, QLatin1Char('0'));
}

}  // namespace jx::remote
