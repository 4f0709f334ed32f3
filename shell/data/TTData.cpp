// The data module: opens the two local files beside the program (creating them with their
// tables on first start), keeps the remote connection closed until the sign-in opens it, and
// makes the server-method proxy on first use.
#include "shell/data/TTData.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>


TTData* TData = nullptr;

namespace {

std::vector<jx::localdb::LocalTable> settingsTables() {
  return {{QStringLiteral("FL_XiTongPeiZhi_SJB"),
           {"C_ZhangHao", "C_MiMa", "C_IP", "C_Port", "C_BiaoTi", "C_PeiZhi1", "I_ShuLiang"},
           {"C_PeiZhi1"},
           {"I_ShuLiang"}}};
}

std::vector<jx::localdb::LocalTable> printTables() {
  QStringList header{"模块名称", "总标题名称", "子标题名称", "编号", "操作员", "时间", "名称", "电话",
                     "传真", "联系人", "QQ", "电子信箱", "地址", "说明"};
  for (int i = 1; i <= 13; ++i) header << QStringLiteral("内容%1").arg(i);
  QStringList lines;
  for (int i = 1; i <= 17; ++i) lines << QStringLiteral("内容%1").arg(i);
  return {{QStringLiteral("数据内容打印临时数据表"), header, {}, {}},
          {QStringLiteral("数据详细打印临时数据表"), lines, {}, {}}};
}

}  // namespace

TTData::TTData(const QString& programDir, QObject* parent)
    : QObject(parent), programDir_(QDir(programDir).absolutePath()) {
  FInstanceOwner = true;
  DataModuleCreate();
  TData = this;
}

TTData::~TTData() {
  DataModuleDestroy();
  FServerMethods1Client.reset();
  if (TData == this) TData = nullptr;
}

void TTData::DataModuleCreate() {
  const QString dataDir = programDir_ + QStringLiteral("/Data");
  if (!QDir().mkpath(dataDir))
    throw std::runtime_error(
        QStringLiteral("无法创建本地数据文件夹 %1").arg(QDir::toNativeSeparators(dataDir)).toStdString());

  Bdata.close();
  Bdata.open(dataDir + QStringLiteral("/Bdata.sqlite"), settingsTables());
  // No settings row is made here: without one the defaults apply, and the first save of the
  // basic settings or the server settings adds it.
  LSsjdb.close();
  LSsjdb.open(dataDir + QStringLiteral("/LSsjdb.sqlite"), printTables());
  ALSsjdb_NRDY.SQL = QStringLiteral("select * from 数据内容打印临时数据表");
  ALSsjdb_XXDY.SQL = QStringLiteral("select * from 数据详细打印临时数据表");
  // SQLConnection1 stays closed until the sign-in.
}

void TTData::DataModuleDestroy() { SQLConnection1.Close(); }

std::function<void(const QString&)>& TTData::answerSink() {
  static std::function<void(const QString&)> sink;
  return sink;
}

jx::remote::TServerMethods1Client& TTData::ServerMethods1Client() {
  if (!FServerMethods1Client) {
    if (!SQLConnection1.Connected()) SQLConnection1.Open();
    FServerMethods1Client = std::make_unique<jx::remote::TServerMethods1Client>(SQLConnection1, FInstanceOwner);
    // Looked up at each answer: the main window may come and go while the proxy lives.
    FServerMethods1Client->FanHuiCopy = [](const QString& answer) {
      if (answerSink()) answerSink()(answer);
    };
  }
  return *FServerMethods1Client;
}
