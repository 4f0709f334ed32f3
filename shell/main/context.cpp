// The main window as the client context: each call maps onto the fields and operations the
// windows have always used, so the kit and a window see one interface and tests a fake.
#include <QTimer>

#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/main/TTData.h"
#include "shell/main/operation_log.h"

jx::remote::TSQLConnection& TJX::connection() { return TData->SQLConnection1; }

bool TJX::windowGranted(const QString& window) {
  MuCanShu = window;
  SW_ChuangKouQuanXian();
  return GQuanXian == QStringLiteral("1");
}

bool TJX::functionGranted(const QString& window, const QString& action) {
  MuCanShu = window;
  ZiCanShu = action;
  SW_GongNengQuanXian();
  return GQuanXian == QStringLiteral("1");
}

void TJX::writeLog(const jx::kit::LogEntry& e) { XieCaoZuoJiLu(e.LeiBie, e.QingKuang, e.JieGuo, e.WenBen); }

void TJX::addLog(jx::remote::TBatch& batch, const jx::kit::LogEntry& e) {
  XieCaoZuoJiLu(batch, e.LeiBie, e.QingKuang, e.JieGuo, e.WenBen);
}

jx::ui::Services& TJX::ui() { return jx::ui::services(); }

void TJX::later(int ms, QObject* owner, std::function<void()> fn) { QTimer::singleShot(ms, owner, std::move(fn)); }
