// Request ids from the system's random source (see request_id.h).
#include "platform/remote/request_id.h"

#include <QRandomGenerator>

namespace jx::remote {

QString newRequestId() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  QString id;
  for (quint32 w : words) id += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
  return id;
}

}  // namespace jx::remote
