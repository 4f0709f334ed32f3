// See contact_links.h.
#include "kit/contact_links.h"

#include <QRegularExpression>

namespace jx::kit {

std::optional<QUrl> qqChatUrl(const QString& qq) {
  // Static, so the pattern is compiled once and shared by every call; "1234" (four digits) or a
  // 13-digit value gives nothing.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{5,12}$"));
  const QString v = qq.trimmed();
  if (!digits.match(v).hasMatch()) return std::nullopt;
  return QUrl(QStringLiteral("tencent://message/?uin=") + v + QStringLiteral("&Site客服&Menu=yes"));
}

std::optional<QUrl> mailUrl(const QString& address) {
  static const QRegularExpression plausible(
      QStringLiteral("^[A-Za-z0-9._%+-]{1,64}@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
  const QString v = address.trimmed();
  // The 254 limit bounds the whole address; the local part is kept to 64 characters by the pattern
  // itself.
  if (v.size() > 254 || !plausible.match(v).hasMatch()) return std::nullopt;
  return QUrl(QStringLiteral("mailto:") + v);
}

std::optional<QUrl> webUrl(const QString& address) {
  static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
  QString v = address.trimmed();
  if (v.isEmpty() || v.size() > 2000) return std::nullopt;
  for (const QChar c : v)
    if (c.isSpace() || c.category() == QChar::Other_Control) return std::nullopt;
  if (!v.contains(QStringLiteral("://"))) v.prepend(QStringLiteral("http://"));
  const QUrl url(v, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) ||
      !host.match(url.host()).hasMatch() || !url.userInfo().isEmpty())
    return std::nullopt;
  return url;
}

}  // namespace jx::kit
