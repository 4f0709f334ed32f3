// The SMS settings plug-in library (DuanXin/DLL_DXPTPZ): edits DuanXin/DXPT.ini.
#include <QApplication>

#include "platform/plugin/plugin_abi.h"
#include "plugins/plugin_answer.h"
#include "plugins/sms/settings_dialog.h"

using jx::plugins::text;

extern "C" JX_PLUGIN_EXPORT int ShowFLdxpqzEUD01(
    const char* a, const char* Port, const char* IP, const char* ZhangHao, const char* MiMa,
    const char* GongSiID, const char* CaoZuoYuanID, const char* CaoZuoYuan,
    const char* MoKuaiID, const char* GongNeng, const char* YinYong, const char* ShuJuID,
    const char* LinShi, char* answer, int answerSize) {
  // Writes an empty answer first, so the caller gets empty text if no later step replaces it.
  jx::plugins::writeAnswer(answer, answerSize, QString());
  // Only a widget application can show the dialog; a console-only QCoreApplication, or no
  // application at all, makes the cast null.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("无界面，未配置"));
    return 0;
  }
  // Any module code other than JX_MODULE_SMS_SETTINGS is refused before a window opens.
  if (text(MoKuaiID) != QStringLiteral(JX_MODULE_SMS_SETTINGS)) {
    jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("模块代码不正确"));
    return 0;
  }
  jx::sms::SettingsDialog dialog(jx::sms::kSettingsFile, QApplication::activeWindow());
  dialog.exec();
  // Empty after Cancel; "配置成功" only after a save that wrote every key.
  jx::plugins::writeAnswer(answer, answerSize, dialog.answer());
  return 0;
}
