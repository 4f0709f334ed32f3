// SW_ChuangKouQuanXian and SW_GongNengQuanXian: the window and function checks every command
// and every guarded action asks before it goes on. They read MuCanShu/ZiCanShu and answer in
// GQuanXian; the query runs on the data module's single dataset QuanXian.
#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/main/TTData.h"
#include "shell/rights/rights_store.h"

namespace {

// Both checks: a failed query counts as a refusal, so a stale "1" from an earlier check can
// never let a command or an action through.
void check(TJX& jx, jx::shell::RightKind kind) {
  const bool function = kind == jx::shell::RightKind::Function;
  jx.GO_Data();
  if (jx.CaoZuoYuanID == jx::shell::kSuperOperator) {
    jx.GQuanXian = "1";
    return;
  }
  bool granted = false;
  try {
    granted = jx::shell::holdsRight(TData->QuanXian, kind, jx.CaoZuoYuanID, jx.MuCanShu, jx.ZiCanShu);
  } catch (const std::exception& e) {
    jx.GQuanXian = "0";
    if (function)
      jx::ui::warning(&jx, "您好", jx::shell::kCheckFailedText);
    else
      jx::ui::error(&jx, "您好", jx::shell::kCheckFailedText + "\n" + QString::fromUtf8(e.what()));
    return;
  }
  jx.GQuanXian = granted ? "1" : "0";
  if (!granted) jx::ui::warning(&jx, "对不起", jx::shell::kRefusedText);
}

}  // namespace

void TJX::SW_ChuangKouQuanXian() { check(*this, jx::shell::RightKind::Window); }
void TJX::SW_GongNengQuanXian() { check(*this, jx::shell::RightKind::Function); }
