// jx-server: the application server the client's remote connection talks to.
#include <pthread.h>
#include <sodium.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "common/password.h"
#include "server/config.h"
#include "server/http_server.h"
#include "server/backend.h"
#include "server/operators.h"
#include "server/schema.h"

namespace {

// Every open connection is a descriptor: take what the system allows this process.
void raiseFileLimit() {
  // Only the soft limit moves: it is raised to the hard limit, and nothing changes when the query
  // fails or the soft limit already equals the hard one.
  rlimit rl{};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
}

}  // namespace

// The maintenance modes (help, setting credentials, adding an operator) each return 0 without
// serving, and only the last path starts the server.
int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto cl = jx::server::parseCommandLine(args);
    if (cl.help) {
      std::cout << jx::server::usage();
      return 0;
    }
    if (cl.setCredentials) {
      // The password comes from standard input; each of the two checks returns an empty text when
      // it accepts, and the first refusal aborts before anything is hashed or saved.
      const std::string password = jx::server::readPasswordLine(std::cin);
      for (const std::string& why : {jx::server::nameRefusal(cl.settings.authUser, false),
                                     jx::server::passwordRefusal(password, false)})
        if (!why.empty()) throw std::runtime_error("--set-credentials: " + why);
      cl.settings.authPasswordHash = jx::hashPassword(password);
      jx::server::saveSettings(cl.settings, cl.settings.configPath);
      std::cerr << "jx-server: credentials of \"" << cl.settings.authUser << "\" saved to "
                << cl.settings.configPath << "\n";
      return 0;
    }
    if (cl.addOperator) {
      const std::string password = jx::server::readPasswordLine(std::cin);
      auto factory = jx::server::makeBackendFactory(cl.settings.database, {cl.settings.statementTimeoutMs});
      auto db = factory->connect();
      // The schema is created before the operator is written, so this mode also works against an
      // empty database.
      db->createSchema(jx::schema::Catalog::instance());
      const std::string number = jx::server::addOperator(*db, cl.operatorCompany, cl.operatorName, password,
                                                         std::chrono::system_clock::now());
      std::cerr << "jx-server: operator \"" << cl.operatorName << "\" (" << number << ") added to company "
                << cl.operatorCompany << " with every right\n";
      return 0;
    }
    // An empty hash does not stop start-up; it only warns.
    if (cl.settings.authPasswordHash.empty())
      std::cerr << "jx-server: warning: no auth_password_hash set in " << cl.settings.configPath
                << "; every request will be refused (set one with --set-credentials USER)\n";
    raiseFileLimit();
    // Without this, a write to a connection the client already closed would end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM are taken by one thread that stops the server; every other thread,
    // including those the server starts, has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);  // ends the signal thread when the server ends by itself
    // The mask is set before the server is constructed because threads inherit it, so no worker
    // can catch SIGINT or SIGTERM.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    jx::server::JxServer server(cl.settings);
    server.bind();
    std::thread signals([&server, stopSignals] {
      int sig = 0;
      // The stop signals wait here blocked, so they arrive only through sigwait; SIGUSR1 ends the
      // wait without stopping the server.
      sigwait(&stopSignals, &sig);
      if (sig != SIGUSR1) server.stop();
    });
    std::cerr << "jx-server: listening on " << cl.settings.address << ":" << server.port() << " ("
              << (cl.settings.tlsCert.empty() ? "http" : "https") << ")\n";
    server.run();
    // When run() returns on its own, SIGUSR1 wakes the waiting thread so the join below can
    // finish.
    pthread_kill(signals.native_handle(), SIGUSR1);
    signals.join();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "jx-server: " << e.what() << "\n";
    return 1;
  }
}
