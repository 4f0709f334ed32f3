// The links the list windows hand to programs outside the system: a QQ chat, a web site and an
// e-mail. The values come from the database, so a value that is not plausible gives no link
// at all instead of being passed on; a link is opened as a URL, never through a shell.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace jx::kit {

// "tencent://message/?uin=<qq>&Site客服&Menu=yes" for 5 to 12 digits (trimmed), else nothing.
std::optional<QUrl> qqChatUrl(const QString& qq);
// "mailto:<address>" for one plausible address (trimmed): a local part and a dotted domain of
// letters, digits and ". _ % + -", nothing that could add headers or recipients.
std::optional<QUrl> mailUrl(const QString& address);
// An http or https address with a dotted host (trimmed); "www.x.cn" is taken as "http://www.x.cn".
// Any other scheme, blanks or control characters: nothing.
std::optional<QUrl> webUrl(const QString& address);

}  // namespace jx::kit
