// Opening the member details dialog (`TJKeHuHuiYuanXiangXi`) from any window: the look-up box's
// "会员详细", the debts and call records windows, the main window's quick member search.
#pragma once

#include <QString>

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::members {

// `mode` "0" view, "1" add, "2" edit; `bianHao` the member number for "0" and "2". Modal; the
// caller checks the permission first. `context` must outlive the call.
void openMemberDetails(jx::kit::ClientContext& context, QWidget* parent, const QString& mode, const QString& bianHao);

}  // namespace jx::members
