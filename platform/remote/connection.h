// The remote connection to jx-server: address, port and the two authentication values, as the
// client's settings name them. Open() proves the server answers and accepts the credentials.
// Requests are synchronous; one connection may be used from the login worker and the UI
// thread, never both at once, and a mutex keeps it so.
#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>


namespace httplib { class Client; }

namespace jx::remote {

// A transport or server failure; the message is meant for the administrator.
class RemoteError : public std::runtime_error {
 public:
  // What failed, for a caller to decide on. The server's kinds (docs/protocol.md) come first;
  // then the client's own: the server not reached, its answer not understood, the connection
  // closed, an error status without a kind. Any other name (a dataset's misuse) is Other.
  enum class Kind {
    InvalidArgument, Unauthorized, NotFound, Conflict, Constraint, Busy, Timeout, Cancelled, IOError,
    Transport, Protocol, NotConnected, Server, Other
  };

  RemoteError(int status, QString kind, const QString& message, int step = -1)
      : std::runtime_error(message.toStdString()), status_(status), kindName_(std::move(kind)),
        kind_(kindNamed(kindName_)), step_(step) {}
  int status() const { return status_; }     // HTTP status; 0 when the server was not reached
  Kind kind() const { return kind_; }
  const QString& kindName() const { return kindName_; }  // as the server or the client named it, for the log
  // The server answered no to a write (a guard's row count or a constraint), as against not answering.
  bool writeRefused() const { return kind_ == Kind::Conflict || kind_ == Kind::Constraint; }
  int step() const { return step_; }  // the batch step that failed (TBatch order); -1 when not a step

 private:
  static Kind kindNamed(const QString& name);

  int status_;
  QString kindName_;
  Kind kind_;
  int step_;
};

class TSQLConnection {
 public:
  TSQLConnection();
  ~TSQLConnection();
  TSQLConnection(const TSQLConnection&) = delete;
  TSQLConnection& operator=(const TSQLConnection&) = delete;

  QString HostName;
  int Port = 198;
  QString DSAuthenticationUser;
  QString DSAuthenticationPassword;
  bool UseTls = false;     // HTTPS when the server is set up for it
  QString TlsCaFile;       // certificate(s) the server's must chain to; empty: the system's
  int TimeoutSeconds = 15;  // to connect and to send; an answer is waited for four times as long
  int readTimeoutSeconds() const { return TimeoutSeconds * 4; }

  void Open();   // throws RemoteError; on success Connected() is true
  // Takes `settings`' address and credentials and connects with them without the check call: a
  // connection of its own for a worker thread, made on the thread that owns `settings`. Whether
  // `settings` is connected does not matter (a failed sign-in closes the program's connection,
  // and a posting's outcome must still be read back).
  void OpenAs(const TSQLConnection& settings);
  void Close();  // never throws
  bool Connected() const { return connected_; }

  // POSTs `body` to `path`; throws RemoteError on a transport error or an HTTP error status.
  // Used by the datasets and the server-method proxy; requires an open connection.
  nlohmann::json post(const std::string& path, const nlohmann::json& body);
  // The same for a posting that carries a request id: after a transport error (a kept-alive
  // socket the server had closed, kind "Transport") it is sent once more, unchanged, on a fresh
  // socket, so the server answers the first result if the first attempt landed. Not after a
  // read timeout (kind "Timeout"): a server that took the request and never answered is not
  // waited for twice. Throws what post() throws.
  nlohmann::json postOnce(const std::string& path, const nlohmann::json& body);
  // As post(), answering the reply's JSON text unparsed, for a reader that streams it. Error
  // replies are raised exactly as post() raises them.
  std::string postText(const std::string& path, const nlohmann::json& body);

 private:
  void makeClient();  // under mutex_
  nlohmann::json send(const std::string& path, const nlohmann::json& body);
  std::string sendText(const std::string& path, const nlohmann::json& body);

  std::mutex mutex_;                        // one request at a time
  std::unique_ptr<httplib::Client> client_;  // keep-alive, TCP_NODELAY
  bool connected_ = false;
};

}  // namespace jx::remote
