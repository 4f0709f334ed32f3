// What the stand-in SMS plug-ins do without widgets: their settings file, the preset texts
// read from the server, and handing a message to the gateway or the outbox file.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace jx::sms {

// "DuanXin/DXPT.ini", section DXPT, relative to the current directory.
inline const QString kSettingsFile = QStringLiteral("DuanXin/DXPT.ini");
inline const QString kSettingsSection = QStringLiteral("DXPT");

struct SmsSettings {
  QString gatewayUrl;                                    // GatewayUrl; empty: outbox
  QString outboxFile = QStringLiteral("DuanXin/outbox.txt");  // OutboxFile
  QString signature;                                     // Signature, appended to texts
  int timeoutSeconds = 5;                                // TimeoutSeconds
};

SmsSettings loadSettings(const QString& path = kSettingsFile);
// Creates the file (and its folder) when missing; other sections and keys are kept.
bool saveSettings(const SmsSettings& settings, const QString& path = kSettingsFile);

struct Preset {
  QString id, pid, text;  // an id/pid tree; pid "0" is a top node
};

struct ServerAccess {
  QString ip, port, user, password;
  int timeoutSeconds = 3;
};

// Rows of DXPT_DuanXinYuSheNeiRong_SJB ordered by ID; nullopt with `error` set on failure.
std::optional<std::vector<Preset>> fetchPresets(const ServerAccess& server, QString* error);

// The numbers in `text` (separated by commas, semicolons or blanks); empty when any of
// them is not a phone number.
QStringList parseNumbers(const QString& text);

enum class Delivery { Gateway, Outbox, Failed };

struct SendResult {
  Delivery delivery = Delivery::Failed;
  QString error;  // for Failed
};

// Posts {"number","text"} as JSON to the gateway, or appends one JSON line
// {"time","number","text"} to the outbox file when no gateway is set.
SendResult sendMessage(const SmsSettings& settings, const QString& number, const QString& text);

}  // namespace jx::sms
