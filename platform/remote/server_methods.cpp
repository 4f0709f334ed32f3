/*
 * Turns each proxy method into one request to the server class's REST path and reads back the
 * "result" member. Reading and sample methods go through call(), which sends without a request id.
 * Posting methods go through post(), which makes a fresh id per attempt and records it and any
 * refusal on the proxy. Both meet in send(), which fills the method's own command slot on first
 * use; ExecuteUpdate() then builds the body {"args": [...], "requestId": ...} and picks a plain or
 * once-only posting on the connection. Small helpers coerce the answer to text, int or bool, and
 * the bool path throws a protocol error on anything else.
 */
#include "platform/remote/server_methods.h"

#include "common/method_args.h"
#include "platform/remote/connection.h"
#include "platform/remote/request_id.h"

namespace jx::remote {

// The path is everything after the prefix appended to the REST root, e.g. Text
// "TServerMethods1.EchoString" gives "/datasnap/rest/TServerMethods1/EchoString". On a wrong
// CommandType or prefix it throws with status 0 and leaves path_ empty, so Prepared() stays false.
void TDSServerCommand::Prepare() {
  const QString prefix = "TServerMethods1.";
  if (CommandType != "DataSnap.ServerMethod" || !Text.startsWith(prefix))
    throw RemoteError(0, "InvalidArgument", "server-method command \"" + Text + "\" is not a TServerMethods1 method");
  path_ = "/datasnap/rest/TServerMethods1/" + Text.mid(prefix.size()).toStdString();
}

// Arguments travel as a JSON array of strings in the order given, so the caller's order is the
// server method's parameter order.
nlohmann::json TDSServerCommand::ExecuteUpdate(const QStringList& parameters, const QString& requestId) {
  // A command that was built by hand but never prepared gets its path here, so ExecuteUpdate()
  // never posts to an empty path.
  if (!Prepared()) Prepare();
  nlohmann::json args = nlohmann::json::array();
  for (const auto& p : parameters) args.push_back(p.toStdString());
  // Counted before sending, so an attempt that throws still counts.
  ++executions_;
  nlohmann::json body{{"args", args}};
  // An empty id means a non-posting call: the body then has no "requestId" member at all.
  if (!requestId.isEmpty()) body["requestId"] = requestId.toStdString();
  // Cleared before the send so that a true answer, or an exception from the connection, never
  // leaves an earlier call's refusal readable.
  lastRefusal_.reset();
  // With an id the call goes through postOnce(), which resends the same body after a lost answer;
  // without one it is a single plain post.
  auto reply = requestId.isEmpty() ? connection_.post(path_, body) : connection_.postOnce(path_, body);
  // The refusal is parsed only when the answer carries one; otherwise lastRefusal_ stays empty.
  if (reply.contains("refusal")) lastRefusal_ = jx::posting::Refusal::fromJson(reply["refusal"]);
  // An answer without "result" yields a null value, which the helpers below turn into an empty
  // text, 0, or a protocol error for bool methods.
  return reply.contains("result") ? reply["result"] : nlohmann::json();
}

TServerMethods1Client::TServerMethods1Client(TSQLConnection& ADBXConnection, bool AInstanceOwner)
    : connection_(ADBXConnection), instanceOwner_(AInstanceOwner) {}

// The command slots are unique_ptrs, so the defaulted destructor frees every command the proxy
// created.
TServerMethods1Client::~TServerMethods1Client() = default;

// For methods that do not post: no request id, so a lost answer is not retried with the same id
// and lastRequestId()/lastRefusal() are left as they were.
nlohmann::json TServerMethods1Client::call(std::unique_ptr<TDSServerCommand>& command, const char* method,
                                           const QStringList& args) {
  return send(command, method, args, {});
}

// `command` is a reference to the member slot, so the command created here stays in the proxy and
// later calls of the same method reuse it.
nlohmann::json TServerMethods1Client::send(std::unique_ptr<TDSServerCommand>& command, const char* method,
                                           const QStringList& args, const QString& requestId) {
  // Text always starts with "TServerMethods1." and CommandType is set just before, so Prepare()
  // here cannot fail its checks.
  if (!command) {
    command = std::make_unique<TDSServerCommand>(connection_);
    command->CommandType = "DataSnap.ServerMethod";
    command->Text = QStringLiteral("TServerMethods1.") + method;
    command->Prepare();
  }
  return command->ExecuteUpdate(args, requestId);
}

// One posting attempt: each call makes a new id, so calling the same method again here is a new
// posting, not a retry of the previous one.
bool TServerMethods1Client::post(std::unique_ptr<TDSServerCommand>& command, const char* method,
                                 const QStringList& args) {
  lastRequestId_ = newRequestId();
  // Reset first so that if send() throws, no refusal from an earlier posting remains visible.
  lastRefusal_.reset();
  auto r = send(command, method, args, lastRequestId_);
  // Copied before the type check, so a caller catching the protocol error below can still read the
  // refusal, if any.
  lastRefusal_ = command->lastRefusal();
  // Anything but true or false is a protocol error with status 200, e.g. an answer with no
  // "result" produces "SW_ChuShi answered null instead of true or false".
  if (!r.is_boolean())
    throw RemoteError(200, "Protocol", QStringLiteral("%1 answered %2 instead of true or false")
                                           .arg(method, QString::fromStdString(r.dump())));
  return r.get<bool>();
}

// The same bool check as post(), but without a request id and without touching lastRequestId_ or
// lastRefusal_.
bool TServerMethods1Client::callBool(std::unique_ptr<TDSServerCommand>& command, const char* method,
                                     const QStringList& args) {
  auto r = call(command, method, args);
  if (!r.is_boolean())
    throw RemoteError(200, "Protocol", QStringLiteral("%1 answered %2 instead of true or false")
                                           .arg(method, QString::fromStdString(r.dump())));
  return r.get<bool>();
}

// A non-string answer becomes an empty text, e.g. a number 5 or a missing result both give "".
static QString asText(const nlohmann::json& r) {
  return r.is_string() ? QString::fromStdString(r.get<std::string>()) : QString();
}

// The answer is discarded; only a RemoteError from the call reaches the caller.
void TServerMethods1Client::DSServerModuleCreate(const QString& Sender) {
  call(FDSServerModuleCreateCommand, "DSServerModuleCreate", {Sender});
}
void TServerMethods1Client::DSServerModuleDestroy(const QString& Sender) {
  call(FDSServerModuleDestroyCommand, "DSServerModuleDestroy", {Sender});
}
QString TServerMethods1Client::EchoString(const QString& Value) {
  return asText(call(FEchoStringCommand, "EchoString", {Value}));
}
QString TServerMethods1Client::ReverseString(const QString& Value) {
  return asText(call(FReverseStringCommand, "ReverseString", {Value}));
}
// Returned untouched: a missing "result" comes back as a null JSON value.
nlohmann::json TServerMethods1Client::QueryAllArticles() {
  return call(FQueryAllArticlesCommand, "QueryAllArticles", {});
}
// Any answer that is not a JSON integer, null included, gives 0.
int TServerMethods1Client::GetArticleID() {
  auto r = call(FGetArticleIDCommand, "GetArticleID", {});
  return r.is_number_integer() ? r.get<int>() : 0;
}
bool TServerMethods1Client::ModifyArticle(const QString& jaArticle) {
  return callBool(FModifyArticleCommand, "ModifyArticle", {jaArticle});
}
bool TServerMethods1Client::AddArticle(const QString& Name, const QString& MeMa, const QString& vkemu1,
                                       const QString& vkemu2, const QString& vkemu3) {
  return callBool(FAddArticleCommand, "AddArticle", {Name, MeMa, vkemu1, vkemu2, vkemu3});
}

bool TServerMethods1Client::SW_YuJingFenXi(const QString& YingPanID, const QString& GongSi,
                                           const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                           const QString& CangKu) {
  // The argument struct supplies the server method's name (kName), and toList() gives the string
  // list sent; the four caller fields are passed as `caller`.
  const jx::methods::YuJingFenXi<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan}, .CangKu = CangKu};
  return post(FYuJingFenXiCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_XianJinShouZhi(const QString& YingPanID, const QString& GongSi,
                                              const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                              const QString& DanHao, const QString& LeiBie, const QString& MingCheng,
                                              const QString& ShuoMing, const QString& JinE) {
  // Designated initializers must follow the struct's member order, so a reordered declaration in
  // method_args.h shows up here as a compile error.
  const jx::methods::XianJinShouZhi<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                               .DanHao = DanHao,
                                               .LeiBie = LeiBie,
                                               .MingCheng = MingCheng,
                                               .ShuoMing = ShuoMing,
                                               .JinE = JinE};
  return post(FXianJinShouZhiCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_HuiYuanChongZhi(const QString& YingPanID, const QString& GongSi,
                                               const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                               const QString& DanHao, const QString& HuiYuanID,
                                               const QString& FangShi, const QString& ChongZhiJinE,
                                               const QString& ZengSongJine, const QString& ChongZhiHeJi,
                                               const QString& JiFen, const QString& ShuoMing) {
  // All amounts and points stay strings; any number parsing happens on the server.
  const jx::methods::HuiYuanChongZhi<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                                .DanHao = DanHao,
                                                .HuiYuanID = HuiYuanID,
                                                .FangShi = FangShi,
                                                .ChongZhiJinE = ChongZhiJinE,
                                                .ZengSongJine = ZengSongJine,
                                                .ChongZhiHeJi = ChongZhiHeJi,
                                                .JiFen = JiFen,
                                                .ShuoMing = ShuoMing};
  return post(FHuiYuanChongZhiCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_HuiYuanTiXian(const QString& YingPanID, const QString& GongSi,
                                             const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                             const QString& DanHao, const QString& HuiYuanID, const QString& JinE,
                                             const QString& ShuoMing) {
  const jx::methods::HuiYuanTiXian<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                              .DanHao = DanHao,
                                              .HuiYuanID = HuiYuanID,
                                              .JinE = JinE,
                                              .ShuoMing = ShuoMing};
  return post(FHuiYuanTiXianCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_ShangPinTuiHuoJinE(const QString& YingPanID, const QString& GongSi,
                                                  const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                                  const QString& DanHao, const QString& HuiYuanID,
                                                  const QString& JiFen, const QString& ShuLiang,
                                                  const QString& HeJiJinE, const QString& ZhiFuJinE,
                                                  const QString& ShuoMing) {
  const jx::methods::ShangPinTuiHuoJinE<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                                   .DanHao = DanHao,
                                                   .HuiYuanID = HuiYuanID,
                                                   .JiFen = JiFen,
                                                   .ShuLiang = ShuLiang,
                                                   .HeJiJinE = HeJiJinE,
                                                   .ZhiFuJinE = ZhiFuJinE,
                                                   .ShuoMing = ShuoMing};
  return post(FShangPinTuiHuoJinECommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_KuCunXiuGai(const QString& YingPanID, const QString& GongSi,
                                           const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                           const QString& LeiXing, const QString& CangKu, const QString& DanHao,
                                           const QString& BianHao, const QString& ShuLiang, const QString& DanJia,
                                           const QString& HeJi, const QString& ShuoMing) {
  // This posts like the other business methods: a new request id and the refusal recorded on the
  // proxy.
  const jx::methods::KuCunXiuGai<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                            .LeiXing = LeiXing,
                                            .CangKu = CangKu,
                                            .DanHao = DanHao,
                                            .BianHao = BianHao,
                                            .ShuLiang = ShuLiang,
                                            .DanJia = DanJia,
                                            .HeJi = HeJi,
                                            .ShuoMing = ShuoMing};
  return post(FKuCunXiuGaiCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_YuanGongJiaoBan(const QString& YingPanID, const QString& GongSi,
                                               const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                               const QString& BianHao, const QString& JinE, const QString& JieBanID,
                                               const QString& ShuoMing) {
  const jx::methods::YuanGongJiaoBan<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                                .BianHao = BianHao,
                                                .JinE = JinE,
                                                .JieBanID = JieBanID,
                                                .ShuoMing = ShuoMing};
  return post(FYuanGongJiaoBanCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_YeWuZhuanZhang(const QString& YingPanID, const QString& GongSi,
                                              const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                              const QString& DanHao, const QString& LeiBie, const QString& DiaohuID,
                                              const QString& DiaoRuID, const QString& JinE, const QString& ShuoMing) {
  const jx::methods::YeWuZhuanZhang<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                               .DanHao = DanHao,
                                               .LeiBie = LeiBie,
                                               .DiaohuID = DiaohuID,
                                               .DiaoRuID = DiaoRuID,
                                               .JinE = JinE,
                                               .ShuoMing = ShuoMing};
  return post(FYeWuZhuanZhangCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_JiFenDuiHuan(const QString& YingPanID, const QString& GongSi,
                                            const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                            const QString& DanHao, const QString& HuiYuanID, const QString& JiFen,
                                            const QString& ShuLiang, const QString& ShuoMing) {
  const jx::methods::JiFenDuiHuan<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                             .DanHao = DanHao,
                                             .HuiYuanID = HuiYuanID,
                                             .JiFen = JiFen,
                                             .ShuLiang = ShuLiang,
                                             .ShuoMing = ShuoMing};
  return post(FJiFenDuiHuanCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_JiFenXianJinDuiHuan(const QString& YingPanID, const QString& GongSi,
                                                   const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                                   const QString& DanHao, const QString& HuiYuanID,
                                                   const QString& JiFen, const QString& JinE,
                                                   const QString& ShuoMing) {
  const jx::methods::JiFenXianJinDuiHuan<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                                    .DanHao = DanHao,
                                                    .HuiYuanID = HuiYuanID,
                                                    .JiFen = JiFen,
                                                    .JinE = JinE,
                                                    .ShuoMing = ShuoMing};
  return post(FJiFenXianJinDuiHuanCommand, a.kName, jx::methods::toList<QStringList>(a));
}
bool TServerMethods1Client::SW_JiFenBianDong(const QString& YingPanID, const QString& GongSi,
                                             const QString& CaoZuoYuanID, const QString& CaoZuoYuan,
                                             const QString& DanHao, const QString& LeiBie, const QString& HuiYuanID,
                                             const QString& JiFen, const QString& ShuoMing) {
  const jx::methods::JiFenBianDong<QString> a{.caller = {YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan},
                                              .DanHao = DanHao,
                                              .LeiBie = LeiBie,
                                              .HuiYuanID = HuiYuanID,
                                              .JiFen = JiFen,
                                              .ShuoMing = ShuoMing};
  return post(FJiFenBianDongCommand, a.kName, jx::methods::toList<QStringList>(a));
}
// Posts with a literal method name and a one-element list instead of an argument struct, but still
// gets a request id like every other posting method.
bool TServerMethods1Client::SW_ChuShi(const QString& CanShu) { return post(FChuShiCommand, "SW_ChuShi", {CanShu}); }
QString TServerMethods1Client::SW_BianHaoShengCheng(const QString& LeiBie, const QString& ShuJuBiao,
                                                    const QString& XuHao, const QString& BianHao,
                                                    const QString& Data1, const QString& Data2, const QString& Data3) {
  // Sent through call(), not post(): no request id, and lastRequestId()/lastRefusal() keep the
  // values of the last posting call.
  QString answer = asText(call(FBianHaoShengChengCommand, "SW_BianHaoShengCheng",
                               {LeiBie, ShuJuBiao, XuHao, BianHao, Data1, Data2, Data3}));
  // Only when a receiver is set; it gets exactly the text returned, an empty one included when the
  // answer was not a string.
  if (FanHuiCopy) FanHuiCopy(answer);
  return answer;
}
bool TServerMethods1Client::SW_KuCunPanDian(const QString& CangKu, const QString& BianHao, const QString& ShuLiang) {
  // Unlike the business methods it has no caller fields, yet it still posts with a request id.
  const jx::methods::KuCunPanDian<QString> a{.CangKu = CangKu, .BianHao = BianHao, .ShuLiang = ShuLiang};
  return post(FKuCunPanDianCommand, a.kName, jx::methods::toList<QStringList>(a));
}
// Through call(), so asking for a number is not a posting and carries no request id; a non-string
// answer gives an empty text.
QString TServerMethods1Client::JX_DocumentNumber(const QString& Proposal) {
  return asText(call(FDocumentNumberCommand, "JX_DocumentNumber", {Proposal}));
}

// Slots are filled only in send() and never reset, so the count only grows, from 0 up to the 23
// slots listed below.
int TServerMethods1Client::commandCount() const {
  int n = 0;
  for (const auto* c : {&FDSServerModuleCreateCommand, &FDSServerModuleDestroyCommand, &FEchoStringCommand,
                        &FReverseStringCommand, &FQueryAllArticlesCommand, &FGetArticleIDCommand,
                        &FModifyArticleCommand, &FAddArticleCommand, &FYuJingFenXiCommand, &FXianJinShouZhiCommand,
                        &FHuiYuanChongZhiCommand, &FHuiYuanTiXianCommand, &FShangPinTuiHuoJinECommand,
                        &FKuCunXiuGaiCommand, &FYuanGongJiaoBanCommand, &FYeWuZhuanZhangCommand,
                        &FJiFenDuiHuanCommand, &FJiFenXianJinDuiHuanCommand, &FJiFenBianDongCommand,
                        &FChuShiCommand, &FBianHaoShengChengCommand, &FKuCunPanDianCommand, &FDocumentNumberCommand})
    n += *c ? 1 : 0;
  return n;
}

}  // namespace jx::remote
