/*
 * Reads and writes the server's settings file of "key = value" lines and builds the command line
 * on top of it. Every value, from the file or from a flag, goes through one table of setters that
 * checks and converts it, so both routes refuse the same things with a message naming where the
 * value came from. parseCommandLine loads the file named by --config first and then applies flags
 * over it, so a flag overrides the file. saveSettings writes every setting back, storing the
 * millisecond timeouts as whole seconds.
 */
#include "server/config.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "server/text.h"

namespace jx::server {
namespace {

// The whole text must be consumed: "80x" parses 80 with used = 2, so it is refused. A stoi failure
// (no digits, beyond int) is caught and gets the same message.
int toPort(const std::string& v, const std::string& where) {
  try {
    size_t used = 0;
    int p = std::stoi(v, &used);
    if (used == v.size() && p > 0 && p < 65536) return p;
  } catch (const std::exception&) {}
  throw std::runtime_error(where + ": port must be 1-65535, got \"" + v + "\"");
}

// Like toPort, but with inclusive bounds `min` to `max`, naming the setting in the refusal.
int toInt(const std::string& v, const std::string& where, const char* name, int min, int max) {
  try {
    size_t used = 0;
    int n = std::stoi(v, &used);
    if (used == v.size() && n >= min && n <= max) return n;
  } catch (const std::exception&) {}
  throw std::runtime_error(where + ": " + name + " must be " + std::to_string(min) + "-" + std::to_string(max) +
                           ", got \"" + v + "\"");
}

using Setter = std::function<void(ServerSettings&, const std::string&, const std::string&)>;
// Built once on first use. Each setter gets the settings, the trimmed value and `where` (a
// "file:line" or "option --x" for the refusal).
const std::map<std::string, Setter>& setters() {
  static const std::map<std::string, Setter> m{
      {"address", [](auto& s, auto& v, auto&) { s.address = v; }},
      {"port", [](auto& s, auto& v, auto& w) { s.port = toPort(v, w); }},
      {"database", [](auto& s, auto& v, auto&) { s.database = v; }},
      {"data_dir", [](auto& s, auto& v, auto&) { s.dataDir = v; }},
      {"auth_user", [](auto& s, auto& v, auto&) { s.authUser = v; }},
      {"auth_password_hash", [](auto& s, auto& v, auto&) { s.authPasswordHash = v; }},
      {"tls_cert", [](auto& s, auto& v, auto&) { s.tlsCert = v; }},
      {"tls_key", [](auto& s, auto& v, auto&) { s.tlsKey = v; }},
      {"first_password", [](auto& s, auto& v, auto&) { s.firstPassword = v; }},
      {"head_company_name", [](auto& s, auto& v, auto&) { s.headCompanyName = v; }},
      {"shared_database", [](auto& s, auto& v, auto& w) {
         // Only the exact lowercase words are accepted; "Yes" or "1" is refused.
         if (v != "yes" && v != "no") throw std::runtime_error(w + ": shared_database must be yes or no");
         s.sharedDatabase = v == "yes";
       }},
      {"threads", [](auto& s, auto& v, auto& w) { s.threads = toInt(v, w, "threads", 1, 256); }},
      {"io_threads", [](auto& s, auto& v, auto& w) { s.ioThreads = toInt(v, w, "io_threads", 1, 64); }},
      {"auth_threads", [](auto& s, auto& v, auto& w) { s.authThreads = toInt(v, w, "auth_threads", 1, 16); }},
      {"queue_limit", [](auto& s, auto& v, auto& w) { s.queueLimit = toInt(v, w, "queue_limit", 1, 1000000); }},
      {"max_connections_per_address",
       [](auto& s, auto& v, auto& w) {
         s.maxConnectionsPerAddress = toInt(v, w, "max_connections_per_address", 1, 1000000);
       }},
      {"header_timeout",
       [](auto& s, auto& v, auto& w) { s.headerTimeoutMs = 1000 * toInt(v, w, "header_timeout", 1, 3600); }},
      {"body_timeout", [](auto& s, auto& v, auto& w) { s.bodyTimeoutMs = 1000 * toInt(v, w, "body_timeout", 1, 3600); }},
      {"body_limit_mb", [](auto& s, auto& v, auto& w) { s.bodyLimitMb = toInt(v, w, "body_limit_mb", 1, 1024); }},
      {"idle_timeout", [](auto& s, auto& v, auto& w) { s.idleTimeoutMs = 1000 * toInt(v, w, "idle_timeout", 1, 3600); }},
      {"statement_timeout_ms", [](auto& s, auto& v, auto& w) {
         // `ms` starts at -1 so a text stoll cannot read, including empty text where `used` (0)
         // equals the size, still fails the `ms < 0` check.
         size_t used = 0;
         long long ms = -1;
         try {
           ms = std::stoll(v, &used);
         } catch (const std::exception&) {}
         // 0 means no limit; the top is 86400000 ms, a full day.
         if (used != v.size() || ms < 0 || ms > 86400000)
           throw std::runtime_error(w + ": statement_timeout_ms must be 0-86400000 (0: no limit), got \"" + v + "\"");
         s.statementTimeoutMs = static_cast<int>(ms);
       }},
  };
  return m;
}

}  // namespace

ServerSettings loadSettings(const std::string& path) {
  ServerSettings s;
  s.configPath = path;
  std::ifstream in(path);
  // A missing or unreadable file is not an error: the defaults stand, with configPath still
  // recorded.
  if (!in) return s;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = trimmed(line);
    // Comments are whole lines only, so "port = 80 # web" keeps "80 # web" as the value and toPort
    // refuses it.
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    auto eq = t.find('=');
    // `n` counts every line, skipped ones too, so the reported line number matches the file.
    std::string where = path + ":" + std::to_string(n);
    if (eq == std::string::npos) throw std::runtime_error(where + ": expected key = value");
    // Split at the first '=', so a value may itself contain '='. A key given twice takes its later
    // value.
    std::string key = trimmed(t.substr(0, eq)), value = trimmed(t.substr(eq + 1));
    auto it = setters().find(key);
    if (it == setters().end()) throw std::runtime_error(where + ": unknown setting \"" + key + "\"");
    // A setter's refusal propagates out, so one bad line stops the whole load.
    it->second(s, value, where);
  }
  return s;
}

void saveSettings(const ServerSettings& s, const std::string& path) {
  // Written to a temporary file first, then renamed over `path`, so a failed write leaves the old
  // settings file as it was.
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream, flushing the file, before its permissions change and it
    // is renamed.
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write settings file \"" + tmp + "\"");
    out << "# jx-server settings\n"
        << "address = " << s.address << "\nport = " << s.port << "\n"
        << "database = " << s.database << "\ndata_dir = " << s.dataDir << "\n"
        << "auth_user = " << s.authUser << "\nauth_password_hash = " << s.authPasswordHash << "\n"
        << "tls_cert = " << s.tlsCert << "\ntls_key = " << s.tlsKey << "\n"
        << "first_password = " << s.firstPassword << "\n"
        << "head_company_name = " << s.headCompanyName << "\nthreads = " << s.threads << "\n"
        << "shared_database = " << (s.sharedDatabase ? "yes" : "no") << "\n"
        << "io_threads = " << s.ioThreads << "\nauth_threads = " << s.authThreads << "\n"
        << "queue_limit = " << s.queueLimit << "\nmax_connections_per_address = " << s.maxConnectionsPerAddress << "\n"
        << "header_timeout = " << std::max(1, s.headerTimeoutMs / 1000)
        << "\nbody_timeout = " << std::max(1, s.bodyTimeoutMs / 1000) << "\n"
        << "idle_timeout = " << std::max(1, s.idleTimeoutMs / 1000) << "\n"
        << "body_limit_mb = " << s.bodyLimitMb << "\n"
        << "statement_timeout_ms = " << s.statementTimeoutMs << "\n";
  }
  // The file holds a password hash and the first password: owner only.
  std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  std::filesystem::rename(tmp, path);
}

std::string usage() {
  return "usage: jx-server [--config FILE] [--port N] [--address ADDR] [--database PATH|postgres:CONNINFO]\n"
         "                 [--data-dir DIR] [--tls-cert FILE --tls-key FILE] [--threads N]\n"
         "                 [--statement-timeout-ms MS]\n"
         "       jx-server [--config FILE] --set-credentials USER   (password read from standard input)\n"
         "       jx-server [--config FILE] [--database ...] --add-operator COMPANY NAME\n"
         "                 (adds an operator with every right to an existing company; password read from\n"
         "                 standard input)\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  // This first pass only finds the file (the last --config wins), since the file must be loaded
  // before any flag can override it.
  std::string config = "jx-server.conf";
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--config") config = args[i + 1];
  CommandLine cl;
  cl.settings = loadSettings(config);
  static const std::map<std::string, std::string> flags{
      {"--port", "port"},       {"--address", "address"},   {"--database", "database"},
      {"--data-dir", "data_dir"}, {"--tls-cert", "tls_cert"}, {"--tls-key", "tls_key"},
      {"--threads", "threads"}, {"--statement-timeout-ms", "statement_timeout_ms"}};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help does not stop the scan: later options are still checked and may throw.
    if (a == "--help" || a == "-h") { cl.help = true; continue; }
    if (a == "--add-operator") {
      // The option needs two more arguments, the company and the name, and takes both.
      if (i + 2 >= args.size()) throw std::runtime_error("option --add-operator needs a company number and an operator name");
      cl.addOperator = true;
      cl.operatorCompany = args[++i];
      cl.operatorName = args[++i];
      continue;
    }
    bool needsValue = a == "--config" || a == "--set-credentials" || flags.count(a);
    if (!needsValue) throw std::runtime_error("unknown option \"" + a + "\"\n" + usage());
    if (i + 1 >= args.size()) throw std::runtime_error("option " + a + " needs a value");
    const std::string& v = args[++i];
    // Its value was already used in the first pass; here it is only stepped over.
    if (a == "--config") continue;
    if (a == "--set-credentials") {
      cl.setCredentials = true;
      cl.settings.authUser = v;
      continue;
    }
    // A flag maps to its setting's key, so `--port 0` is refused exactly as "port = 0" in the file
    // would be.
    setters().at(flags.at(a))(cl.settings, v, "option " + a);
  }
  // Once both the file and the flags are applied, an empty database falls back to data_dir:
  // "/var/jx" gives "/var/jx/jx.sqlite", and an empty data_dir gives a relative "jx.sqlite".
  if (cl.settings.database.empty())
    cl.settings.database = (std::filesystem::path(cl.settings.dataDir) / "jx.sqlite").string();
  return cl;
}

}  // namespace jx::server
