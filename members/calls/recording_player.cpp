// The call recording player; see recording_player.h.
#include "members/calls/recording_player.h"

#include <QAudioOutput>
#include <QDebug>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include "kit/texts.h"
#include "platform/media/playback.h"
#include "platform/ui/services.h"

namespace jx::members {

using jx::kit::kHello;

// Builds the buttons and bar hidden, with pause and stop disabled until a play enables them. All
// four widgets must exist before setRecorded, which touches each one.
RecordingPlayer::RecordingPlayer(std::function<QString()> recording, QWidget* parent)
    : QWidget(parent), recording_(std::move(recording)) {
  // Widgets
  playButton = new QPushButton(QStringLiteral("播放"), this);
  pauseButton = new QPushButton(QStringLiteral("暂停"), this);
  stopButton = new QPushButton(QStringLiteral("停止"), this);
  track = new QSlider(Qt::Horizontal, this);
  setRecorded(false);
  pauseButton->setEnabled(false);
  stopButton->setEnabled(false);

  // Connections
  connect(playButton, &QPushButton::clicked, this, &RecordingPlayer::play);
  connect(pauseButton, &QPushButton::clicked, this, &RecordingPlayer::pause);
  connect(stopButton, &QPushButton::clicked, this, &RecordingPlayer::stop);

  // Layout
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : {static_cast<QWidget*>(playButton), static_cast<QWidget*>(pauseButton),
                     static_cast<QWidget*>(stopButton)})
    row->addWidget(w);
  // The bar takes the row's spare width; the buttons keep their natural size.
  row->addWidget(track, 1);
}

// Only visibility changes here. The enabled state of pause and stop stays as the last play or stop
// left it.
void RecordingPlayer::setRecorded(bool recorded) {
  for (QWidget* w : {static_cast<QWidget*>(playButton), static_cast<QWidget*>(pauseButton),
                     static_cast<QWidget*>(stopButton), static_cast<QWidget*>(track)})
    w->setVisible(recorded);
}

bool RecordingPlayer::makePlayer(const QString& file) {
  // Checked at every play, before an existing player is reused, so each file is judged on its own
  // format.
  if (const QString problem = jx::media::playbackProblem(file); !problem.isEmpty()) {
    qWarning().noquote() << "jx: call recording" << file << "cannot be played here:" << problem;
    // An empty list of missing elements means the machine can play sound but not this format;
    // otherwise a component is missing.
    jx::ui::warning(this, kHello,
                    jx::media::missingPlayerElements().isEmpty() ? QStringLiteral("本机不能播放这种格式的录音")
                                                                 : QStringLiteral("本机没有安装放音组件，不能播放录音"));
    return false;
  }
  if (player_) return true;
  // Made once and kept. The audio output is owned by the player, and the player is owned by this
  // widget.
  player_ = new QMediaPlayer(this);
  player_->setAudioOutput(new QAudioOutput(player_));
  // Positions arrive in milliseconds while the bar counts seconds, so 95400 ms sets 95.
  connect(player_, &QMediaPlayer::durationChanged, track, [this](qint64 d) { track->setMaximum(int(d / 1000)); });
  connect(player_, &QMediaPlayer::positionChanged, track, [this](qint64 p) { track->setValue(int(p / 1000)); });
  // The backend's own text is English and technical: the log gets it, the operator ours.
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& detail) {
    qWarning().noquote() << "jx: call recording" << player_->source().toLocalFile() << "failed to play:" << detail;
    pauseButton->setEnabled(false);
    stopButton->setEnabled(false);
    // The backend may report one failure more than once: the operator hears of it once a play.
    if (failureTold_) return;
    failureTold_ = true;
    jx::ui::warning(this, kHello, QStringLiteral("录音播放失败"));
  });
  return true;
}

void RecordingPlayer::play() {
  const QString file = recording_();
  if (file.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前没有录音文件"));
    return;
  }
  if (!makePlayer(file)) return;
  // Reset before the source is set, so the first failure of this play gets its box.
  failureTold_ = false;
  // Loaded afresh at every press: the same source set again is no change to the player, which
  // would stay in the last play's error and report nothing.
  player_->setSource({});
  player_->setSource(QUrl::fromLocalFile(file));
  player_->play();
  pauseButton->setEnabled(true);
  stopButton->setEnabled(true);
}

void RecordingPlayer::pause() {
  // Does nothing before the first play or when the selection has no recording.
  if (player_ && !recording_().isEmpty()) player_->pause();
}

void RecordingPlayer::stop() {
  // Without a recording the buttons keep their state. With one, they are disabled even if no
  // player was ever made.
  if (recording_().isEmpty()) return;
  if (player_) player_->stop();
  pauseButton->setEnabled(false);
  stopButton->setEnabled(false);
}

void RecordingPlayer::release(const QString& file) {
  // Clears the source only when the player holds exactly this file's URL, so a different loaded
  // recording is left alone.
  if (player_ && player_->source() == QUrl::fromLocalFile(file)) player_->setSource({});
}

}  // namespace jx::members
