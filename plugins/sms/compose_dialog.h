// The compose window of the SMS plug-in: number, text and the preset texts as a tree; a
// double click on a preset puts its text into the message.
#pragma once

#include <QDialog>

#include "plugins/sms/sms_core.h"

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QLabel;

namespace jx::sms {

class ComposeDialog : public QDialog {
 public:
  ComposeDialog(const QString& number, const std::vector<Preset>& presets,
                const QString& presetError, SmsSettings settings, QWidget* parent = nullptr);

  // The answer for the client: what happened to the last message, empty when none was sent.
  QString answer() const { return answer_; }

 private:
  void send();

  SmsSettings settings_;     // read once when the window opens
  QString answer_;           // see answer()
  QLineEdit* number_;        // owned by the dialog
  QPlainTextEdit* text_;     // owned by the dialog
  QTreeWidget* presets_;     // owned by the dialog
  QLabel* status_;           // owned by the dialog
};

}  // namespace jx::sms
