// The telephony plug-in library (DianHua/DHPT_DLDNBH): the client loads it once and keeps
// it; the entry starts the telephony stand-in behind the scenes and returns at once.
#include <QApplication>
#include <QPointer>

#include "platform/plugin/plugin_abi.h"
#include "plugins/plugin_answer.h"
#include "plugins/telephony/telephony_window.h"

using jx::plugins::text;

extern "C" JX_PLUGIN_EXPORT int ShowIUhweuIUHGmkdfkHB(
    void* application, void* mainWindow, const char* BanBen, const char* Port, const char* IP,
    const char* ZhangHao, const char* MiMa, const char* GongSiID, const char* CaoZuoYuanID,
    const char* CaoZuoYuan, const char* MoKuaiID, const char* GongNeng, const char* YinYong,
    const char* ShuJuID, const char* LinShi, char* answer, int answerSize) {
  // One window per process, freed with the main window. It opens no window at sign-in: it
  // shows itself when a number is dialled or when the operator opens it from the tray.
  static QPointer<jx::telephony::TelephonyWindow> window;
  if (!application || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("无界面"));
    return 0;
  }
  if (text(MoKuaiID) != QStringLiteral(JX_MODULE_TELEPHONY)) {
    jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("模块代码不正确"));
    return 0;
  }
  if (!window) {
    window = new jx::telephony::TelephonyWindow;
    if (auto* owner = static_cast<QObject*>(static_cast<QWidget*>(mainWindow)))
      QObject::connect(owner, &QObject::destroyed, window, [] { delete window.data(); });
  }
  jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("电脑拨号已启动"));
  return 1;
}
