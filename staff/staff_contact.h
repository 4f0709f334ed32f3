// The links the staff list hands to programs outside the system: a QQ chat and an e-mail.
// The values come from the database, so a value that is not a plausible QQ number or e-mail
// address gives no link at all instead of being passed on.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace jx::staff {

// "tencent://message/?uin=<qq>&Site客服&Menu=yes" for 5 to 12 digits (trimmed), else nothing.
std::optional<QUrl> qqChatUrl(const QString& qq);
// "mailto:<address>" for one plausible address (trimmed): a local part and a dotted domain of
// letters, digits and ". _ % + -", nothing that could add headers or recipients.
std::optional<QUrl> mailUrl(const QString& address);

}  // namespace jx::staff
