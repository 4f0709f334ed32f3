// See window_posting.h.
#include "kit/window_posting.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include <utility>

#include "kit/client_context.h"
#include "platform/remote/batch.h"
#include "kit/texts.h"
#include "platform/ui/services.h"

namespace jx::kit {
namespace {

constexpr int kWaitForDialogMs = 250;

// The window's frame close and Escape give up nothing while an attempt is open.
class CloseGuard : public QObject {
 public:
  CloseGuard(QWidget* form, WindowPosting& posting) : QObject(form), posting_(posting) {}

  bool eventFilter(QObject*, QEvent* e) override {
    const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    if (e->type() != QEvent::Close && !escape) return false;
    if (posting_.mayClose()) return false;
    e->ignore();
    return true;
  }

 private:
  WindowPosting& posting_;
};

// Every window's posting, for what the program says when it is made to end.
QList<WindowPosting*>& livePostings() {
  static QList<WindowPosting*> all;
  return all;
}

}  // namespace

WindowPosting::WindowPosting(ClientContext& ctx, QWidget* form) : ctx_(ctx), form_(form), attempt_(ctx, form) {
  livePostings().push_back(this);
  form->installEventFilter(new CloseGuard(form, *this));
  // A deferred resend settled the attempt: shown once no dialog stands in the way.
  attempt_.onSettled([this](const jx::posting::Outcome& out) {
    ++settles_;
    kept_ = out;
    deliver();
  });
}

WindowPosting::~WindowPosting() { livePostings().removeOne(this); }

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

void WindowPosting::settle(const jx::posting::Outcome& out, PostingTexts texts, Posted posted) {
  take(std::move(texts), std::move(posted));
  handle(out);
}

void WindowPosting::take(PostingTexts texts, Posted posted) {
  texts_ = std::move(texts);
  if (texts_.document.isEmpty() && name_) texts_.document = name_();
  if (texts_.landed.isEmpty()) {
    texts_.landed = texts_.document;
    if (!texts_.amount.trimmed().isEmpty()) texts_.landed += QStringLiteral("，金额") + texts_.amount.trimmed() + QStringLiteral("元");
    if (!texts_.points.trimmed().isEmpty()) texts_.landed += QStringLiteral("，积分") + texts_.points.trimmed();
  }
  posted_ = std::move(posted);
  content_.clear();
  toldUnknown_ = false;
}

bool WindowPosting::settleOpen() {
  if (!attempt_.open()) return false;
  handle(attempt_.resend());
  return true;
}

QString WindowPosting::closeRefusal() const {
  return attempt_.open() ? closeRefusedText(texts_.action, texts_.document) : QString();
}

QString WindowPosting::readBackBeforeExit() {
  if (!attempt_.open()) return {};
  const jx::posting::Outcome out = attempt_.readBackAtExit();
  form_->setProperty(kCloseRefusedProperty, closeRefusal());
  if (out.posted()) return landedText(texts_.action, texts_.landed);
  if (out.notPosted()) return texts_.action + QStringLiteral("未入账：") + texts_.document;
  return texts_.action + QStringLiteral("结果仍未知：") + texts_.document + QStringLiteral("，请联系管理员核对");
}

bool WindowPosting::mayClose() {
  if (!attempt_.open()) return true;
  say(closeRefusal());
  return false;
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
  form_->setProperty(kCloseRefusedProperty, closeRefusal());
  if (out.unknown()) {
    lock(true);
    toldUnknown_ = true;
    return say(unknownOutcomeText(texts_.action, texts_.document, button_));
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
         amount.trimmed() + QStringLiteral("元");
}

QString readBackOpenPostings() {
  QStringList said;
  for (WindowPosting* p : livePostings())
    if (const QString line = p->readBackBeforeExit(); !line.isEmpty()) said << line;
  return said.join(QLatin1Char('\n'));
}

QString openPostingRefusal() {
  for (QWidget* w : QApplication::allWidgets())
    if (const QString refused = w->property(kCloseRefusedProperty).toString(); !refused.isEmpty()) return refused;
  return {};
}

}  // namespace jx::kit
