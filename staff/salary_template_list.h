// What the salary template window shows and reads, apart from its widgets: the list of the own
// company's templates with one pane per item kind beside it, and the reads of one template by
// its number. The window (TJGongZiMoBanGuanLi) wires these to its form and commands.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "kit/lists/list_window.h"
#include "staff/salary_templates.h"

namespace jx::remote {
class TSQLConnection;
}

namespace jx::staff {

inline const QString kTemplateWindow = QStringLiteral("工资模板管理");

// The item panes' commands, for pane `kind` (0 工资项目, 1 补贴项目, 2 扣款项目).
struct ItemCommands {
  std::function<void(int kind)> add, change, remove;
  std::function<void()> refresh;
};

jx::kit::ListWindowSetup templateWindowSetup(jx::kit::ClientContext& ctx, ItemCommands items);

// The stored template of `number`, or nothing. Throws jx::remote::RemoteError.
std::optional<SalaryTemplate> readTemplate(jx::remote::TSQLConnection& c, const QString& number);
// Whether a row of `table` has `column` = `value`. Throws jx::remote::RemoteError.
bool anyRow(jx::remote::TSQLConnection& c, const QString& table, const QString& column, const QString& value);

}  // namespace jx::staff
