// A jx-server on loopback (port 0, a fresh SQLite file) and the connection and datasets the
// sign-in uses, shared by the sign-in tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/server_methods.h"
#include "tests/support/in_process_server.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace jx::test {

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.start();
    dir_ = server_.directory();
    server_.configure(admin_);
  }
  void TearDown() override {
    admin_.Close();
    server_.stop();
  }
  void stopServer() { server_.stop(); }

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

  jx::test::InProcessServer server_;
  std::filesystem::path dir_;  // the server's scratch directory, the sign-in's working folder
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
