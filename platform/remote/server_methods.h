// The proxy of the server class TServerMethods1: one method per server method, every argument
// a string. Each method has a command of its own, created and prepared on its first call and
// reused afterwards. The proxy holds the connection object, not a socket, so it stays usable
// after the connection is closed and opened again.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/posting_outcome.h"

namespace jx::remote {

class TSQLConnection;

// A prepared server-method command: "TServerMethods1.<name>" and the path it posts to.
class TDSServerCommand {
 public:
  explicit TDSServerCommand(TSQLConnection& connection) : connection_(connection) {}
  QString CommandType;  // "DataSnap.ServerMethod"
  QString Text;         // "TServerMethods1.SW_HuiYuanChongZhi"
  void Prepare();
  bool Prepared() const { return !path_.empty(); }
  // Sends the parameters in declaration order; answers the result value. Throws RemoteError.
  // With a request id (a method that posts) the call is one posting attempt: the id goes with
  // it and the call is sent once more after a lost answer (TSQLConnection::postOnce).
  nlohmann::json ExecuteUpdate(const QStringList& parameters, const QString& requestId = {});
  int executions() const { return executions_; }
  // The reason the server gave with its last false answer (none with true, or from an older server).
  const std::optional<jx::posting::Refusal>& lastRefusal() const { return lastRefusal_; }

 private:
  TSQLConnection& connection_;
  std::optional<jx::posting::Refusal> lastRefusal_;
  std::string path_;
  int executions_ = 0;
};

class TServerMethods1Client {
 public:
  explicit TServerMethods1Client(TSQLConnection& ADBXConnection, bool AInstanceOwner = true);
  ~TServerMethods1Client();
  TServerMethods1Client(const TServerMethods1Client&) = delete;
  TServerMethods1Client& operator=(const TServerMethods1Client&) = delete;

  // The server class's sample methods.
  void DSServerModuleCreate(const QString& Sender);
  void DSServerModuleDestroy(const QString& Sender);
  QString EchoString(const QString& Value);
  QString ReverseString(const QString& Value);
  nlohmann::json QueryAllArticles();
  int GetArticleID();
  bool ModifyArticle(const QString& jaArticle);
  bool AddArticle(const QString& Name, const QString& MeMa, const QString& vkemu1, const QString& vkemu2,
                  const QString& vkemu3);

  // Business methods: the machine id, the company and the operator come first.
  bool SW_YuJingFenXi(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                      const QString& CaoZuoYuan, const QString& CangKu);
  bool SW_XianJinShouZhi(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                         const QString& CaoZuoYuan, const QString& DanHao, const QString& LeiBie,
                         const QString& MingCheng, const QString& ShuoMing, const QString& JinE);
  bool SW_HuiYuanChongZhi(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                          const QString& CaoZuoYuan, const QString& DanHao, const QString& HuiYuanID,
                          const QString& FangShi, const QString& ChongZhiJinE, const QString& ZengSongJine,
                          const QString& ChongZhiHeJi, const QString& JiFen, const QString& ShuoMing);
  bool SW_HuiYuanTiXian(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                        const QString& CaoZuoYuan, const QString& DanHao, const QString& HuiYuanID,
                        const QString& JinE, const QString& ShuoMing);
  bool SW_ShangPinTuiHuoJinE(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                             const QString& CaoZuoYuan, const QString& DanHao, const QString& HuiYuanID,
                             const QString& JiFen, const QString& ShuLiang, const QString& HeJiJinE,
                             const QString& ZhiFuJinE, const QString& ShuoMing);
  bool SW_KuCunXiuGai(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                      const QString& CaoZuoYuan, const QString& LeiXing, const QString& CangKu,
                      const QString& DanHao, const QString& BianHao, const QString& ShuLiang,
                      const QString& DanJia, const QString& HeJi, const QString& ShuoMing);
  bool SW_YuanGongJiaoBan(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                          const QString& CaoZuoYuan, const QString& BianHao, const QString& JinE,
                          const QString& JieBanID, const QString& ShuoMing);
  bool SW_YeWuZhuanZhang(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                         const QString& CaoZuoYuan, const QString& DanHao, const QString& LeiBie,
                         const QString& DiaohuID, const QString& DiaoRuID, const QString& JinE,
                         const QString& ShuoMing);
  bool SW_JiFenDuiHuan(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                       const QString& CaoZuoYuan, const QString& DanHao, const QString& HuiYuanID,
                       const QString& JiFen, const QString& ShuLiang, const QString& ShuoMing);
  bool SW_JiFenXianJinDuiHuan(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                              const QString& CaoZuoYuan, const QString& DanHao, const QString& HuiYuanID,
                              const QString& JiFen, const QString& JinE, const QString& ShuoMing);
  bool SW_JiFenBianDong(const QString& YingPanID, const QString& GongSi, const QString& CaoZuoYuanID,
                        const QString& CaoZuoYuan, const QString& DanHao, const QString& LeiBie,
                        const QString& HuiYuanID, const QString& JiFen, const QString& ShuoMing);

  bool SW_ChuShi(const QString& CanShu);
  // The answer is also handed to `FanHuiCopy` (the main window's `FanHui`).
  QString SW_BianHaoShengCheng(const QString& LeiBie, const QString& ShuJuBiao, const QString& XuHao,
                               const QString& BianHao, const QString& Data1, const QString& Data2,
                               const QString& Data3);
  bool SW_KuCunPanDian(const QString& CangKu, const QString& BianHao, const QString& ShuLiang);

  // Our own: the number a new document takes, `Proposal` (prefix + "yyyymmddhhnnss") or the
  // next free second (docs/server-methods.md, "Document numbers").
  QString JX_DocumentNumber(const QString& Proposal);

  // How many commands this proxy has created so far (each method creates one, once).
  int commandCount() const;

  // Receives every answer of SW_BianHaoShengCheng; the data module points it at the main
  // window's `FanHui` (this layer does not know the window). May stay empty.
  std::function<void(const QString&)> FanHuiCopy;

  // Request ids of the methods that post (the business methods, SW_ChuShi, SW_KuCunPanDian):
  // each call is a new attempt with a new id. A window that posts resends through its posting
  // attempt (kit/postings/posting_attempt.h), never through this proxy.
  const QString& lastRequestId() const { return lastRequestId_; }
  // The reason of the last posting call's false answer, when the server gave one.
  const std::optional<jx::posting::Refusal>& lastRefusal() const { return lastRefusal_; }

 private:
  nlohmann::json call(std::unique_ptr<TDSServerCommand>& command, const char* method, const QStringList& args);
  bool callBool(std::unique_ptr<TDSServerCommand>& command, const char* method, const QStringList& args);
  // callBool() for a method that posts: one attempt with its request id.
  bool post(std::unique_ptr<TDSServerCommand>& command, const char* method, const QStringList& args);
  nlohmann::json send(std::unique_ptr<TDSServerCommand>& command, const char* method, const QStringList& args,
                      const QString& requestId);

  TSQLConnection& connection_;
  bool instanceOwner_;
  QString lastRequestId_;  // of the last posting call
  std::optional<jx::posting::Refusal> lastRefusal_;  // of the last posting call
  std::unique_ptr<TDSServerCommand> FDSServerModuleCreateCommand, FDSServerModuleDestroyCommand,
      FEchoStringCommand, FReverseStringCommand, FQueryAllArticlesCommand, FGetArticleIDCommand,
      FModifyArticleCommand, FAddArticleCommand, FYuJingFenXiCommand, FXianJinShouZhiCommand,
      FHuiYuanChongZhiCommand, FHuiYuanTiXianCommand, FShangPinTuiHuoJinECommand, FKuCunXiuGaiCommand,
      FYuanGongJiaoBanCommand, FYeWuZhuanZhangCommand, FJiFenDuiHuanCommand, FJiFenXianJinDuiHuanCommand,
      FJiFenBianDongCommand, FChuShiCommand, FBianHaoShengChengCommand, FKuCunPanDianCommand, FDocumentNumberCommand;
};

}  // namespace jx::remote
