// A counter form's posting: the form's PostingAttempt and what the form shows about it. The
// attempt lives as long as the form (the form is the document), so a lost answer is settled
// by pressing the posting button again, never posted a second time:
// - posted: the form's own `posted` step runs (its receipt, closing);
// - refused by the posting's checks: "<failed>：<reason>", the inputs free again;
// - unknown (no answer, busy, a server failure): "<action>结果未知：…", the inputs the attempt
//   carried locked as they were sent, 关闭 refused (the frame close, Escape and the main
//   window's tab close too: kCloseRefusedProperty), the attempt resent on the context's clock;
//   pressing the posting button again resends it at once.
//
//   jx::kit::FormPosting posting_{ctx, this};       // a member of the form
//   void post() {
//     if (posting_.settleOpen()) return;            // the open attempt first
//     ...checks...
//     posting_.post({{"SW_XianJinShouZhi", callerArgs(ctx_) + args}}, {"现金支出失败", "现金支出"},
//                   [this](const jx::posting::Outcome&) { receipt(); done(QDialog::Accepted); });
//   }
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

#include "kit/posting_attempt.h"

class QWidget;

namespace jx::remote {
class TBatch;
}

namespace jx::kit {

class ClientContext;
struct LogEntry;

// What the form says about a posting: its failure text and the action that may have landed.
struct PostingTexts {
  QString failed;   // "现金支出失败": shown alone or before "：" and the server's reason
  QString action;   // "现金支出": "现金支出结果未知：…"
  QString changed;  // when not empty: shown alone for a guarded row gone or changed meanwhile
  // When set: the form's own text for a refusal, shown alone (empty: the failure text and the reason).
  std::function<QString(const jx::posting::Refusal&)> refused;
  PostingTexts() = default;
  PostingTexts(QString f, QString a, QString c = {}) : failed(std::move(f)), action(std::move(a)), changed(std::move(c)) {}
};

class FormPosting {
 public:
  using Posted = std::function<void(const jx::posting::Outcome&)>;

  // `ctx` must outlive the form; `form` owns this object (a member of it).
  FormPosting(ClientContext& ctx, QWidget* form);
  ~FormPosting();
  FormPosting(const FormPosting&) = delete;
  FormPosting& operator=(const FormPosting&) = delete;

  // The inputs an attempt carries: locked while its outcome is unknown.
  void carries(QList<QWidget*> inputs);

  // Sends `request` as a new attempt (no attempt may be open: settleOpen() first).
  void post(PostingRequest request, PostingTexts texts, Posted posted);
  // The same for a posting written as statements: `batch` with the operation-log row `log`
  // added, one transaction.
  void post(jx::remote::TBatch& batch, const LogEntry& log, PostingTexts texts, Posted posted);
  // The same for a posting the form sent itself through attempt() (a batch built after a read):
  // shows what became of it as post() does.
  void settle(const jx::posting::Outcome& out, PostingTexts texts, Posted posted);
  // When an attempt is open: sends it again now, as it was sent, and answers true (the form
  // does nothing else). False when none is open.
  bool settleOpen();
  bool open() const { return attempt_.open(); }
  // 关闭 and the window's close: false (with the reason shown) while an attempt is open.
  bool mayClose();

  PostingAttempt& attempt() { return attempt_; }

 private:
  void handle(const jx::posting::Outcome& out);
  void lock(bool locked);

  ClientContext& ctx_;
  QWidget* form_;
  PostingAttempt attempt_;
  QList<QPointer<QWidget>> carried_;
  QList<QPointer<QWidget>> locked_;  // the carried inputs locked now (those that were enabled)
  PostingTexts texts_;
  Posted posted_;
};

}  // namespace jx::kit
