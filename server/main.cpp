// jx-server: the application server the client's remote connection talks to.
#include <sodium.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "common/password.h"
#include "server/config.h"
#include "server/http_server.h"
#include "server/backend.h"

namespace {
jx::server::JxServer* g_server = nullptr;
void onSignal(int) {
  if (g_server) g_server->stop();
}
}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto cl = jx::server::parseCommandLine(args);
    if (cl.help) {
      std::cout << jx::server::usage();
      return 0;
    }
    if (cl.setCredentials) {
      std::string password;
      std::getline(std::cin, password);
      if (password.empty()) throw std::runtime_error("--set-credentials: empty password on standard input");
      cl.settings.authPasswordHash = jx::hashPassword(password);
      jx::server::saveSettings(cl.settings, cl.settings.configPath);
      std::cerr << "jx-server: credentials of \"" << cl.settings.authUser << "\" saved to "
                << cl.settings.configPath << "\n";
      return 0;
    }
    if (cl.settings.authPasswordHash.empty())
      std::cerr << "jx-server: warning: no auth_password_hash set in " << cl.settings.configPath
                << "; every request will be refused (set one with --set-credentials USER)\n";
    jx::server::JxServer server(cl.settings);
    server.bind();
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::cerr << "jx-server: listening on " << cl.settings.address << ":" << server.port() << " ("
              << (cl.settings.tlsCert.empty() ? "http" : "https") << ")\n";
    server.run();
    g_server = nullptr;
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "jx-server: " << e.what() << "\n";
    return 1;
  }
}
