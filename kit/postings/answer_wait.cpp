// See answer_wait.h.
#include "kit/postings/answer_wait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/remote/connection.h"
#include "platform/ui/window_setup.h"

namespace jx::kit {
namespace {

// Most answers come within this; a box only for them would flicker. Meanwhile keys and clicks
// wait in the queue, as they would while any call runs.
constexpr int kQuietMs = 400;
// Beyond the connection's own read timeout, for the worker to hand its answer over.
constexpr int kGraceMs = 5000;

// The box: modal, without a way to close it, its text counting the seconds.
class WaitBox final : public QDialog {
 public:
  explicit WaitBox(QWidget* over) : QDialog(over) {
    setWindowTitle(QStringLiteral("请稍候"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("waitText"));
    label_->setMinimumWidth(360);
    label_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // nothing to enlarge: no maximise either
    layout->addWidget(label_);
    jx::ui::centreWhenShown(this);
  }
  void say(const QString& text) { label_->setText(text); }
  void reject() override {}  // Escape: the answer decides, not the operator

 private:
  QLabel* label_;
};

QString waitText(const QString& what, int seconds) {
  return QStringLiteral("正在等待服务器应答：") + what + QStringLiteral("\n已等待 %1 秒").arg(seconds);
}

}  // namespace

struct AnswerWait::State {
  State(QWidget* o, QString w, int calls, int limit) : over(o), what(std::move(w)), left(calls), limitMs(limit) {}
  QWidget* over;
  QString what;
  int left;     // calls not answered yet
  int limitMs;  // the longest wait
  QObject owner;
  QEventLoop loop;
};

AnswerWait::AnswerWait(ClientContext& ctx, QWidget* over, QString what, int calls)
    : s_(std::make_unique<State>(over, std::move(what), calls, ctx.connection().readTimeoutSeconds() * 1000 + kGraceMs)) {}

AnswerWait::~AnswerWait() = default;

QObject* AnswerWait::owner() const { return &s_->owner; }

void AnswerWait::answered() {
  if (--s_->left <= 0) s_->loop.quit();
}

bool AnswerWait::wait() {
  if (s_->left <= 0) return true;
  QElapsedTimer since;
  since.start();
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &s_->loop, &QEventLoop::quit);
  limit.start(s_->limitMs);
  // First quietly, the operator's input held back; then the box, which blocks it instead.
  QTimer quiet;
  quiet.setSingleShot(true);
  QObject::connect(&quiet, &QTimer::timeout, &s_->loop, &QEventLoop::quit);
  quiet.start(kQuietMs);
  s_->loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (s_->left > 0 && limit.isActive()) {
    // Made with new: a child of `over`, it would go with it should that window go meanwhile.
    QPointer<WaitBox> box = new WaitBox(s_->over);
    auto tell = [&] {
      if (box) box->say(waitText(s_->what, static_cast<int>(since.elapsed() / 1000)));
    };
    tell();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, tell);
    tick.start(1000);
    box->show();
    s_->loop.exec();
    delete box.data();
  }
  return s_->left <= 0;
}

}  // namespace jx::kit
