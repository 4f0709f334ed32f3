// The descriptions of the company journal and the consumption records, and the wiring of
// their shared query panel.
#pragma once

#include <vector>

#include "sales/records/records_panel.h"
#include "kit/lists/list_actions.h"
#include "kit/lists/list_window.h"

namespace jx::sales {

jx::kit::ListWindowSetup journal(jx::kit::ClientContext& ctx);
RecordsPanelSetup journalPanel();
jx::kit::ListWindowSetup records(jx::kit::ClientContext& ctx);
RecordsPanelSetup recordsPanel();
// The panel on the left of `w`, its queries run by the list, its choosers opened over `w`.
RecordsPanel* attachPanel(jx::kit::ListWindow* w, RecordsPanelSetup setup);
// 更新, 导出<what>, 打印<what>, 退出.
std::vector<jx::kit::ListAction> commands(jx::kit::ListWindow* w, const QString& what);

}  // namespace jx::sales
