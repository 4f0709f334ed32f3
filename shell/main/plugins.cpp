// The main window's side of the outside components: the SMS and SMS settings plug-ins, the
// telephony plug-in and its caller-ID poll, and the update check. The loading, argument
// passing and file channel live in platform/plugin and platform/update; this file sets the
// fields each command passes, shows the messages and copies the answers back.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "platform/plugin/plugin_abi.h"
#include "platform/plugin/plugin_bridge.h"
#include "platform/plugin/prompts.h"
#include "platform/plugin/telephony_channel.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/update/update_check.h"
#include "kit/ui_prompts.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"

namespace {

using jx::plugin::CallResult;
using jx::plugin::CallStatus;
using jx::plugin::PluginBridge;

void setCallerValues(TJX& jx, const jx::plugin::CallerValues& v) {
  jx.MoKuaiID = v.MoKuaiID;
  jx.GongNeng = v.GongNeng;
  jx.YinYong = v.YinYong;
  jx.ShuJuID = v.ShuJuID;
  jx.LinShi = v.LinShi;
}

// An answer becomes FanHui; a library or entry that is missing is only reported.
void takeResult(TJX& jx, const CallResult& result) {
  if (result.status == CallStatus::Answered) {
    jx.FanHui = result.answer;
    return;
  }
  const QString message = result.message();
  if (!message.isEmpty()) jx::ui::warning(&jx, jx::plugin::kHelloTitle, message);
}

void callSmsLibrary(TJX& jx, const char* library, const char* entry) {
  jx::plugin::SmsArguments args;
  args.a = jx.a;
  args.Port = jx.Port;
  args.IP = jx.IP;
  args.ZhangHao = jx.ZhangHao;
  args.MiMa = jx.MiMa;
  args.GongSiID = jx.GongSiID;
  args.CaoZuoYuanID = jx.CaoZuoYuanID;
  args.CaoZuoYuan = jx.CaoZuoYuan;
  args.MoKuaiID = jx.MoKuaiID;
  args.GongNeng = jx.GongNeng;
  args.YinYong = jx.YinYong;
  args.ShuJuID = jx.ShuJuID;
  args.LinShi = jx.LinShi;
  takeResult(jx, PluginBridge::callSms(QString::fromLatin1(library), entry, args));
}

const QString kCallerQuery = QStringLiteral(
    "select top 1 KH_MingCheng,KH_LianXiRen from KHZL_KeHuZiLiaoXiangXi_SJB "
    "where KH_DianHua=:n OR KH_ChuanZhen=:n OR KH_ShouJi=:n");

}  // namespace

// Callers set ShuJuID (the number) and LinShi; MoKuaiID, GongNeng and YinYong go as they are.
void TJX::SW_DuanXin() { callSmsLibrary(*this, JX_SMS_LIBRARY, JX_SMS_ENTRY); }

// N38 and N27 run behind their menu items, which ask the window permission ("在线短信发送",
// "短信平台配置") first, like every other menu command.
void TJX::N38Click() {
  setCallerValues(*this, jx::plugin::n38Values());
  callSmsLibrary(*this, JX_SMS_LIBRARY, JX_SMS_ENTRY);
}

void TJX::N27Click() {
  setCallerValues(*this, jx::plugin::n27Values());
  callSmsLibrary(*this, JX_SMS_SETTINGS_LIBRARY, JX_SMS_SETTINGS_ENTRY);
}

void TJX::BoHaoClick() {
  const QString library = QStringLiteral(JX_TELEPHONY_LIBRARY);
  // Loaded once per process: later sign-ins click this again and nothing at all happens.
  if (PluginBridge::isTelephonyLoaded(library)) return;

  FanHui.clear();
  ShuJu1.clear();
  ShuJu2.clear();
  ShuJu3.clear();
  ShuJu4.clear();
  ShuJu5.clear();
  setCallerValues(*this, jx::plugin::boHaoValues());

  jx::plugin::TelephonyArguments args;
  args.application = static_cast<void*>(qApp);
  args.mainWindow = static_cast<void*>(static_cast<QWidget*>(this));
  args.BanBen = BanBen;
  args.Port = Port;
  args.IP = IP;
  args.ZhangHao = ZhangHao;
  args.MiMa = MiMa;
  args.GongSiID = GongSiID;
  args.CaoZuoYuanID = CaoZuoYuanID;
  args.CaoZuoYuan = CaoZuoYuan;
  args.MoKuaiID = MoKuaiID;
  args.GongNeng = GongNeng;
  args.YinYong = YinYong;
  args.ShuJuID = ShuJuID;
  args.LinShi = LinShi;
  takeResult(*this, PluginBridge::callTelephony(library, JX_TELEPHONY_ENTRY, args));
}

void TJX::TongJiTimer() {
  if (TongJi) TongJi->stop();
  BoHaoClick();
}

// Every 10 ms: the number the telephony plug-in left in LaiDian, taken once, and who it is.
// The poll never shows a message; a failure leaves the label as it was.
void TJX::JianCeTimer() {
  try {
    const QString number = jx::plugin::TelephonyChannel().takeIncomingNumber();
    if (number.isEmpty()) return;
    LaiDian = number;
    if (Edit1) Edit1->setText(number);
    if (!TData) return;

    // A dataset of its own: a sign-in worker may be using the data module's at this moment.
    jx::remote::TClientDataSet ds(TData->SQLConnection1, QStringLiteral("GOSQL"));
    ds.CommandText = kCallerQuery;
    ds.Params.set(QStringLiteral("n"), number);
    ds.Open();

    const QString at = jx::ui::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QString text;
    if (!ds.IsEmpty()) {
      text = QStringLiteral("系统提示：当前客户《") +
             ds.FieldByName(QStringLiteral("KH_MingCheng")).AsString().trimmed() +
             QStringLiteral("》，联系人：《") +
             ds.FieldByName(QStringLiteral("KH_LianXiRen")).AsString().trimmed() +
             QStringLiteral("》，时间：") + at + QStringLiteral("拨入电话，请注意查看。");
    } else {
      text = QStringLiteral("系统提示：当前最新客户来电《") + number + QStringLiteral("》，时间：") +
             at + QStringLiteral(" 拨入电话，请注意查看。");
    }
    if (Label3) Label3->setText(text);
  } catch (...) {
  }
}

void TJX::N21Click() {
  // The updater runs in the current directory, which is where the services start programs.
  const jx::update::Launcher launcher = [](const QString& program, const QStringList& arguments,
                                           const QString&) {
    return jx::ui::services().startProgram(program, arguments);
  };
  const auto outcome =
      jx::update::UpdateCheck().run({BanBen, MingCheng, UPIP}, jx::kit::uiPrompts(this), launcher);
  if (outcome == jx::update::UpdateOutcome::Started) close();
}
