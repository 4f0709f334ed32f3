// The operator list: its description for the kit's list window and its row actions.
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"


#include "platform/plugin/telephony_channel.h"
#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/dial_request.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/window_registry.h"
#include "kit/modal.h"
#include "shell/operators/TJCaoZuoYuanGongXuanZe.h"
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"
#include "shell/rights/TJCaoZuoQuanXianGuanLi.h"
#include "kit/texts.h"

namespace {

// The window's name serves three places: the registered menu window, the list description and the
// delete's log entry. Changing it here changes all three together.
const QString kWindow = QStringLiteral("操作员工管理");
using jx::kit::kHello;
// The operator number column. Edit, view, delete and rights read the selected row's value from it,
// and it is the key given to both lower panes, whose queries filter on :n.
const QString kNumber = QStringLiteral("CZY_CaoZuoYuanID");
constexpr int kLeastStretch = 158;  // the address and 说明 columns never get narrower

// The list is not paged, so each query loads every match. The scope lambda reads the company from
// ctx each time it runs and holds ctx by reference, so ctx must outlive the window. Rows of other
// companies never show.
jx::kit::PagedListSetup listSetup(jx::kit::ClientContext& ctx) {
  using jx::kit::ColumnFormat;
  return {
      .windowName = kWindow,
      .paged = false,
      .countTable = "CZY_CaoZuoYuanGong_SJB",
      .key = "CZY_ID",
      .columns = {{kNumber, QStringLiteral("编号"), 80}, {"CZY_XingMing", QStringLiteral("姓名"), 80},
                  {"CZY_JianMa", QStringLiteral("简码"), 60}, {"CZY_JiGuan", QStringLiteral("籍贯"), 60},
                  {"CZY_XingBie", QStringLiteral("性别"), 50}, {"CZY_MinZu", QStringLiteral("民族"), 50},
                  {"CZY_ShenFenZheng", QStringLiteral("身份证号"), 150},
                  {"CZY_LianXiFangShi", QStringLiteral("联系方式"), 110},
                  {"CZY_Dizhi", QStringLiteral("地址"), kLeastStretch, ColumnFormat::Text, false, true},
                  {"CZY_JinE", QStringLiteral("业务金额"), 80, ColumnFormat::Money},
                  {"CZY_BeiZhu", QStringLiteral("备注"), 100}, {"CZY_RiQi", QStringLiteral("创建日期"), 90}},
      .highestColoured = 14,
      .scope = [&ctx] { return jx::kit::Condition{"CZY_GongSiID=:g", {{"g", ctx.fields().GongSiID.trimmed()}}}; },
      .startStatus = QStringLiteral("系统提示：当前共有 {n} 位操作员工。"),
      .printTitle = QStringLiteral("操作员工详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择操作人员信息"),
      .printTemplate = QStringLiteral("操作员工详细"),
  };
}

// Below the list: the latest ten log rows and cash rows of the selected operator.
std::vector<jx::kit::RelatedRows> lowerPanes() {
  using jx::kit::ColumnFormat;
  // Both panes take their 说明 column from here, so the two stay alike: text format, with
  // kLeastStretch as its width.
  auto noteOf = [](const char* source) {  // the 说明 column takes the extra width
    return jx::kit::ListColumn{source, QStringLiteral("说明"), kLeastStretch, ColumnFormat::Text, false, true};
  };
  // The selected operator's latest ten rows of one kind; `kind` names them in the status.
  auto latestTen = [](const QString& caption, const QString& sql, std::vector<jx::kit::ListColumn> columns, const QString& kind) {
    // The ten rows come only from each query's own "top 10"; the status text merely says so. With
    // kind "操作" the status reads "系统提示：系统自动显示最新10条操作员工操作记录。".
    return jx::kit::RelatedRows{.caption = caption,
                                .sql = sql,
                                .key = kNumber,
                                .columns = std::move(columns),
                                .status = QStringLiteral("系统提示：系统自动显示最新10条操作员工") + kind + QStringLiteral("记录。")};
  };
  // The log pane comes first and the cash pane second. Each query filters on the operator number,
  // not CZY_ID, and orders by its own id column descending, so the newest rows come first.
  return {latestTen(QStringLiteral("操作记录详细"),
                    "select top 10  JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,JL_ShuoMing,JL_BeiZhu "
                    "from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoYuanID=:n order by JL_ID desc",
                    {{"JL_CaoZuoLeiBie", QStringLiteral("操作类别")}, {"JL_CaoZuoQingKuang", QStringLiteral("操作情况")},
                     {"JL_ChuLiJieGuo", QStringLiteral("处理结果")},
                     // As wide as the time: short of room, the note gives way, never the time.
                     {"JL_ShiJian", QStringLiteral("发生时间"), 0}, noteOf("JL_ShuoMing"), {"JL_BeiZhu", QStringLiteral("备注")}},
                    QStringLiteral("操作")),
          latestTen(QStringLiteral("收支记录详细"),
                    "select top 10 SH_DanHao,SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_ShuoMing,"
                    "SH_ShiJian from CZY_CaoZuoYuanGongShouZhi_SJB where SH_CaoZuoYuanID=:n order by SH_ID desc",
                    {{"SH_DanHao", QStringLiteral("单号")}, {"SH_MingCheng", QStringLiteral("名称")},
                     {"SH_ShouRuJinE", QStringLiteral("收入金额"), 80, ColumnFormat::Money},
                     {"SH_ZhiChuJinE", QStringLiteral("支出金额"), 80, ColumnFormat::Money},
                     {"SH_JieSuanFangShi", QStringLiteral("结算方式")}, noteOf("SH_ShuoMing"),
                     {"SH_ShiJian", QStringLiteral("发生时间")}},
                    QStringLiteral("收支"))};
}

// Built afresh for each window from ctx: the list, the public query panel, an empty third part and
// the two lower panes.
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  return {listSetup(ctx), jx::shell::operators::queryPanel(), {}, lowerPanes()};
}

}  // namespace

namespace jx::shell::operators {

// The date column drives the day and range queries. Each of the five text searches looks in one
// column only, so a name typed under "按员工编号查询" finds nothing.
jx::kit::QueryPanelSetup queryPanel() {
  return {
      .tabCaption = QStringLiteral("员工查询"),
      .dateColumn = "CZY_RiQi",
      .fuzzy = {{QStringLiteral("按员工编号查询"), {kNumber}}, {QStringLiteral("按员工姓名查询"), {"CZY_XingMing"}},
                {QStringLiteral("按员工简码查询"), {"CZY_JianMa"}}, {QStringLiteral("按身份证号查询"), {"CZY_ShenFenZheng"}},
                {QStringLiteral("按联系方式查询"), {"CZY_LianXiFangShi"}}},
      .refusedCharacters = QStringLiteral("=,+-?/"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 位操作员工信息。"),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条操作员工。"),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位操作员工。"),
  };
}

// The number is trimmed first, so " CZ001 " is refused too. Any other number, the empty one
// included, gets an empty string, meaning no refusal.
QString deleteRefusal(const QString& number) {
  return number.trimmed() == QStringLiteral("CZ001") ? QStringLiteral("超级管理员不能删除") : QString();
}

// Only queues steps; nothing runs until the batch is committed. The four rows of the operator's
// dependent tables, matched by number, come before the operator row itself, matched by CZY_ID.
void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id) {
  jx::remote::TParams n;
  n.set("n", number.trimmed());
  // Each entry ends with its column, so appending "=:n" gives, for example, "Delete from
  // CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:n". All four steps share the one
  // parameter set n.
  for (const char* table : {"GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID", "GG_GongGongTuPian_SJB where TP_LeiBieID",
                            "CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID",
                            "CZY_CaoZuoYuanGongShouZhi_SJB where SH_CaoZuoYuanID"})
    batch.execute(QStringLiteral("Delete from ") + QLatin1String(table) + QStringLiteral("=:n"), n);
  // The operator row is matched on its identity, not its number, hence its own parameter.
  jx::remote::TParams i;
  i.set("i", id.trimmed());
  // Exactly this row: a row another client removed meanwhile fails the whole delete.
  batch.execute("Delete from CZY_CaoZuoYuanGong_SJB where CZY_ID=:i", i, 1);
}

}  // namespace jx::shell::operators

TJXCaoZuoYuanGongGuanLi::TJXCaoZuoYuanGongGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx), parent) {
  setObjectName("TJXCaoZuoYuanGongGuanLi");
  // Refresh, export and print act on the kit list directly; the other commands go through this
  // window's handlers.
  auto& l = *list();
  using jx::kit::command;
  setActions({
      jx::kit::refreshAction(l, QStringLiteral("更新")),
      command(this, "添加", "操作员工添加", false, &TJXCaoZuoYuanGongGuanLi::TianJiaClick),
      command(this, "修改", "操作员工修改", true, &TJXCaoZuoYuanGongGuanLi::XiuGaiClick),
      command(this, "删除", "操作员工删除", true, &TJXCaoZuoYuanGongGuanLi::ShanChuClick),
      command(this, "详细", "操作员工详细", true, &TJXCaoZuoYuanGongGuanLi::XiangXiClick, true),
      command(this, "权限", "操作员工权限", true, &TJXCaoZuoYuanGongGuanLi::QuanXianClick),
      command(this, "联系", "拨打员工电话", true, &TJXCaoZuoYuanGongGuanLi::LianXiClick),
      jx::kit::exportAction(l, this, QStringLiteral("操作员工导出")),
      jx::kit::printAction(l, this, QStringLiteral("打印选择详细")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
}

// Opens mode "1" with no number. The list is refreshed afterwards whether or not anything was
// saved.
void TJXCaoZuoYuanGongGuanLi::TianJiaClick() {
  jx::kit::openDetails<TJXCaoZuoYuanXiangXi>(context(), this, "1", QString());
  list()->GengXin();
}

// Opens mode "2" on the selected operator's number, then refreshes the list.
void TJXCaoZuoYuanGongGuanLi::XiuGaiClick() {
  jx::kit::openDetails<TJXCaoZuoYuanXiangXi>(context(), this, "2", selected(kNumber));
  list()->GengXin();
}

// Mode "0" is the details dialog's view mode (its modeReady hides the cash line there). Nothing is
// written, so no refresh follows.
void TJXCaoZuoYuanGongGuanLi::XiangXiClick() { jx::kit::openDetails<TJXCaoZuoYuanXiangXi>(context(), this, "0", selected(kNumber)); }

// The number is read once and used by the refusal, the question, the batch and the log text. The
// steps go: refusal, confirmation, one batch with its log row, and only then the local list change
// and the success message.
void TJXCaoZuoYuanGongGuanLi::ShanChuClick() {
  const QString number = selected(kNumber);
  if (jx::kit::refused(this, jx::shell::operators::deleteRefusal(number))) return;
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除编号：《") + number + QStringLiteral("》操作员信息") + "\r" +
                            QStringLiteral("注意：系统将会自动删除当前操作员全部信息")))
    return;
  // One batch holds all five deletes, so they are written together or not at all.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  jx::shell::operators::addDeleteSteps(batch, number, selected(QStringLiteral("CZY_ID")));
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除操作员工信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除操作员工信息，删除编号：") + number};
  // Not the window's to catch, so the general failure; being one batch, nothing of the delete
  // is written and the row stays in the list.
  if (!jx::kit::commitWithLog(context(), batch, log, this, jx::kit::kGeneralFailureText, false)) return;
  // The list is not reloaded; only the selected row is taken out.
  list()->removeRow(list()->selectedRow());
  jx::ui::information(this, kHello, QStringLiteral("操作员删除成功,"));
}

// The operator's number and name are set on the editor before execModal opens it.
void TJXCaoZuoYuanGongGuanLi::QuanXianClick() {
  auto* editor = new TJCaoZuoQuanXianGuanLi(context(), this);
  editor->CaoZuoYuanID = selected(kNumber);
  editor->MingCheng = selected(QStringLiteral("CZY_XingMing"));
  jx::kit::execModal(editor);
}

// Name and contact come from the selected row's cells. Nothing is checked here, so an empty
// contact is passed on as it is.
void TJXCaoZuoYuanGongGuanLi::LianXiClick() {
  const int row = list()->selectedRow();
  jx::kit::dialRequest(this, jx::plugin::DialTarget::Operator, list()->cell(row, QStringLiteral("CZY_XingMing")),
                         list()->cell(row, QStringLiteral("CZY_LianXiFangShi")));
}

// Each command run gets a new list window on the given context.
void registerOperatorWindows() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJXCaoZuoYuanGongGuanLi(ctx); });
  // The business folders' windows (handover, transfers) pick operators through the kit.
  jx::kit::registerChooser(QStringLiteral("操作员工选择"), [](jx::kit::ClientContext& ctx, QWidget* parent) {
    // Both fields are emptied first, so a choice left over from an earlier pick cannot count as
    // this one.
    ctx.fields().ShuJuID.clear();
    ctx.fields().LinShi.clear();
    auto* chooser = new TJCaoZuoYuanGongXuanZe(ctx, parent);
    jx::kit::execModal(chooser);
    // True only when a non-blank number came back. "放弃" empties both fields, so it gives false,
    // and so does a number of only spaces.
    return !ctx.fields().ShuJuID.trimmed().isEmpty();
  });
}
