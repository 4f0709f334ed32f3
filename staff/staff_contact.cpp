// See staff_contact.h.
#include "staff/staff_contact.h"

#include <QRegularExpression>

namespace jx::staff {

// The trimmed text must be 5 to 12 digits and nothing else; otherwise no link is made.
std::optional<QUrl> qqChatUrl(const QString& qq) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{5,12}$"));
  const QString v = qq.trimmed();
  if (!digits.match(v).hasMatch()) return std::nullopt;
  return QUrl(QStringLiteral("tencent://message/?uin=") + v + QStringLiteral("&Site客服&Menu=yes"));
}

std::optional<QUrl> mailUrl(const QString& address) {
  static const QRegularExpression plausible(
      QStringLiteral("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
  const QString v = address.trimmed();
  if (v.size() > 254 || !plausible.match(v).hasMatch()) return std::nullopt;
  return QUrl(QStringLiteral("mailto:") + v);
}

}  // namespace jx::staff
