// The program as a sign-in leaves it, for the window tests: a jx-server in the test process,
// a program folder of the test's own, the main window (the client context every window is
// given) and the data module connected to the server, operator CZ001 of company GS000001
// signed in, the list settings the windows read, and fake services for the message boxes and
// the clock. Tests change the fields after SetUp where they need other ones.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"

namespace jx::test {

class SignedInShell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    TJX::programFolder() = folder_.path();
    server_.start(serverOptions());
    // The program's order: main window, then data module.
    jx_ = std::make_unique<TJX>();
    data_ = std::make_unique<TTData>(folder_.path());
    server_.connect(data_->SQLConnection1);
    TJX& j = *jx_;
    j.GongSiID = QStringLiteral("GS000001");
    j.GS_MingCheng = QStringLiteral("总店");
    j.CaoZuoYuan = QStringLiteral("管理员");
    j.YingPan = QStringLiteral("0000ABCD");
    j.Xing_shu = 20;
    j.XianShi = QStringLiteral("True");
    j.YanChi = 0;
    j.DataShiJian = 0;
    signIn(QStringLiteral("CZ001"));
  }
  void TearDown() override {
    data_->SQLConnection1.Close();  // a kept-alive connection would hold the server's stop
    data_.reset();
    jx_.reset();
    server_.stop();
  }

  // The server's database; a fixture may put it in the program folder to survive a restart.
  virtual InProcessServerOptions serverOptions() { return {}; }

  // Another operator of the same company at the controls; "CZ001" passes every check.
  void signIn(const QString& operatorId) { jx_->CaoZuoYuanID = operatorId; }

  // Statements and queries straight to the server, beside the windows under test.
  int exec(const QString& sql, const QVariantMap& params = {}) {
    jx::remote::TClientDataSet ds(data_->SQLConnection1, "SQL");
    ds.CommandText = sql;
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    return ds.Execute();
  }
  QString value(const QString& sql, const QVariantMap& params = {}) {
    jx::remote::TClientDataSet ds(data_->SQLConnection1, "SQL");
    ds.CommandText = sql;
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
    return ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
  }

  jx::ui::FakeServicesGuard fake_;
  QTemporaryDir folder_;  // the program folder: Data/, DaYinMoBan/, jx.ini
  InProcessServer server_;
  std::unique_ptr<TJX> jx_;
  std::unique_ptr<TTData> data_;
};

}  // namespace jx::test
