// A jx-server on loopback (port 0, a fresh SQLite file) and the connection and datasets the
// sign-in uses, shared by the sign-in tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "common/password.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/server_methods.h"
#include "server/http_server.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jx::test {

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("jxlogin_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    jx::server::ServerSettings s;
    s.address = "127.0.0.1";
    s.port = 0;
    s.database = (dir_ / "jx.sqlite").string();
    s.authUser = "JXServer";
    s.authPasswordHash = jx::hashPassword("s3cret");
    s.threads = 2;
    server_ = std::make_unique<jx::server::JxServer>(s);
    server_->bind();
    thread_ = std::thread([this] { server_->run(); });
    admin_.HostName = "127.0.0.1";
    admin_.Port = server_->port();
    admin_.DSAuthenticationUser = "JXServer";
    admin_.DSAuthenticationPassword = "s3cret";
  }
  void TearDown() override {
    admin_.Close();
    if (server_) stopServer();
    std::filesystem::remove_all(dir_);
  }
  void stopServer() {
    server_->stop();
    thread_.join();
    server_.reset();
  }

  // Statements and queries straight to the server, beside the client under test.
  int exec(const QString& sql, const jx::remote::TParams& p = {}) {
    if (!admin_.Connected()) admin_.Open();
    jx::remote::TClientDataSet ds(admin_, "SQL");
    ds.CommandText = sql;
    ds.Params = p;
    return ds.Execute();
  }
  QString value(const QString& sql, const jx::remote::TParams& p = {}) {
    if (!admin_.Connected()) admin_.Open();
    jx::remote::TClientDataSet ds(admin_, "SQL");
    ds.CommandText = sql;
    ds.Params = p;
    ds.Open();
    return ds.IsEmpty() ? QString("<none>") : ds.Fields(0).AsString();
  }
  void addOperator(const QString& company, const QString& id, const QString& name, const QString& stored) {
    jx::remote::TParams p;
    p.set("g", company).set("c", id).set("n", name).set("m", stored);
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_MiMa) "
         "values(:g,:c,:n,:m)",
         p);
  }

  std::filesystem::path dir_;
  std::unique_ptr<jx::server::JxServer> server_;
  std::thread thread_;
  jx::remote::TSQLConnection admin_;
};

// Processes events until `done` holds or `ms` pass.
template <class Pred>
bool waitFor(Pred done, int ms = 20000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace jx::test
