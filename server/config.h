// jx-server's settings: a key = value file, overridden by the command line. The
// authentication password is kept only as an Argon2id hash.
#pragma once

#include <string>
#include <vector>

namespace jx::server {

struct ServerSettings {
  std::string address = "0.0.0.0";
  int port = 198;                 // the client's default port
  std::string database;           // SQLite file, or "postgres:<conninfo>"; default: <data_dir>/jx.sqlite
  std::string dataDir = "data";
  std::string authUser = "JXServer";
  std::string authPasswordHash;   // Argon2id; empty means no client can sign in
  std::string tlsCert, tlsKey;    // both set: HTTPS
  std::string firstPassword = "fovel";   // password of the first administrator made by SW_ChuShi
  std::string headCompanyName = "总公司";  // name of the head company made by SW_ChuShi
  int threads = 8;                // workers running database statements
  int ioThreads = 2;              // threads reading and writing connections
  int authThreads = 2;            // concurrent Argon2id checks at most (64 MiB each)
  int queueLimit = 1024;          // requests waiting for a worker before "busy" answers
  int maxConnectionsPerAddress = 256;
  int headerTimeoutMs = 10'000;   // first byte to end of header
  int bodyTimeoutMs = 60'000;     // end of header to end of body
  int idleTimeoutMs = 60'000;     // a keep-alive connection between requests
  int bodyLimitMb = 16;           // a larger request body is answered 413 unread
  int statementTimeoutMs = 30000; // a statement running longer is stopped and answered 503 Timeout; 0: none
  // Other jx-servers use the same database. Then no server may answer from what only its own
  // memory knows of the data: the deep-page marks (PageBookmarks) are off, since writes through
  // another server would not reach them. Request ids are in the database either way.
  bool sharedDatabase = false;
  std::string configPath;         // where the settings were read from / are written to
};

// Reads `path` (missing file: defaults). Throws std::runtime_error naming the line on bad input.
ServerSettings loadSettings(const std::string& path);
void saveSettings(const ServerSettings& s, const std::string& path);

struct CommandLine {
  ServerSettings settings;
  bool setCredentials = false;   // --set-credentials USER: read the password from stdin, save, exit
  // --add-operator COMPANY NAME: add an operator to a company (password from stdin), exit
  bool addOperator = false;
  std::string operatorCompany, operatorName;
  bool help = false;
};
// argv overrides the file given by --config (default "jx-server.conf").
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage();

}  // namespace jx::server
