// See window_posting.h.
#include "kit/postings/window_posting.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include <utility>

#include "kit/client_context.h"
#include "kit/close_holds.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "platform/remote/batch.h"
#include "platform/ui/services.h"

namespace jx::kit {
namespace {

constexpr int kWaitForDialogMs = 250;

// Every window's posting, for what the program says when it is made to end.
QList<WindowPosting*>& livePostings() {
  static QList<WindowPosting*> all;
  return all;
}

}  // namespace

WindowPosting::WindowPosting(ClientContext& ctx, QWidget* form)
    : ctx_(ctx), form_(form), attempt_(ctx, form), holder_(new QObject(form)) {
  livePostings().push_back(this);
  holdOpen(form, holder_, {.refusal = [this] { return closeRefusal(); }, .tell = [this](const QString& text) { say(text); }});
  // A deferred resend settled the attempt: shown once no dialog stands in the way.
  attempt_.onSettled([this](const jx::posting::Outcome& out) {
    ++settles_;
    kept_ = out;
    deliver();
  });
}

WindowPosting::~WindowPosting() {
  livePostings().removeOne(this);
  delete holder_;  // the window's hold goes with this object, not later with the window
}

void WindowPosting::carries(QList<QWidget*> inputs) {
  for (QWidget* w : inputs) carried_.push_back(w);
}

void WindowPosting::beginPress() { press_ = Press{attempt_.open(), settles_}; }

bool WindowPosting::overtaken() {
  // An outcome kept until a dialog closes is the open attempt's, whether a press began or not.
  const bool settled = (kept_ && !attempt_.open()) || (press_ && press_->open && (!attempt_.open() || settles_ != press_->settles));
  if (!settled) return false;
  press_.reset();
  deliver();
  return true;
}

void WindowPosting::post(PostingStep request, PostingTexts texts, Posted posted, QStringList content) {
  if (overtaken()) return;
  press_.reset();
  if (attempt_.open()) {
    if (content == content_) {
      handle(attempt_.resend());
      return;
    }
    // Changed since it was sent: whether the first landed is read, and only a posting that
    // did not land makes way for the new one.
    const jx::posting::Outcome read = attempt_.readBack();
    if (!read.notPosted()) {
      handle(read);
      return;
    }
  }
  take(std::move(texts), std::move(posted));
  content_ = std::move(content);
  handle(attempt_.post(std::move(request)));
}

void WindowPosting::post(jx::remote::TBatch& batch, const LogEntry& log, PostingTexts texts, Posted posted) {
  if (overtaken()) return;
  press_.reset();
  ctx_.addLog(batch, log);
  take(std::move(texts), std::move(posted));
  handle(attempt_.postBatch(batch.steps()));
}

void WindowPosting::take(PostingTexts texts, Posted posted) {
  texts_ = std::move(texts);
  if (texts_.document.isEmpty() && name_) texts_.document = name_();
  if (texts_.landed.isEmpty()) {
    texts_.landed = texts_.document;
    if (!texts_.amount.trimmed().isEmpty()) texts_.landed += QStringLiteral("，金额") + bookedAmount(texts_.amount) + QStringLiteral("元");
    if (!texts_.points.trimmed().isEmpty()) texts_.landed += QStringLiteral("，积分") + texts_.points.trimmed();
  }
  attempt_.describe(what());
  posted_ = std::move(posted);
  content_.clear();
  toldUnknown_ = false;
  const JXFields& signedIn = ctx_.fields();
  company_ = signedIn.GongSiID.trimmed();
  operatorId_ = signedIn.CaoZuoYuanID.trimmed();
  operatorName_ = signedIn.CaoZuoYuan;
}

bool WindowPosting::settleOpen() {
  if (!attempt_.open()) return false;
  handle(attempt_.resend());
  return true;
}

QString WindowPosting::closeRefusal() const {
  return attempt_.open() ? closeRefusedText(texts_.action, texts_.document) : QString();
}

std::optional<OpenPosting> WindowPosting::openPosting() const {
  if (!attempt_.open()) return std::nullopt;
  return OpenPosting{company_, operatorId_, operatorName_, what()};
}

QString WindowPosting::what() const {
  if (texts_.document.isEmpty()) return texts_.action;
  return texts_.action + QStringLiteral("（") + texts_.document + QStringLiteral("）");
}

QString WindowPosting::landedLine(const jx::posting::Outcome& read) const {
  if (read.posted()) return landedText(texts_.action, texts_.landed);
  if (read.notPosted()) return texts_.action + QStringLiteral("未入账：") + texts_.document;
  return texts_.action + QStringLiteral("结果仍未知：") + texts_.document + QStringLiteral("，请联系管理员核对");
}

void WindowPosting::say(const QString& text, bool notice) {
  ++showing_;
  if (notice) jx::ui::information(boxParent(), kHello, text);
  else jx::ui::warning(boxParent(), kHello, text);
  --showing_;
  deliver();  // an outcome that became known meanwhile
}

void WindowPosting::showIn(QDialog* view) {
  view_ = view;
  if (!view) deliver();
}

QWidget* WindowPosting::boxParent() const { return view_ ? static_cast<QWidget*>(view_.data()) : form_; }

void WindowPosting::deliver() {
  if (!kept_) return;
  // The posting's own box ("unknown", a refused close) goes: the outcome replaces it once its
  // call has returned.
  if (showing_ > 0) {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::Ok);
    return;
  }
  // The dialog showing the attempt closes first; the caller's showIn(nullptr) brings it here.
  if (view_ && kept_->posted()) {
    view_->accept();
    return;
  }
  // Any other dialog (a question, a picker, the login after a sign-out) is waited for.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != form_->window() && modal != view_) {
    if (waiting_) return;
    waiting_ = true;
    ctx_.later(kWaitForDialogMs, form_, [this] {
      waiting_ = false;
      deliver();
    });
    return;
  }
  const jx::posting::Outcome out = *kept_;
  kept_.reset();
  handle(out);
}

void WindowPosting::handle(const jx::posting::Outcome& out) {
  // A posting landed while its dialog is up: the dialog closes before anything is said.
  if (out.posted() && view_) {
    kept_ = out;
    return deliver();
  }
  if (out.unknown()) {
    lock(true);
    toldUnknown_ = true;
    const QString button = texts_.button.isEmpty() ? button_ : texts_.button;
    return say(unknownOutcomeText(texts_.action, texts_.document, button, out.busy));
  }
  lock(false);
  const bool told = std::exchange(toldUnknown_, false);
  content_.clear();
  if (out.posted()) {
    if (told && !texts_.landed.isEmpty()) {
      ++showing_;  // the step runs after this box, not from inside it
      jx::ui::information(boxParent(), kHello, landedText(texts_.action, texts_.landed));
      --showing_;
    }
    const SlipOperator bookedBy(operatorName_);  // the slip names who it was booked under
    if (posted_) posted_(out);
    return;
  }
  if (out.notPosted()) return;  // read back: it never landed, and never will
  if (out.refused() && texts_.refused)
    if (const QString own = texts_.refused(out.refusal); !own.isEmpty() || texts_.refusedOnly) {
      if (!own.isEmpty()) say(own);
      return;
    }
  if (out.refused() && out.refusal.reason == jx::posting::Reason::Changed && !texts_.changed.isEmpty())
    return say(texts_.changed);
  std::optional<jx::posting::Refusal> why;
  if (out.refused()) why = out.refusal;
  say(failedBecause(texts_.failed, why));
}

void WindowPosting::lock(bool locked) {
  if (locked) {
    for (const QPointer<QWidget>& w : carried_)
      if (w && w->isEnabled() && !locked_.contains(w)) {
        w->setEnabled(false);
        locked_.push_back(w);
      }
    return;
  }
  for (const QPointer<QWidget>& w : locked_)
    if (w) w->setEnabled(true);
  locked_.clear();
}

QString documentLanded(const QString& number, const QString& quantity, const QString& amount) {
  return QStringLiteral("单号") + number.trimmed() + QStringLiteral("，合计数量") + quantity.trimmed() + QStringLiteral("，合计金额") +
         bookedAmount(amount) + QStringLiteral("元");
}

QList<OpenPosting> openPostings() {
  QList<OpenPosting> open;
  for (const WindowPosting* p : livePostings())
    if (auto o = p->openPosting()) open << *o;
  return open;
}

QString signInRefusal(const QList<OpenPosting>& open, const QString& company, const QString& operatorId) {
  QStringList others;
  QString whose;
  for (const OpenPosting& o : open) {
    if (o.company == company.trimmed() && o.operatorId == operatorId.trimmed()) continue;
    others << o.what;
    whose = o.operatorName;
  }
  if (others.isEmpty()) return {};
  return QStringLiteral("操作员") + whose + QStringLiteral("的单据结果未知：") + others.join(QStringLiteral("、")) +
         QStringLiteral("。请由") + whose + QStringLiteral("登陆，确认结果后再更换操作员");
}

QString readBackOpenPostings(QWidget* over) {
  std::vector<WindowPosting*> reading;
  std::vector<PostingAttempt*> attempts;
  for (WindowPosting* p : livePostings())
    if (p->attempt_.open()) {
      reading.push_back(p);
      attempts.push_back(&p->attempt_);
    }
  if (reading.empty()) return {};
  const std::vector<jx::posting::Outcome> read = PostingAttempt::readBackTogether(attempts, over);
  QStringList said;
  for (std::size_t i = 0; i < reading.size(); ++i) said << reading[i]->landedLine(read[i]);
  return said.join(QLatin1Char('\n'));
}

}  // namespace jx::kit
