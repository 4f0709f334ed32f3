/*
 * Builds a keep-alive httplib client from the public settings and turns every request outcome into
 * JSON, text or a RemoteError. post, postOnce and postText each take the mutex and check the
 * connection, then call sendText; send parses its text as JSON. A read that ran out the full read
 * timeout becomes Timeout and any other failed request becomes Transport. A non-200 status takes
 * its message, kind and failing step from the server's JSON body when one is present.
 */
#include "platform/remote/connection.h"

#include <httplib.h>

#include <chrono>

namespace jx::remote {

RemoteError::Kind RemoteError::kindNamed(const QString& name) {
  static const std::pair<const char*, Kind> kNames[] = {
      {"InvalidArgument", Kind::InvalidArgument}, {"Unauthorized", Kind::Unauthorized}, {"NotFound", Kind::NotFound},
      {"Conflict", Kind::Conflict},   {"Constraint", Kind::Constraint},     {"Busy", Kind::Busy},
      {"Timeout", Kind::Timeout},     {"Cancelled", Kind::Cancelled},       {"IOError", Kind::IOError},
      {"Transport", Kind::Transport}, {"Protocol", Kind::Protocol},         {"NotConnected", Kind::NotConnected},
      {"Server", Kind::Server}};
  // Matches the exact name in order; a name absent from the table, such as "NoField" raised by the
  // datasets, falls through to Other.
  for (const auto& [text, kind] : kNames)
    if (name == QLatin1String(text)) return kind;
  return Kind::Other;
}

TSQLConnection::TSQLConnection() = default;
TSQLConnection::~TSQLConnection() { Close(); }

void TSQLConnection::Open() {
  // Close takes the mutex itself, so it must run before the lock here; locking the non-recursive
  // std::mutex twice on one thread is undefined.
  Close();
  std::lock_guard lock(mutex_);
  makeClient();
  try {
    // A cheap authenticated call: reaches the server and checks the credentials.
    send("/datasnap/rest/TServerMethods1/EchoString", {{"args", {"jx"}}});
  } catch (...) {
    // A failed check leaves no client and connected_ false, so post() keeps refusing with
    // NotConnected.
    client_.reset();
    throw;
  }
  connected_ = true;
}

void TSQLConnection::OpenAs(const TSQLConnection& settings) {
  Close();
  std::lock_guard lock(mutex_);
  HostName = settings.HostName;
  Port = settings.Port;
  DSAuthenticationUser = settings.DSAuthenticationUser;
  DSAuthenticationPassword = settings.DSAuthenticationPassword;
  UseTls = settings.UseTls;
  TlsCaFile = settings.TlsCaFile;
  TimeoutSeconds = settings.TimeoutSeconds;
  // The settings are copied even when the host is blank, which leaves this connection closed but
  // holding them.
  if (HostName.trimmed().isEmpty()) return;  // never set up: nowhere to connect to
  makeClient();
  connected_ = true;
}

void TSQLConnection::makeClient() {
  std::string scheme = UseTls ? "https://" : "http://";
  auto client = std::make_unique<httplib::Client>(scheme + HostName.trimmed().toStdString() + ":" +
                                                  std::to_string(Port));
  client->set_tcp_nodelay(true);
  client->set_keep_alive(true);
  client->set_connection_timeout(TimeoutSeconds, 0);
  client->set_read_timeout(readTimeoutSeconds(), 0);
  client->set_write_timeout(TimeoutSeconds, 0);
  if (UseTls && !TlsCaFile.isEmpty()) client->set_ca_cert_path(TlsCaFile.toStdString().c_str());
  client->set_basic_auth(DSAuthenticationUser.toStdString(), DSAuthenticationPassword.toStdString());
  client_ = std::move(client);
}

void TSQLConnection::Close() {
  std::lock_guard lock(mutex_);
  if (client_) client_->stop();
  client_.reset();
  connected_ = false;
}

nlohmann::json TSQLConnection::post(const std::string& path, const nlohmann::json& body) {
  std::lock_guard lock(mutex_);
  if (!connected_ || !client_) throw RemoteError(0, "NotConnected", "the remote connection is closed");
  return send(path, body);
}

nlohmann::json TSQLConnection::postOnce(const std::string& path, const nlohmann::json& body) {
  std::lock_guard lock(mutex_);
  if (!connected_ || !client_) throw RemoteError(0, "NotConnected", "the remote connection is closed");
  try {
    return send(path, body);
  } catch (const RemoteError& e) {
    // Only Transport is retried; Timeout, HTTP error kinds and Protocol go straight to the caller,
    // so the request is sent at most twice.
    if (e.kind() != RemoteError::Kind::Transport) throw;
  }
  return send(path, body);  // the client opens a fresh socket for it
}

std::string TSQLConnection::postText(const std::string& path, const nlohmann::json& body) {
  std::lock_guard lock(mutex_);
  if (!connected_ || !client_) throw RemoteError(0, "NotConnected", "the remote connection is closed");
  return sendText(path, body);
}

nlohmann::json TSQLConnection::send(const std::string& path, const nlohmann::json& body) {
  // Parsing with exceptions off yields a discarded value on bad JSON, which becomes a Protocol
  // error with status 200 because the HTTP exchange itself succeeded.
  nlohmann::json reply = nlohmann::json::parse(sendText(path, body), nullptr, false);
  if (reply.is_discarded()) throw RemoteError(200, "Protocol", "jx-server answered something other than JSON");
  return reply;
}

std::string TSQLConnection::sendText(const std::string& path, const nlohmann::json& body) {
  const auto sent = std::chrono::steady_clock::now();
  auto res = client_->Post(path.c_str(), body.dump(), "application/json; charset=utf-8");
  // A read that failed only when the read timeout ran out: the server took the request and kept
  // it without an answer. Any earlier failure is the transport's (a closed socket, a refusal).
  if (!res && res.error() == httplib::Error::Read &&
      std::chrono::steady_clock::now() - sent >= std::chrono::seconds(readTimeoutSeconds()) - std::chrono::milliseconds(500)) {
    // With the default 15 s the read timeout is 60 s, so a read failure after 59.5 s or more is a
    // Timeout, while one at 10 s falls through to Transport below.
    throw RemoteError(0, "Timeout",
                      QStringLiteral("jx-server at %1:%2 did not answer %3 within %4 s")
                          .arg(HostName)
                          .arg(Port)
                          .arg(QString::fromStdString(path))
                          .arg(readTimeoutSeconds()));
  }
  if (!res) {
    throw RemoteError(0, "Transport",
                      QStringLiteral("cannot reach jx-server at %1:%2 (%3)")
                          .arg(HostName)
                          .arg(Port)
                          .arg(QString::fromStdString(httplib::to_string(res.error()))));
  }
  if (res->status != 200) {
    nlohmann::json reply = nlohmann::json::parse(res->body, nullptr, false);
    QString message = QStringLiteral("HTTP %1").arg(res->status);
    // These defaults stand when the body is not a JSON object or lacks the member: 401 becomes
    // Unauthorized, every other status Server.
    QString kind = res->status == 401 ? "Unauthorized" : "Server";
    if (reply.is_object() && reply.contains("error") && reply["error"].is_string())
      message = QString::fromStdString(reply["error"].get<std::string>());
    if (reply.is_object() && reply.contains("kind") && reply["kind"].is_string())
      kind = QString::fromStdString(reply["kind"].get<std::string>());
    int step = -1;
    // The step is taken only when it is an unsigned number, so a missing or negative value leaves
    // -1.
    if (reply.is_object() && reply.contains("step") && reply["step"].is_number_unsigned()) step = reply["step"].get<int>();
    // The message joins path, kind and text, e.g. a Conflict reads as the path, then "Conflict:",
    // then the server's error text.
    throw RemoteError(res->status, kind, QStringLiteral("%1 %2: %3").arg(QString::fromStdString(path), kind, message), step);
  }
  return std::move(res->body);
}

}  // namespace jx::remote
