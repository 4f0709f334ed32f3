// See salary_template_list.h.
#include "staff/salary_template_list.h"

#include "platform/remote/dataset.h"
#include "kit/client_context.h"
#include "kit/lists/related_rows.h"

namespace jx::staff {

jx::kit::ListWindowSetup templateWindowSetup(jx::kit::ClientContext& ctx, ItemCommands items) {
  jx::kit::ListWindowSetup s;
  s.list = {.windowName = kTemplateWindow,
            .paged = false,
            .ticks = false,
            .countTable = kTemplateTable,
            .key = QStringLiteral("MB_ID"),
            // Half of a fixed 1028-pixel window: the number as wide as its contents and the update
            // time whole; a long kind (a department's full name) and the name give way together
            // at the list's width, so the time stays in view.
            .columns = {{QStringLiteral("MB_BianHao"), QStringLiteral("编号"), 0},
                        {QStringLiteral("MB_LeiBie"), QStringLiteral("类别"), 48},
                        {QStringLiteral("MB_MingCheng"), QStringLiteral("名称"), 88, jx::kit::ColumnFormat::Text, false, true},
                        {QStringLiteral("MB_ShiJian"), QStringLiteral("更新时间"), 128}},
            .alternateOnly = true,
            .startDelayMs = 0,
            .scope = [&ctx] {
              return jx::kit::Condition{QStringLiteral("MB_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}};
            },
            .startStatus = QStringLiteral("系统提示：当前共有 {n} 条工资模板。")};
  // One pane per item kind, beside the list, loaded as soon as a template or a pane is chosen.
  const QString add = QStringLiteral("添加"), change = QStringLiteral("修改"), remove = QStringLiteral("删除");
  for (int kind = 0; kind < 3; ++kind) {
    const QString name = kSalaryKinds[kind];
    s.related.push_back(jx::kit::RelatedRows{
        .caption = name,
        .sql = QStringLiteral("select PZ_ID,PZ_XiangMu,PZ_JinE,PZ_ShuoMing from ") + kItemTable +
               QStringLiteral(" where PZ_BianHao=:n and PZ_LeiXing=:l"),
        .key = QStringLiteral("MB_BianHao"),
        .columns = {{QStringLiteral("PZ_ID"), QStringLiteral("ID"), 0, jx::kit::ColumnFormat::Text, true},
                    {QStringLiteral("PZ_XiangMu"), QStringLiteral("项目"), 118},
                    {QStringLiteral("PZ_JinE"), QStringLiteral("金额"), 88, jx::kit::ColumnFormat::Money},
                    {QStringLiteral("PZ_ShuoMing"), QStringLiteral("说明"), 118, jx::kit::ColumnFormat::Text, false, true}},
        .loadedStatus = QStringLiteral("系统提示：当前共有 {n} 条") + name + QStringLiteral("。"),
        .permissionWindow = kTemplateWindow,
        .actions = {{add, add, false, [items, kind] { items.add(kind); }},
                    {change, change, true, [items, kind] { items.change(kind); }},
                    {remove, remove, true, [items, kind] { items.remove(kind); }},
                    {QStringLiteral("更新"), {}, false, [items] { items.refresh(); }}},
        .binds = {{QStringLiteral("l"), name}}});
  }
  s.relatedBeside = true;
  // The panes as wide as their tabs and commands ask, the list the rest: its number and time
  // whole, kind and name share what is left.
  s.relatedWidth = 560;
  s.relatedDelayMs = 0;
  s.enterMovesOn = true;
  return s;
}

std::optional<SalaryTemplate> readTemplate(jx::remote::TSQLConnection& c, const QString& number) {
  jx::remote::TClientDataSet ds(c, QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 * from ") + kTemplateTable + QStringLiteral(" where MB_BianHao=:b");
  ds.Params.set(QStringLiteral("b"), number);
  ds.Open();
  if (ds.IsEmpty()) return std::nullopt;
  const auto field = [&ds](const char* column) { return ds.FieldByName(QString::fromLatin1(column)).AsString().trimmed(); };
  return SalaryTemplate{number, field("MB_GongSiID"), field("MB_LeiBie"), field("MB_MingCheng"), field("MB_ShuoMing"),
                        field("MB_JSFS1")};
}

bool anyRow(jx::remote::TSQLConnection& c, const QString& table, const QString& column, const QString& value) {
  // Table and column come from the callers' constants, never from input.
  jx::remote::TClientDataSet ds(c, QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ") +
                   column + QStringLiteral("=:v");
  ds.Params.set(QStringLiteral("v"), value);
  ds.Open();
  return !ds.IsEmpty();
}

}  // namespace jx::staff
