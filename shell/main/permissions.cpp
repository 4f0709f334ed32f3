// The one window and function check every command, window and guarded action asks before it
// goes on: the context's windowGranted/functionGranted. SW_ChuangKouQuanXian and
// SW_GongNengQuanXian are the same check in the field form (MuCanShu/ZiCanShu in, GQuanXian
// out). The query runs on the data module's single dataset QuanXian.
#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "shell/data/TTData.h"
#include "shell/main/TJX.h"
#include "shell/rights/rights_store.h"

namespace {

// A failed query counts as a refusal, so a stale "1" from an earlier check can never let a
// command or an action through. The answer is left in GQuanXian as the windows read it.
bool check(TJX& jx, jx::shell::RightKind kind) {
  const bool function = kind == jx::shell::RightKind::Function;
  jx.GO_Data();
  if (jx.CaoZuoYuanID == jx::shell::kSuperOperator) {
    jx.GQuanXian = "1";
    return true;
  }
  bool granted = false;
  try {
    granted = jx::shell::holdsRight(TData->QuanXian, kind, jx.CaoZuoYuanID, jx.MuCanShu, jx.ZiCanShu);
  } catch (const std::exception& e) {
    jx.GQuanXian = "0";
    jx::kit::logFailure(QStringLiteral("权限检测 ") + jx.MuCanShu, e);
    if (function)
      jx::ui::warning(&jx, jx::kit::kHello, jx::shell::kCheckFailedText);
    else
      jx::ui::error(&jx, jx::kit::kHello, jx::shell::kCheckFailedText);
    return false;
  }
  jx.GQuanXian = granted ? "1" : "0";
  if (!granted) jx::ui::warning(&jx, "对不起", jx::shell::kRefusedText);
  return granted;
}

}  // namespace

bool TJX::windowGranted(const QString& window) {
  MuCanShu = window;
  return check(*this, jx::shell::RightKind::Window);
}

bool TJX::functionGranted(const QString& window, const QString& action) {
  MuCanShu = window;
  ZiCanShu = action;
  return check(*this, jx::shell::RightKind::Function);
}

void TJX::SW_ChuangKouQuanXian() { check(*this, jx::shell::RightKind::Window); }
void TJX::SW_GongNengQuanXian() { check(*this, jx::shell::RightKind::Function); }
