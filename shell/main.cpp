// jx: the desktop client. For now it connects to jx-server with the settings the run script
// hands over and shows the outcome; the shell's windows replace this.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  jx::remote::TSQLConnection connection;
  connection.HostName = qEnvironmentVariable("JX_SERVER_HOST", "127.0.0.1");
  connection.Port = qEnvironmentVariable("JX_SERVER_PORT", "198").toInt();
  connection.DSAuthenticationUser = qEnvironmentVariable("JX_SERVER_USER");
  connection.DSAuthenticationPassword = qEnvironmentVariable("JX_SERVER_PASSWORD");
  QString text;
  try {
    connection.Open();
    jx::remote::TClientDataSet ds(connection, "SQL");
    ds.CommandText = "select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB";
    ds.Open();
    text = QStringLiteral("已连接服务器 %1:%2\n操作员数：%3")
               .arg(connection.HostName)
               .arg(connection.Port)
               .arg(ds.Fields(0).AsString());
  } catch (const std::exception& e) {
    text = QStringLiteral("服务器连接失败：%1").arg(QString::fromUtf8(e.what()));
  }
  QWidget window;
  window.setWindowTitle("玑星会员管理系统");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(text));
  window.resize(420, 160);
  window.show();
  return app.exec();
}
