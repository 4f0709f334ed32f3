// A jx-server on loopback with a fresh SQLite file, for the rights tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "common/password.h"
#include "platform/remote/connection.h"
#include "server/http_server.h"

// Starts a server on a loopback port chosen by the system, backed by a SQLite file in a temp
// directory named by process id and test name, and runs it on its own thread. connect() opens a
// client connection with the same credentials. Destruction stops the server, joins the thread and
// deletes the directory.
class RightsServer {
 public:
  RightsServer() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("jxrights_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "env"));
    // Clears leftovers from an earlier run with the same process id and test name, so each test
    // starts on an empty database.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    jx::server::ServerSettings s;
    s.address = "127.0.0.1";
    // Port 0 lets the system pick a free port; connect() reads the real one back through port().
    s.port = 0;
    s.database = (dir / "jx.sqlite").string();
    s.authUser = "JXServer";
    s.authPasswordHash = jx::hashPassword("s3cret");
    s.threads = 2;
    server = std::make_unique<jx::server::JxServer>(s);
    server->bind();
    thread = std::thread([this] { server->run(); });
  }
  ~RightsServer() {
    // The server is stopped before the join, so run() can return and join() does not wait on it
    // indefinitely.
    server->stop();
    thread.join();
    std::filesystem::remove_all(dir);
  }
  void connect(jx::remote::TSQLConnection& c) const {
    c.HostName = "127.0.0.1";
    c.Port = server->port();
    c.DSAuthenticationUser = "JXServer";
    c.DSAuthenticationPassword = "s3cret";
    c.Open();
  }
  std::string databaseFile() const { return (dir / "jx.sqlite").string(); }

  std::filesystem::path dir;
  std::unique_ptr<jx::server::JxServer> server;
  std::thread thread;
};
