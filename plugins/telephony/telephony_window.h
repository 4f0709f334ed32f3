// The telephony stand-in's small window: it "dials" each number the client writes to HaoMa
// (records it in a list and empties the key) and reports a typed number as an incoming
// call through LaiDian.
#pragma once

#include <QWidget>

#include "platform/plugin/telephony_channel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace jx::telephony {

class TelephonyWindow : public QWidget {
 public:
  explicit TelephonyWindow(QWidget* parent = nullptr);

  void pollDialRequest();
  void reportIncoming();

 private:
  jx::plugin::TelephonyChannel channel_;  // JX_xtpz.ini in the current directory
  QListWidget* dialled_;                  // owned by the window
  QLineEdit* incoming_;                   // owned by the window
  QLabel* status_;                        // owned by the window
  QTimer* poll_;                          // owned by the window
};

}  // namespace jx::telephony
