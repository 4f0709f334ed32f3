// A jx-server on loopback with an empty database, a connection to it, a scripted list host
// and helpers that write log rows for two companies.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <memory>
#include <thread>

#include "common/password.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "server/http_server.h"
#include "shell/paged_list.h"

namespace jx::lists::testing {

// The main window as the tests want it: settings, counted GO_Data/GengXin_Data, grants.
class FakeHost : public ListHost {
 public:
  int rows = 20, max = 501, pause = 0;
  bool colours = true, grant = true;
  int goDataCalls = 0, failures = 0;
  QStringList checks;  // "window/action" of every function check
  int rowsPerPage() override { return rows; }
  int maxDisplay() override { return max; }
  int pauseMs() override { return pause; }
  bool columnColours() override { return colours; }
  void goData() override { ++goDataCalls; }
  void dataFailed() override { ++failures; }
  bool functionGranted(const QString& window, const QString& action) override {
    checks << window + "/" + action;
    return grant;
  }
};

class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("jxlists_" + std::to_string(::getpid()) + "_" +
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
    conn_.HostName = "127.0.0.1";
    conn_.Port = server_->port();
    conn_.DSAuthenticationUser = "JXServer";
    conn_.DSAuthenticationPassword = "s3cret";
    conn_.Open();
  }
  void TearDown() override {
    conn_.Close();
    server_->stop();
    thread_.join();
    std::filesystem::remove_all(dir_);
  }

  void exec(const QString& sql, const QVariantMap& params = {}) {
    jx::remote::TClientDataSet ds(conn_, "SQL");
    ds.CommandText = sql;
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Execute();
  }
  QString scalar(const QString& sql, const QVariantMap& params = {}) {
    jx::remote::TClientDataSet ds(conn_, "SQL");
    ds.CommandText = sql;
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
    return ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
  }
  void addOperator(const QString& company, const QString& id, const QString& name) {
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing) values(:g,:c,:n)",
         {{"g", company}, {"c", id}, {"n", name}});
  }
  // One log row; `n` numbers its texts so rows can be told apart.
  void addLog(const QString& company, const QString& op, int n, const QString& day = "2019-01-05",
              const QString& category = "操作员工管理", const QString& result = "添加成功") {
    exec("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_CaoZuoLeiBie,"
         "JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_RiQi,JL_BeiZhu) "
         "values(:g,:c,:lb,:qk,:jg,:sm,:sj,:rq,:bz)",
         {{"g", company}, {"c", op}, {"lb", category}, {"qk", QString("情况%1").arg(n)}, {"jg", result},
          {"sm", QString("说明%1").arg(n)}, {"sj", day + " 10:00:00"}, {"rq", day}, {"bz", "客户端：0000ABCD"}});
  }

  std::filesystem::path dir_;
  std::unique_ptr<jx::server::JxServer> server_;
  std::thread thread_;
  jx::remote::TSQLConnection conn_;
};

}  // namespace jx::lists::testing
