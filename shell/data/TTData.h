// The data module: every connection of the client. The remote connection (closed until the
// sign-in opens it), the five shared client datasets, the server-method proxy made on first
// use, and the two local files: Data/Bdata.sqlite (the settings row) and Data/LSsjdb.sqlite
// (the print staging tables). One instance, `TData`, created after the main window.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "platform/localdb/local_database.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/server_methods.h"

class TTData : public QObject {
  Q_OBJECT

 public:
  // `programDir` holds the folder Data/; the local files are created there when missing.
  // Throws std::runtime_error naming the file when one cannot be opened or created.
  explicit TTData(const QString& programDir, QObject* parent = nullptr);
  ~TTData() override;

  jx::remote::TSQLConnection SQLConnection1;
  // The provider connection: every client dataset reaches the server through SQLConnection1
  // under the server class "TServerMethods1".
  const QString DSProviderConnection1 = "TServerMethods1";
  jx::remote::TClientDataSet GOSQL{SQLConnection1, "GOSQL"};
  jx::remote::TClientDataSet SQL{SQLConnection1, "SQL"};
  jx::remote::TClientDataSet QuanXian{SQLConnection1, "SQL"};
  jx::remote::TClientDataSet CaoZuoJiLu{SQLConnection1, "SQL"};
  jx::remote::TClientDataSet GongSiXinXi{SQLConnection1, "SQL"};

  jx::localdb::LocalDatabase Bdata;   // Data/Bdata.sqlite
  jx::localdb::LocalQuery SQLIP{Bdata};   // the settings row of FL_XiTongPeiZhi_SJB
  jx::localdb::LocalDatabase LSsjdb;  // Data/LSsjdb.sqlite
  jx::localdb::LocalQuery ALSsjdb_NRDY{LSsjdb};  // 数据内容打印临时数据表
  jx::localdb::LocalQuery ALSsjdb_XXDY{LSsjdb};  // 数据详细打印临时数据表

  // Opens SQLConnection1 when needed and makes the proxy on first use; the same proxy after.
  jx::remote::TServerMethods1Client& ServerMethods1Client();

  const QString& programDir() const { return programDir_; }

  // Where each server method's answer is copied (the main window's FanHui); the main window
  // sets it while it lives, so the data module does not know the main window.
  static std::function<void(const QString&)>& answerSink();

 private:
  void DataModuleCreate();
  void DataModuleDestroy();

  QString programDir_;
  bool FInstanceOwner = true;
  std::unique_ptr<jx::remote::TServerMethods1Client> FServerMethods1Client;
};

extern TTData* TData;
