// What a window needs of the shell, behind one interface: the connection, the process-wide
// fields (sign-in context, list settings, request and result fields), the window and function
// checks, GO_Data/GengXin_Data, the operation-log writer, dialogs and the clock, deferred calls,
// network waits off the UI thread and the program folder. The main window answers it in the program; tests answer it with a
// fake (tests/support), so every kit component and window runs without the whole shell.
#pragma once

#include <QString>

#include <functional>

#include "common/password.h"

class QObject;
class QWidget;

namespace jx::remote {
class TBatch;
class TSQLConnection;
}  // namespace jx::remote
namespace jx::localdb { class LocalDatabase; }
namespace jx::ui { class Services; }

namespace jx::kit {

// The fields every window reads and writes, named as the windows name them. The main window
// (TJX) is one of these; windows set request fields, call an operation, read result fields.
struct JXFields {
  // ---- Sign-in context
  QString GongSiID, GS_MingCheng, GS_DianBua, GS_DiZhi;
  QString CaoZuoYuanID, CaoZuoYuan, QuanXian;
  QString YingPan;                          // client machine id, 8 upper-case hex digits
  QString ZhangHao, MiMa, IP, Port;         // server authentication and address
  QString MingCheng, BanBen, BianHao, a, UPIP;
  QString CaoZuoYuanGongCaoZuoJiLu;         // insert head of an operation-log row

  // ---- List settings
  int Xing_shu = 20;
  int ZuiDaXianShi = 501;
  int YanChi = 300;
  QString XianShi, DaYin;

  // ---- Requests and results
  QString MuCanShu, ZiCanShu, GQuanXian;                     // permission checks
  QString GongNeng, YinYong, TiShi, MoBan;                   // print request
  QString ShuJu1, ShuJu2, ShuJu3, ShuJu4, ShuJu5;
  QString ShuJuID, LinShi;                                   // chooser result, SMS target
  QString ShouFei_True, XiaoFei, ShiFu, FangShi, JiFen;      // checkout / password dialog
  QString MoKuaiID, FanHui, LaiDian;                         // plug-ins, caller id
  // The department the staff dialog saves into a new or changed staff record: one value for
  // the whole run, set by the staff list's and the dialog's department choices.
  QString BuMenID;
  int flag = 0;         // idle seconds
  int DataShiJian = 0;  // seconds since the last data check
};

// One operation-log row as a window describes it: category, what was done, the result and
// the description's own text (the writer adds company, operator, machine and time).
struct LogEntry {
  QString LeiBie, QingKuang, JieGuo, WenBen;
  // The description is `WenBen` alone, without the company and operator names.
  bool WenBenOnly = false;
};

class ClientContext {
 public:
  virtual ~ClientContext() = default;

  virtual JXFields& fields() = 0;
  virtual jx::remote::TSQLConnection& connection() = 0;

  // SW_ChuangKouQuanXian / SW_GongNengQuanXian: true when the signed-in operator may open
  // `window` / use `action` of it. A refusal has already been told to the operator.
  virtual bool windowGranted(const QString& window) = 0;
  virtual bool functionGranted(const QString& window, const QString& action) = 0;

  virtual void goData() = 0;      // GO_Data: a data command is about to run
  virtual void dataFailed() = 0;  // GengXin_Data: a data command failed
  // SW_GengXin: disconnect and connect again at once, the idle counter back to 0 (a failed
  // connect is told to the operator).
  virtual void reconnectNow() = 0;

  // The operation log: one row now (throws jx::remote::RemoteError), or one more step of
  // `batch` so a window's change and its row stand or fall together.
  virtual void writeLog(const LogEntry& entry) = 0;
  virtual void addLog(jx::remote::TBatch& batch, const LogEntry& entry) = 0;

  // Message boxes, file and printer dialogs, the clock, launching (jx::ui::Services).
  virtual jx::ui::Services& ui() = 0;
  // Runs `fn` once after `ms` milliseconds while `owner` lives: the real event loop in the
  // program, a clock the test advances in tests.
  virtual void later(int ms, QObject* owner, std::function<void()> fn) = 0;

  // A network wait that must not hold the UI thread (a deferred resend): `work` runs on a
  // worker thread with a connection of its own, set up as connection() is; it touches no
  // window and nothing of its caller (it gets copies) and answers what is to run on the UI
  // thread afterwards, which runs only while `owner` lives. A throw is dropped with its
  // delivery, so `work` answers errors as values. Tests may run both at once.
  using Delivery = std::function<void()>;
  using BackgroundWork = std::function<Delivery(jx::remote::TSQLConnection&)>;
  virtual void runInBackground(QObject* owner, BackgroundWork work) = 0;
  // The same with a value: `done` gets what `work` answered.
  template <class R>
  void inBackground(QObject* owner, std::function<R(jx::remote::TSQLConnection&)> work, std::function<void(R)> done) {
    runInBackground(owner, [work = std::move(work), done = std::move(done)](jx::remote::TSQLConnection& c) -> Delivery {
      return [done, result = work(c)]() mutable { done(std::move(result)); };
    });
  }

  virtual QString programDir() = 0;  // holds Data/, DaYinMoBan/, vcl/

  // Printing. The kit stages a list or a document; the print dialog and its templates sit
  // above the kit, so the kit reaches them here. printStaging(): Data/LSsjdb.sqlite, open
  // (throws std::runtime_error when it cannot be opened). printRequest(): SW_DaYin, the print
  // dialog for the request fields GongNeng, YinYong, TiShi, MoBan and ShuJu1–3; returns when
  // the dialog is closed.
  virtual jx::localdb::LocalDatabase& printStaging() = 0;
  virtual void printRequest() = 0;

  // Docks `window` as a page of the main window (DaKaiChuangKou).
  virtual void dock(QWidget* window) = 0;

  // SW_DuanXin: the SMS plug-in for the number in `ShuJuID` (`LinShi` the text, may be empty).
  virtual void sendSms() = 0;
  // The SMS plug-in for one mobile number with no text yet, as the lists' 短信 commands open it.
  void smsTo(const QString& mobile) {
    fields().ShuJuID = mobile;
    fields().LinShi.clear();
    sendSms();
  }

  // The `Enc` key table of legacy stored passwords, as the sign-in reads it from the client
  // settings; every password check uses it. A secret: never written to a log or a message.
  virtual jx::EncKey encKey() { return jx::defaultEncKey(); }

  // The list settings as the lists use them.
  int rowsPerPage() { return fields().Xing_shu; }
  int maxDisplay() { return fields().ZuiDaXianShi; }
  int pauseMs() { return fields().YanChi; }
  bool columnColours() { return fields().XianShi == QStringLiteral("True"); }
};

}  // namespace jx::kit
