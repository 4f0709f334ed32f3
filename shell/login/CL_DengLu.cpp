// The sign-in sequence. The worker talks to the server only; every window, field, timer and
// message step runs on the user-interface thread through onUi(), which waits for it, so the
// counter and the main window's fields are only ever touched by that thread.
#include "shell/login/CL_DengLu.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>

#include "kit/texts.h"
#include "platform/plugin/ini_file.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/remote/server_methods.h"
#include "platform/ui/services.h"
#include "kit/operation_log.h"

using jx::shell::DengLuBox;
using jx::shell::DengLuInput;
using jx::shell::DengLuResult;

namespace {
struct Reported {};  // the worker stops after a refusal it has already shown
}  // namespace

namespace jx::shell {

DengLuSettings DengLuSettings::load(const QString& path) {
  using jx::plugin::readIniValue;
  DengLuSettings s;
  if (auto key = readIniValue(path, "DengLu", "EncKey")) {
    try {
      s.encKey = jx::encKeyFromHex(key->toStdString());
    } catch (const std::invalid_argument&) {
    }
  }
  if (auto v = readIniValue(path, "DengLu", "FirstPassword"); v && !v->isEmpty()) s.firstPassword = *v;
  if (auto v = readIniValue(path, "Provider", "WebsiteUrl")) s.website = QUrl(*v);
  if (auto v = readIniValue(path, "Provider", "MailUrl")) s.mail = QUrl(*v);
  if (auto v = readIniValue(path, "Provider", "ContactUrl")) s.contactPage = QUrl(*v);
  return s;
}

std::optional<InputRefusal> checkDengLuInput(const DengLuInput& in) {
  // One row per box, in the order the boxes are checked: emptiness on the trimmed text, the
  // characters on the text as typed.
  struct Rule {
    const QString* text;
    QString emptyText, illegal, illegalText;
    DengLuBox box;
  };
  const Rule rules[] = {
      {&in.GongSiId, "请输入公司编号", "=,+-?/", "公司编号输入有非法字符", DengLuBox::GongSiId},
      {&in.YongHuMing, "请输入用户名", "1=,+", "用户名输入有非法字符", DengLuBox::YongHuMing},
      {&in.Mima, "请输入管理密码", "=,", "密码输入有非法字符", DengLuBox::Mima},
  };
  for (const Rule& r : rules) {
    if (r.text->trimmed().isEmpty()) return InputRefusal{jx::kit::kHello, r.emptyText, r.box, false};
    for (QChar c : r.illegal)
      if (r.text->contains(c)) return InputRefusal{QStringLiteral("警告"), r.illegalText, r.box, true};
  }
  return std::nullopt;
}

ServerAddress withRunEnvironment(ServerAddress a) {
  const struct {
    const char* name;
    QString* value;
  } variables[] = {{"JX_SERVER_USER", &a.ZhangHao},
                   {"JX_SERVER_PASSWORD", &a.MiMa},
                   {"JX_SERVER_HOST", &a.IP},
                   {"JX_SERVER_PORT", &a.Port}};
  for (const auto& v : variables)
    if (qEnvironmentVariableIsSet(v.name)) *v.value = qEnvironmentVariable(v.name);
  return a;
}

}  // namespace jx::shell

CL_DengLu::CL_DengLu(jx::shell::DengLuData data, jx::shell::DengLuHost& host, jx::shell::DengLuSettings settings,
                     QObject* parent)
    : QObject(parent), data_(std::move(data)), host_(host), settings_(std::move(settings)),
      failures_(&processFailures()) {}

CL_DengLu::~CL_DengLu() { shutdown(); }

int& CL_DengLu::processFailures() {
  static int failures = 0;
  return failures;
}

bool CL_DengLu::run(const DengLuInput& input) {
  // A second press while a worker runs would share its connection and datasets.
  if (busy_) return false;
  const jx::shell::ServerAddress a = host_.serverAddress();
  data_.SQLConnection1.DSAuthenticationUser = a.ZhangHao;
  data_.SQLConnection1.DSAuthenticationPassword = a.MiMa;
  data_.SQLConnection1.HostName = a.IP;
  data_.SQLConnection1.Port = a.Port.trimmed().toInt();

  if (*failures_ >= 3) {
    jx::ui::warning(host_.messageParent(), "对不起", "您输入的次数已超过三次，系统强制退出");
    host_.endProgram();
    return false;
  }
  if (auto refusal = jx::shell::checkDengLuInput(input)) {
    jx::ui::warning(host_.messageParent(), refusal->title, refusal->text);
    if (refusal->counted)
      ++*failures_;
    else
      host_.focus(refusal->box);
    return false;
  }
  joinWorker();
  cancelled_ = false;
  busy_ = true;
  worker_ = std::thread(&CL_DengLu::signIn, this, input);
  return true;
}

void CL_DengLu::shutdown() {
  cancelled_ = true;
  // A step already posted is dropped: deleting its event releases the waiting worker.
  while (busy_) {
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  joinWorker();
}

void CL_DengLu::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

bool CL_DengLu::onUi(const std::function<void()>& step) {
  if (cancelled_) return false;
  bool ran = false;
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      this,
      [&] {
        if (cancelled_) return;
        try {
          step();
        } catch (...) {
          error = std::current_exception();
        }
        ran = true;
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
  return ran;
}

void CL_DengLu::signIn(DengLuInput in) {
  auto& conn = data_.SQLConnection1;
  auto& SQL = data_.SQL;
  auto& GOSQL = data_.GOSQL;
  QWidget* parent = nullptr;
  bool signedIn = false;
  try {
    onUi([&] { parent = host_.messageParent(); });
    auto warn = [&](const QString& text) { return onUi([&] { jx::ui::warning(parent, jx::kit::kHello, text); }); };

    conn.Close();
    try {
      conn.Open();
    } catch (const std::exception&) {
      warn(settings_.connectionFailed);
      throw Reported{};
    }

    // Only whether any operator exists; no stored password crosses the wire for this.
    SQL.Close();
    SQL.Params.Clear();
    SQL.CommandText = "select top 1 CZY_ID from CZY_CaoZuoYuanGong_SJB";
    SQL.Open();
    if (SQL.IsEmpty()) {
      bool yes = false;
      if (!onUi([&] { yes = jx::ui::question(parent, jx::kit::kHello, "欢迎使用玑星系列软件,是否初始管理账户"); }) || !yes)
        throw Reported{};
      const bool ok = data_.ServerMethods1Client().SW_ChuShi("1");
      onUi([&] {
        if (ok)
          jx::ui::information(parent, jx::kit::kHello,
                              QStringLiteral("欢迎使用玑星系列软件,系统默认") + "\n" + "管理员：超级管理员" + "\n" +
                                  "密码：" + settings_.firstPassword);
        else
          jx::ui::warning(parent, jx::kit::kHello, "系统初始化失败，请与我们联系");
      });
      throw Reported{};
    }

    // The operator by company and name; the password is verified here, not compared in SQL.
    // Every row of that name is tried, as a comparison in SQL would find any of them.
    const QString company = in.GongSiId.trimmed();
    SQL.Close();
    SQL.Params.Clear();
    SQL.CommandText =
        "select CZY_ID,CZY_CaoZuoYuanID,CZY_QuanXian,CZY_MiMa from CZY_CaoZuoYuanGong_SJB "
        "where CZY_GongSiID=:g and CZY_XingMing=:u";
    SQL.Params.set("g", company).set("u", in.YongHuMing.trimmed());
    SQL.Open();
    const std::string typed = in.Mima.toStdString();
    jx::PasswordCheck check;
    QString id, stored;
    for (SQL.First(); !SQL.Eof(); SQL.Next()) {
      stored = SQL.FieldByName("CZY_MiMa").AsString();
      check = jx::verifyPassword(stored.toStdString(), typed, settings_.encKey);
      if (check.ok) break;
    }
    if (!check.ok) {
      conn.Close();
      onUi([&] {
        jx::ui::warning(parent, jx::kit::kHello, "您输入的用户名或密码不正确!");
        ++*failures_;
        host_.focus(DengLuBox::Mima);
      });
      throw Reported{};
    }
    DengLuResult r;
    r.QuanXian = SQL.FieldByName("CZY_QuanXian").AsString();
    r.CaoZuoYuanID = SQL.FieldByName("CZY_CaoZuoYuanID").AsString();
    r.CaoZuoYuan = in.YongHuMing;
    id = SQL.FieldByName("CZY_ID").AsString();
    if (check.needsRehash) {
      // Guarded by the value read: a password changed meanwhile is left alone. A failed
      // upgrade does not refuse the sign-in; the next one tries again.
      try {
        SQL.Close();
        SQL.Params.Clear();
        SQL.CommandText = "update CZY_CaoZuoYuanGong_SJB set CZY_MiMa=:h where CZY_ID=:id and CZY_MiMa=:old";
        SQL.Params.set("h", QString::fromStdString(jx::hashPassword(typed))).set("id", id).set("old", stored);
        SQL.Execute();
      } catch (const jx::remote::RemoteError&) {
      }
    }

    GOSQL.Close();
    GOSQL.Params.Clear();
    GOSQL.CommandText =
        "select top 1 GS_GongSiID,GS_MingCheng,GS_DianHua,GS_DiZhi from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:g";
    GOSQL.Params.set("g", company);
    GOSQL.Open();
    if (GOSQL.IsEmpty()) {
      conn.Close();
      warn("当前公司信息不存在，请确定输入是否正确定!");
      throw Reported{};
    }
    r.GongSiID = GOSQL.FieldByName("GS_GongSiID").AsString();
    r.GS_MingCheng = GOSQL.FieldByName("GS_MingCheng").AsString();
    r.GS_DianHua = GOSQL.FieldByName("GS_DianHua").AsString();
    r.GS_DiZhi = GOSQL.FieldByName("GS_DiZhi").AsString();

    // At the idle lock, pages stay open: a posting whose outcome is unknown is settled under the
    // operator it was sent under, never booked under the next one's name. Not a failed attempt.
    QString refused;
    onUi([&] { refused = host_.signInRefusal(r); });
    if (!refused.isEmpty()) {
      onUi([&] {
        jx::ui::warning(parent, jx::kit::kHello, refused);
        host_.focus(DengLuBox::YongHuMing);
      });
      throw Reported{};
    }

    signedIn = onUi([&] {
      host_.applySignIn(r);
      const QDateTime now = jx::ui::now();
      jx::kit::CaoZuoJiLuRow row{r.GongSiID, r.CaoZuoYuanID, "系统登陆", "操作员工系统登陆", "登陆成功",
                                   QStringLiteral("登陆名：") + in.YongHuMing, now.toString("yyyy-MM-dd HH:mm:ss"),
                                   now.toString("yyyy-MM-dd"), QStringLiteral("客户端：") + host_.yingPan()};
      jx::kit::XieCaoZuoJiLu(data_.CaoZuoJiLu, host_.caoZuoJiLuHead(), row);
      if (QFile::exists(iniPath)) jx::plugin::writeIniValue(iniPath, "DengLuXinZi", "ZhangHao", in.YongHuMing);
      host_.closeWindow();
    });
  } catch (const Reported&) {
    // Already told to the operator.
  } catch (const std::exception&) {
    signedIn = false;
    try {
      onUi([&] { jx::ui::warning(parent, jx::kit::kHello, "服务器连接失败，请从新连接"); });
    } catch (...) {
    }
  }
  if (!cancelled_)
    QMetaObject::invokeMethod(this, [this, signedIn] { emit finished(signedIn); }, Qt::QueuedConnection);
  busy_ = false;
}
