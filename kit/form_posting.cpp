// See form_posting.h.
#include "kit/form_posting.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "kit/client_context.h"
#include "platform/remote/batch.h"
#include "kit/texts.h"
#include "platform/ui/services.h"

namespace jx::kit {
namespace {

// The form's frame close and Escape give up nothing while an attempt is open.
class CloseGuard : public QObject {
 public:
  // The guard is parented to the form, so the form deletes it; it keeps a reference to the
  // posting, which lives in the same form.
  CloseGuard(QWidget* form, FormPosting& posting) : QObject(form), posting_(posting) {}

  // Only Close events and Escape key presses are weighed; every other event passes on untouched.
  bool eventFilter(QObject*, QEvent* e) override {
    const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    if (e->type() != QEvent::Close && !escape) return false;
    // mayClose() shows the refusal itself when an attempt is open; then the event is ignored and
    // swallowed, so the form stays open.
    if (posting_.mayClose()) return false;
    e->ignore();
    return true;
  }

 private:
  FormPosting& posting_;
};

}  // namespace

// Outcomes settled later through the attempt, such as one resent on the context's clock, reach
// handle() just as the immediate outcomes of post() do.
FormPosting::FormPosting(ClientContext& ctx, QWidget* form) : ctx_(ctx), form_(form), attempt_(ctx, form) {
  form->installEventFilter(new CloseGuard(form, *this));
  attempt_.onSettled([this](const jx::posting::Outcome& out) { handle(out); });
}

FormPosting::~FormPosting() = default;

// Adds to any inputs given before; a widget given twice is kept twice, but lock() records it once.
void FormPosting::carries(QList<QWidget*> inputs) {
  for (QWidget* w : inputs) carried_.push_back(w);
}

// The texts and the posted step are stored before sending, because handle() and any later settled
// outcome read them.
void FormPosting::post(PostingRequest request, PostingTexts texts, Posted posted) {
  texts_ = std::move(texts);
  posted_ = std::move(posted);
  handle(attempt_.post(std::move(request)));
}

// The log row is added to the batch before its steps are taken, so it travels in the same
// transaction.
void FormPosting::post(jx::remote::TBatch& batch, const LogEntry& log, PostingTexts texts, Posted posted) {
  ctx_.addLog(batch, log);
  texts_ = std::move(texts);
  posted_ = std::move(posted);
  handle(attempt_.postBatch(batch.steps()));
}

void FormPosting::settle(const jx::posting::Outcome& out, PostingTexts texts, Posted posted) {
  texts_ = std::move(texts);
  posted_ = std::move(posted);
  handle(out);
}

// The resent outcome is shown with the texts and posted step of the post that opened the attempt.
bool FormPosting::settleOpen() {
  if (!attempt_.open()) return false;
  handle(attempt_.resend());
  return true;
}

bool FormPosting::mayClose() {
  if (!attempt_.open()) return true;
  jx::ui::warning(form_, kHello, closeRefusedText(texts_.action));
  return false;
}

void FormPosting::handle(const jx::posting::Outcome& out) {
  // The main window's tab close asks no question: it reads this.
  form_->setProperty(kCloseRefusedProperty, attempt_.open() ? closeRefusedText(texts_.action) : QString());
  // An unknown outcome leaves the texts in place for the resend and keeps the carried inputs
  // disabled.
  if (out.unknown()) {
    lock(true);
    return jx::ui::warning(form_, kHello, unknownOutcomeText(texts_.action));
  }
  // Every outcome but an unknown one enables again whatever an earlier unknown outcome disabled.
  lock(false);
  if (out.posted()) {
    if (posted_) posted_(out);
    return;
  }
  // For a refusal, the form's own text wins when it is non-empty, then the changed text for
  // Reason::Changed; otherwise the failure text, with the refusal reason only when it was refused.
  if (out.refused() && texts_.refused)
    if (const QString own = texts_.refused(out.refusal); !own.isEmpty()) return jx::ui::warning(form_, kHello, own);
  if (out.refused() && out.refusal.reason == jx::posting::Reason::Changed && !texts_.changed.isEmpty())
    return jx::ui::warning(form_, kHello, texts_.changed);
  std::optional<jx::posting::Refusal> why;
  if (out.refused()) why = out.refusal;
  jx::ui::warning(form_, kHello, failedBecause(texts_.failed, why));
}

// Locking disables only carried inputs that are still alive, enabled and not yet recorded, so a
// second unknown outcome records none twice and unlocking re-enables exactly those; deleted
// widgets are skipped.
void FormPosting::lock(bool locked) {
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

}  // namespace jx::kit
