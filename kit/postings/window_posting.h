// The one posting policy of a window: its PostingAttempt and what the window shows about it.
// The attempt lives as long as the window (the window holds the document), so a lost answer
// is settled by pressing the posting button again, never posted a second time:
// - posted: the window's own `posted` step runs (its slip of what was booked, clearing); when
//   the operator had been told the outcome was unknown, "<action>已入账：<landed>" comes first;
// - refused by the posting's checks: "<failed>：<reason>" (or the window's own text), the inputs
//   free again;
// - unknown (no answer, busy, a server failure): "<action>结果未知：…<document>…", the inputs
//   the attempt carried locked as they were sent, the window held open naming the document
//   (kit/close_holds.h: its close command, its frame, Escape, the main window's tab, sign-out and
//   every way the program ends), the attempt resent on the context's clock; pressing the
//   posting button again resends it at once, or reads it back when what the operator confirms
//   now differs from what was sent. The sign-in at the idle lock takes only the operator the
//   open postings were sent under (openPostings()).
// An outcome that becomes known while a dialog is up is never shown inside it: the "unknown"
// box and a dialog showing the attempt (showIn(): the checkout) are closed first, any other
// dialog is waited for. A slip the `posted` step prints names the operator the posting was
// sent under (print_staging.h, SlipOperator), whoever is signed in by then.
//
//   jx::kit::WindowPosting posting_{ctx, this};       // a member of the window
//   void post() {
//     if (posting_.settleOpen()) return;            // the open attempt first
//     ...checks...
//     posting_.post(postingStep(XianJinShouZhi{.caller = callerArgs(ctx_), .DanHao = number, ...}),
//                   {.failed = "现金支出失败", .action = "现金支出", .document = "单号" + number},
//                   [this, slip](const jx::posting::Outcome&) { print(slip); clear(); });
//   }
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "kit/postings/posting_attempt.h"

class QDialog;
class QWidget;

namespace jx::remote {
class TBatch;
}

namespace jx::kit {

class ClientContext;
struct LogEntry;

// What the window says about a posting.
struct PostingTexts {
  QString failed = {};  // "现金支出失败": shown alone or before "：" and the server's reason
  QString action = {};  // "现金支出": "现金支出结果未知：…"
  QString changed = {};  // when not empty: shown alone for a guarded row gone or changed meanwhile
  QString document = {};  // names the document in the unknown and close texts ("单号RK…")
  QString landed = {};  // what the posting books (number, amount, kind): said when found landed
  // Added to the landed text after the document ("单号…，金额…元，积分…") where `landed` is empty;
  // the amount as it is booked (bookedAmount()), whatever was typed.
  QString amount = {};
  QString points = {};
  // The caption of the button that settles this posting, named in the unknown text, where it is
  // not the window's posting button (pressedBy()).
  QString button = {};
  // When set: the window's own text for a refusal, shown alone (empty: the failure text and
  // the reason; with `refusedOnly`, empty shows nothing).
  std::function<QString(const jx::posting::Refusal&)> refused = {};
  bool refusedOnly = false;
};

// A posting whose outcome is unknown, and who it was sent under.
struct OpenPosting {
  QString company, operatorId, operatorName;
  QString what;  // the action and the document: "商品消费（单号XF…）"
};

class WindowPosting {
 public:
  using Posted = std::function<void(const jx::posting::Outcome&)>;

  // `ctx` must outlive the window; `form` owns this object (a member of it).
  WindowPosting(ClientContext& ctx, QWidget* form);
  ~WindowPosting();
  WindowPosting(const WindowPosting&) = delete;
  WindowPosting& operator=(const WindowPosting&) = delete;

  // The inputs an attempt carries: locked while its outcome is unknown.
  void carries(QList<QWidget*> inputs);
  // The caption of the button that settles an open attempt, named in the unknown text.
  void pressedBy(const QString& caption) { button_ = caption; }
  // Names the document when a posting's texts do not ("单号" and the number shown).
  void namedBy(std::function<QString()> name) { name_ = std::move(name); }

  // Sends `request` as a new attempt. While one is open it is settled first: `content` (what
  // the operator confirmed, without times) equal to the open attempt's resends it; other
  // content reads it back: landed says what was booked and runs that attempt's `posted`
  // step (the new content is not posted); not landed posts `request`.
  void post(PostingStep request, PostingTexts texts, Posted posted, QStringList content = {});
  // The same for a posting written as statements: `batch` with the operation-log row `log`
  // added, one transaction.
  void post(jx::remote::TBatch& batch, const LogEntry& log, PostingTexts texts, Posted posted);
  // When an attempt is open: sends it again now, as it was sent, and answers true (the window
  // does nothing else). False when none is open.
  bool settleOpen();
  bool open() const { return attempt_.open(); }
  // One press of the posting button that asks something (a question, a password) before it
  // sends. A deferred resend may settle the open attempt while the operator answers: the press
  // then sends nothing, and the settlement is shown instead (a payment posted twice otherwise).
  // The window calls beginPress() first and asks overtaken() after every modal step (true: the
  // settlement is being shown, the press ends); post() asks it too.
  void beginPress();
  bool overtaken();
  // What the open attempt carries (post()'s `content`).
  const QStringList& content() const { return content_; }
  // The text that refuses closing now, naming the document; empty when no attempt is open. The
  // window is held open by it (close_holds.h): its ways out ask jx::kit::mayClose(window).
  QString closeRefusal() const;
  // The open attempt and who it was sent under; nullopt when none is open.
  std::optional<OpenPosting> openPosting() const;

  // `view` shows the open attempt (the checkout dialog): an outcome that becomes known while it
  // is up closes it (Posted: accepted) and is handled once the caller calls showIn(nullptr).
  void showIn(QDialog* view);
  QWidget* boxParent() const;  // where the posting's boxes stand: the view, else the window

 private:
  friend QString readBackOpenPostings(QWidget* over);
  void take(PostingTexts texts, Posted posted);  // a new attempt's texts and step
  // One of the posting's own boxes: an outcome known while it is up replaces it.
  void say(const QString& text, bool notice = false);
  void handle(const jx::posting::Outcome& out);
  void deliver();  // the outcome kept while a box or dialog was up, once none is
  void lock(bool locked);
  QString landedLine(const jx::posting::Outcome& read) const;  // what a forced exit says of it
  QString what() const;  // the action and the document: "商品消费（单号XF…）"

  ClientContext& ctx_;
  QWidget* form_;
  PostingAttempt attempt_;
  QObject* holder_;  // holds the window open while an attempt is open (close_holds.h)
  QList<QPointer<QWidget>> carried_;
  QList<QPointer<QWidget>> locked_;  // the carried inputs locked now (those that were enabled)
  QString button_;
  std::function<QString()> name_;
  PostingTexts texts_;
  Posted posted_;
  // Who the attempt was sent under: the company, the operator's id and name.
  QString company_, operatorId_, operatorName_;
  QStringList content_;   // what the open attempt carries, as the window compares it
  bool toldUnknown_ = false;  // the operator was told this attempt's outcome is unknown
  int showing_ = 0;           // the posting's own boxes up now
  bool waiting_ = false;      // a deferred delivery is scheduled
  QPointer<QDialog> view_;
  std::optional<jx::posting::Outcome> kept_;  // known, not yet shown
  int settles_ = 0;  // attempts settled by a deferred resend so far
  struct Press {
    bool open;    // an attempt was open when the press began
    int settles;  // settles_ then
  };
  std::optional<Press> press_;
};

// What a document with lines books, for PostingTexts::landed: "单号…，合计数量…，合计金额…元".
QString documentLanded(const QString& number, const QString& quantity, const QString& amount);

// Every window's open posting, in the order the windows were made.
QList<OpenPosting> openPostings();
// Why a sign-in as `operatorId` of `company` is refused while `open` postings wait for their
// outcome under another operator; empty when it may sign in (none is open, or all are its own).
QString signInRefusal(const QList<OpenPosting>& open, const QString& company, const QString& operatorId);
// The program ends whatever the outcomes (the sign-in's forced exit): every open posting is read
// back at once, never sent, with a box over `over` while the reads wait, and what became of each
// is said, one line each; empty when nothing is open.
QString readBackOpenPostings(QWidget* over);

}  // namespace jx::kit
