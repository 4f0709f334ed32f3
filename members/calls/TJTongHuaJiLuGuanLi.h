// "通话记录管理": the calls the telephony plug-in recorded for the own company, page by page, with
// the date, day, number and kind queries, rows coloured by call type, handling with a note,
// deleting rows with their recordings, the member by phone, call back, SMS and playback
// (recording_player.h). A recording is reached only inside the recordings folder.
#pragma once

#include <QColor>

#include <functional>

#include "kit/colour_box.h"
#include "kit/lists/list_window.h"
#include "members/calls/recording_player.h"

class QAction;
class QLineEdit;
class QMediaPlayer;
class QPlainTextEdit;
class QPushButton;
class QSlider;

class TJTongHuaJiLuGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  explicit TJTongHuaJiLuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;        // 业务事项
  QPlainTextEdit* Memo1 = nullptr;   // 摘要
  QPlainTextEdit* Memo2 = nullptr;   // 处理说明
  QPushButton* SpeedButton3 = nullptr;  // 处理
  QPushButton* SpeedButton4 = nullptr;  // 播放
  QPushButton* SpeedButton5 = nullptr;  // 暂停
  QPushButton* SpeedButton6 = nullptr;  // 停止
  QAction* N7 = nullptr;                // popup "录音放音": 播放, while the row has a recording
  QSlider* TrackBar1 = nullptr;
  jx::members::RecordingPlayer* recordingPlayer = nullptr;  // 播放, 暂停, 停止 and TrackBar1
  QColor colours[3] = {{192, 220, 192}, {255, 255, 0}, {166, 202, 240}};  // 拨出, 拨入, 未接
  jx::kit::ColourBox* colourBoxes[3] = {};  // ColorBox1..3: pick the colour of their type's rows
  QString recordingsFolder;  // the only place recordings are played from or deleted in

  void setColour(int type, const QColor& c);  // as a colour box's choice: rows repainted now
  void SpeedButton3Click();  // 处理
  void deleteTicked();       // 删除
  void showMemberOfCall();   // 详细
  void callBack();           // 联系
  QMediaPlayer* player() const { return recordingPlayer->player(); }  // null until a recording was played

 private:
  void rowChanged(int row);
  QString playable() const;  // the selected row's recording inside the folder, or empty

  QString path_, number_;  // of the selected row
};
