// HTTP goes through cpp-httplib's blocking client: the plug-ins are unloaded after each
// call, so nothing may outlive it (no Qt network threads, no pending deferred deletes).
#include "plugins/sms/sms_core.h"

#include <httplib.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <nlohmann/json.hpp>

#include "platform/plugin/ini_file.h"

namespace jx::sms {

namespace {

using jx::plugin::readIniValue;
using jx::plugin::writeIniValue;

// Whenever readIniValue gives no value, fallback is used, so each key falls back on its own.
QString setting(const QString& path, const char* key, const QString& fallback) {
  return readIniValue(path, kSettingsSection, QString::fromLatin1(key)).value_or(fallback);
}

// QString::toStdString yields UTF-8 bytes, which is what httplib and nlohmann::json are given
// here.
std::string utf8(const QString& s) { return s.toStdString(); }

// Only JSON strings are taken; a number, null or nested value in a row becomes an empty QString
// instead of failing the fetch.
QString cell(const nlohmann::json& v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
}

}  // namespace

// Starts from the struct defaults, so each absent key keeps its default value.
SmsSettings loadSettings(const QString& path) {
  SmsSettings s;
  s.gatewayUrl = setting(path, "GatewayUrl", s.gatewayUrl);
  s.outboxFile = setting(path, "OutboxFile", s.outboxFile);
  s.signature = setting(path, "Signature", s.signature);
  bool ok = false;
  // The timeout is kept only as a whole number from 1 to 60: "10" gives 10, while "0", "90", "" or
  // "abc" leave the default 5.
  const int t = setting(path, "TimeoutSeconds", QString()).toInt(&ok);
  if (ok && t > 0 && t <= 60) s.timeoutSeconds = t;
  return s;
}

// An empty file is created first so the key writes have a file to edit. The && chain stops at the
// first failing write and returns false, leaving the later keys as they were.
bool saveSettings(const SmsSettings& s, const QString& path) {
  if (!QFileInfo(path).exists()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile create(path);
    if (!create.open(QIODevice::WriteOnly)) return false;
  }
  return writeIniValue(path, kSettingsSection, QStringLiteral("GatewayUrl"), s.gatewayUrl) &&
         writeIniValue(path, kSettingsSection, QStringLiteral("OutboxFile"), s.outboxFile) &&
         writeIniValue(path, kSettingsSection, QStringLiteral("Signature"), s.signature) &&
         writeIniValue(path, kSettingsSection, QStringLiteral("TimeoutSeconds"),
                       QString::number(s.timeoutSeconds));
}

// Asks the server's SQL endpoint for the preset table with one blocking POST. Every failure path
// goes through fail, which sets error when a pointer is given and returns nullopt.
std::optional<std::vector<Preset>> fetchPresets(const ServerAccess& server, QString* error) {
  auto fail = [error](const QString& why) -> std::optional<std::vector<Preset>> {
    if (error) *error = why;
    return std::nullopt;
  };
  bool ok = false;
  // After trimming, the port must be an integer from 1 to 65535: "8080" passes, while "0", "70000"
  // or "" fail before any connection is tried.
  const int port = server.port.trimmed().toInt(&ok);
  if (server.ip.trimmed().isEmpty() || !ok || port <= 0 || port > 65535)
    return fail(QStringLiteral("no server address"));

  httplib::Client client(utf8(server.ip.trimmed()), port);
  // The ServerAccess timeout (3 seconds by default) bounds connecting, reading and writing, each
  // one separately.
  client.set_connection_timeout(server.timeoutSeconds, 0);
  client.set_read_timeout(server.timeoutSeconds, 0);
  client.set_write_timeout(server.timeoutSeconds, 0);
  client.set_basic_auth(utf8(server.user), utf8(server.password));
  client.set_tcp_nodelay(true);
  const nlohmann::json body = {
      {"op", "open"},
      {"sql", "select ID,PID,DX_MingCheng from DXPT_DuanXinYuSheNeiRong_SJB order by ID"},
      {"params", nlohmann::json::object()}};
  auto res = client.Post("/datasnap/provider/SQL", body.dump(), "application/json");
  if (!res) return fail(QStringLiteral("server unreachable: ") +
                        QString::fromStdString(httplib::to_string(res.error())));

  // With exceptions off, bad JSON parses to a discarded value. That value fails every is_object
  // check below instead of throwing.
  const auto json = nlohmann::json::parse(res->body, nullptr, false);
  // A non-200 status is a failure even when the body has rows. A string "error" field from the
  // server is appended, giving for example "HTTP 500: <server text>".
  if (res->status != 200) {
    QString why = QStringLiteral("HTTP %1").arg(res->status);
    if (json.is_object() && json.contains("error") && json["error"].is_string())
      why += QStringLiteral(": ") + cell(json["error"]);
    return fail(why);
  }
  if (!json.is_object() || !json.contains("rows") || !json["rows"].is_array())
    return fail(QStringLiteral("answer without rows"));

  std::vector<Preset> presets;
  for (const auto& row : json["rows"]) {
    // One short or non-array row fails the whole fetch, so callers get either every row or none.
    if (!row.is_array() || row.size() < 3) return fail(QStringLiteral("malformed row"));
    presets.push_back({cell(row[0]), cell(row[1]), cell(row[2])});
  }
  return presets;
}

QStringList parseNumbers(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[,;，；\\s]+"));
  // Allows an optional leading '+', then 3 to 20 digits and hyphens that begin with a digit.
  static const QRegularExpression phone(QStringLiteral("^\\+?[0-9][0-9-]{2,19}$"));
  // Blank parts are dropped, so "13800000000，,139-1234-5678" yields two numbers. An empty or
  // separator-only text yields an empty list, the same result as an invalid number.
  QStringList numbers = text.split(separators, Qt::SkipEmptyParts);
  for (const auto& n : numbers)
    if (!phone.match(n).hasMatch()) return {};
  return numbers;
}

SendResult sendMessage(const SmsSettings& settings, const QString& number, const QString& text) {
  // The signature is appended directly to the text, with no separator.
  const QString message = text + settings.signature;
  if (settings.gatewayUrl.trimmed().isEmpty()) {
    // A relative outbox path resolves against the current directory. Its folder is created first
    // so that the first message on a fresh installation can be appended.
    QFile outbox(settings.outboxFile);
    QDir().mkpath(QFileInfo(outbox).absolutePath());
    if (!outbox.open(QIODevice::WriteOnly | QIODevice::Append))
      return {Delivery::Failed, QStringLiteral("outbox not writable: ") + settings.outboxFile};
    const nlohmann::json line = {
        {"time", utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))},
        {"number", utf8(number)},
        {"text", utf8(message)}};
    // dump() escapes any newlines inside the text, so each message takes exactly one line of the
    // outbox.
    const QByteArray bytes = QByteArray::fromStdString(line.dump() + "\n");
    if (outbox.write(bytes) != bytes.size())
      return {Delivery::Failed, QStringLiteral("outbox write failed")};
    return {Delivery::Outbox, {}};
  }

  // Only an absolute http or https address with a host passes; anything else fails without a
  // request.
  const QUrl url(settings.gatewayUrl.trimmed());
  if (!url.isValid() || (url.scheme() != QLatin1String("http") &&
                         url.scheme() != QLatin1String("https")) || url.host().isEmpty())
    return {Delivery::Failed, QStringLiteral("bad gateway address")};
  // The client is built from the scheme, user info, host and port alone; the path and query are
  // sent with the request below.
  const QString origin = url.scheme() + QStringLiteral("://") + url.authority(QUrl::FullyEncoded);
  httplib::Client client(utf8(origin));
  client.set_connection_timeout(settings.timeoutSeconds, 0);
  client.set_read_timeout(settings.timeoutSeconds, 0);
  client.set_write_timeout(settings.timeoutSeconds, 0);
  // An address with no path posts to "/", and any query string is kept on the target.
  const QString path = url.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/")
                                                               : url.path(QUrl::FullyEncoded);
  QString target = path;
  if (url.hasQuery()) target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
  const nlohmann::json body = {{"number", utf8(number)}, {"text", utf8(message)}};
  auto res = client.Post(utf8(target), body.dump(), "application/json");
  if (!res) return {Delivery::Failed, QString::fromStdString(httplib::to_string(res.error()))};
  // Any 2xx status counts as delivered; the response body is not read.
  if (res->status < 200 || res->status >= 300)
    return {Delivery::Failed, QStringLiteral("gateway answered HTTP %1").arg(res->status)};
  return {Delivery::Gateway, {}};
}

}  // namespace jx::sms
