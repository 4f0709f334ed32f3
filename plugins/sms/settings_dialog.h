// The SMS settings plug-in's window: edits DuanXin/DXPT.ini.
#pragma once

#include <QDialog>

#include "plugins/sms/sms_core.h"

class QLineEdit;
class QSpinBox;

namespace jx::sms {

class SettingsDialog : public QDialog {
 public:
  explicit SettingsDialog(QString path, QWidget* parent = nullptr);

  QString answer() const { return answer_; }

 private:
  void save();

  QString path_;       // the settings file
  QString answer_;     // "配置成功" after a save, empty otherwise
  QLineEdit* gateway_; // owned by the dialog
  QLineEdit* outbox_;  // owned by the dialog
  QLineEdit* signature_;
  QSpinBox* timeout_;
};

}  // namespace jx::sms
