/*
 * Builds the consumption records window the way the journal window is built, and adds the member
 * query: a member picked in the panel is looked up by number first, and only a member still on
 * file runs the list.
 */
#include "sales/records/TJXiaoFeiJiLuGuanLi.h"

#include "platform/remote/dataset.h"
#include "sales/records/records_panel.h"
#include "sales/records/records_setup.h"
#include "kit/client_context.h"
#include "kit/data_call.h"

TJXiaoFeiJiLuGuanLi::TJXiaoFeiJiLuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::sales::records(ctx), parent), panel_(jx::sales::attachPanel(this, jx::sales::recordsPanel())) {
  setSidePanel(panel_, panel_->width());
  setActions(jx::sales::commands(this, QStringLiteral("记录")));
  connect(panel_, &jx::sales::RecordsPanel::memberChosen, this, &TJXiaoFeiJiLuGuanLi::memberChosen);
}

void TJXiaoFeiJiLuGuanLi::memberChosen(const QString& member) {
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
  ds.Params.set("b", member);
  // A failed lookup shows its text and returns before the list is touched.
  if (!jx::kit::openOrReport(context(), ds, this, QStringLiteral("查询失败，请确定数据连接或与管理员联系"))) return;
  if (ds.IsEmpty()) return;  // a member deleted meanwhile: nothing changes
  // Same steps as the panel's starting handler in attachPanel, then memberQuery replaces the
  // list's query.
  context().goData();
  list()->JinYongAnNiu();
  list()->run(jx::sales::memberQuery(panel_->setup(), member));
}
