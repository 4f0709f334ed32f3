// The player of a call's recording under the call list: "播放", "暂停", "停止" and the position
// bar, shown only while the selected call has a recording. The media player is made at the first
// play, and only where this machine can play (platform/media), so the window works without sound.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QMediaPlayer;
class QPushButton;
class QSlider;

namespace jx::members {

class RecordingPlayer : public QWidget {
  Q_OBJECT

 public:
  // `recording()` is the selected call's recording inside the recordings folder, or empty.
  explicit RecordingPlayer(std::function<QString()> recording, QWidget* parent = nullptr);

  QPushButton* playButton = nullptr;   // 播放
  QPushButton* pauseButton = nullptr;  // 暂停
  QPushButton* stopButton = nullptr;   // 停止
  QSlider* track = nullptr;            // the position, in seconds

  void setRecorded(bool recorded);  // the buttons and bar shown while the call has a recording
  void play();
  void pause();
  void stop();  // back to the start
  // `file` is about to be deleted: the player lets go of it first.
  void release(const QString& file);
  QMediaPlayer* player() const { return player_; }  // null until a recording was played

 private:
  bool makePlayer(const QString& file);  // false (the operator told) where it cannot play here

  std::function<QString()> recording_;
  QMediaPlayer* player_ = nullptr;
  bool failureTold_ = false;  // this play's failure has had its box
};

}  // namespace jx::members
