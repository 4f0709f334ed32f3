// The SMS plug-in library (DuanXin/DLL_ZXDXFS): opens the compose window modally for the
// number in ShuJuID and answers what became of the message.
#include <QApplication>

#include "platform/plugin/plugin_abi.h"
#include "plugins/plugin_answer.h"
#include "plugins/sms/compose_dialog.h"

using jx::plugins::text;

extern "C" JX_PLUGIN_EXPORT int ShowFLdsoSIEF02(
    const char* a, const char* Port, const char* IP, const char* ZhangHao, const char* MiMa,
    const char* GongSiID, const char* CaoZuoYuanID, const char* CaoZuoYuan,
    const char* MoKuaiID, const char* GongNeng, const char* YinYong, const char* ShuJuID,
    const char* LinShi, char* answer, int answerSize) {
  jx::plugins::writeAnswer(answer, answerSize, QString());
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    jx::plugins::writeAnswer(answer, answerSize, QStringLiteral("无界面，未发送"));
    return 0;
  }
  QString error;
  const jx::sms::ServerAccess server{text(IP), text(Port), text(ZhangHao), text(MiMa)};
  const auto presets = jx::sms::fetchPresets(server, &error);
  // Parented to no window: the dialog lives on this stack frame and is gone before the
  // client unloads the library.
  jx::sms::ComposeDialog dialog(text(ShuJuID), presets.value_or(std::vector<jx::sms::Preset>{}),
                                error, jx::sms::loadSettings(), QApplication::activeWindow());
  dialog.exec();
  jx::plugins::writeAnswer(answer, answerSize, dialog.answer());
  return 0;
}
