// The main window as the client context: each call maps onto the fields and the data module
// the windows have always used, so the kit and a window see one interface and tests a fake.
// The checks are in shell/rights/permissions.cpp.
#include <QDir>

#include <stdexcept>

#include "platform/ui/services.h"
#include "kit/operation_log.h"
#include "kit/print_staging.h"
#include "shell/login/CL_DengLu.h"
#include "shell/main/TJX.h"
#include "shell/data/TTData.h"
#include "shell/print/printing.h"

jx::remote::TSQLConnection& TJX::connection() { return TData->SQLConnection1; }

void TJX::writeLog(const jx::kit::LogEntry& e) {
  jx::kit::XieCaoZuoJiLu(TData->CaoZuoJiLu, CaoZuoYuanGongCaoZuoJiLu, jx::kit::caoZuoJiLuRow(*this, e, ui().now()));
}

void TJX::addLog(jx::remote::TBatch& batch, const jx::kit::LogEntry& e) {
  jx::kit::XieCaoZuoJiLu(batch, CaoZuoYuanGongCaoZuoJiLu, jx::kit::caoZuoJiLuRow(*this, e, ui().now()));
}

// The same file and key the sign-in reads, so a password the sign-in accepts is accepted here.
jx::EncKey TJX::encKey() {
  return jx::shell::DengLuSettings::load(programFolder() + QStringLiteral("/jx.ini")).encKey;
}

jx::ui::Services& TJX::ui() { return jx::ui::services(); }

void TJX::later(int ms, QObject* owner, std::function<void()> fn) { ui().later(ms, owner, std::move(fn)); }

void TJX::runInBackground(QObject* owner, BackgroundWork work) { background_.run(connection(), owner, std::move(work)); }

jx::localdb::LocalDatabase& TJX::printStaging() {
  if (TData == nullptr) throw std::runtime_error("no print staging database (data module not created)");
  // Windows may have closed it after their last print; a print reopens it.
  if (!TData->LSsjdb.isOpen())
    TData->LSsjdb.open(QDir(programDir()).filePath(QStringLiteral("Data/LSsjdb.sqlite")), jx::kit::stagingTables());
  return TData->LSsjdb;
}

void TJX::printRequest() { SW_DaYin(); }

void TJX::SW_DaYin() { jx::print::showPrintDialog(*this, this); }
