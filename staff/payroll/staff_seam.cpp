// Stand-ins on the kit: the chooser dialog on the staff table, and a read-only look at the
// staff row. Switch both to the staff folder's public pieces when they land.
#include "staff/payroll/staff_seam.h"

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "shell/kit/chooser_dialog.h"
#include "shell/kit/client_context.h"
#include "shell/kit/data_call.h"

namespace jx::staff::payroll {

void chooseStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption) {
  jx::kit::ChooserSetup s;
  s.title = QStringLiteral("公司员工选择");
  s.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
  s.columns = {{QStringLiteral("YG_YuanGongID"), QStringLiteral("编号"), 118},
               {QStringLiteral("YG_XingMing"), QStringLiteral("姓名"), 98},
               {QStringLiteral("YG_ZaiZhiQingKuang"), QStringLiteral("在职情况"), 88},
               {QStringLiteral("YG_BeiZhu"), QStringLiteral("备注"), 358}};
  s.idSource = QStringLiteral("YG_YuanGongID");
  s.nameSource = QStringLiteral("YG_XingMing");
  s.searchSources = {QStringLiteral("YG_YuanGongID"), QStringLiteral("YG_XingMing")};
  s.closeBox = true;
  s.scope = [](jx::kit::JXFields& f) {
    jx::lists::Condition c;
    if (f.GongSiID != QStringLiteral("GS000001")) c.andAlso(QStringLiteral("YG_GongSiID=:g"), {{QStringLiteral("g"), f.GongSiID}});
    return c;
  };
  s.loadedStatus = [](int n, int, int) { return QStringLiteral("系统提示：共有 %1 位员工信息。").arg(n); };
  s.foundStatus = [](int n, int, int) { return QStringLiteral("系统提示：系统共查询到 %1 位员工信息。").arg(n); };
  auto* c = new jx::kit::ChooserDialog(s, ctx, parent);
  c->setCaption(caption);
  c->exec();
}

void showStaff(jx::kit::ClientContext& ctx, QWidget* parent, const QString& staffId) {
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral(
      "select top 1 YG_YuanGongID,YG_XingMing,YG_GongSiID,YG_ZaiZhiQingKuang,YG_DianHua,YG_ShouJi "
      "from YGJBZL_YuanGongJibenXinXi_SJB where YG_YuanGongID=:id");
  ds.Params.set(QStringLiteral("id"), staffId);
  if (!jx::kit::openOrReport(ctx, ds, parent)) return;
  if (ds.IsEmpty()) {
    jx::ui::warning(parent, QStringLiteral("您好"), QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
    return;
  }
  const auto f = [&ds](const char* n) { return ds.FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
  jx::ui::information(parent, QStringLiteral("员工详细"),
                      QStringLiteral("编号：%1\n姓名：%2\n公司：%3\n在职情况：%4\n电话：%5\n手机：%6")
                          .arg(f("YG_YuanGongID"), f("YG_XingMing"), f("YG_GongSiID"), f("YG_ZaiZhiQingKuang"),
                               f("YG_DianHua"), f("YG_ShouJi")));
}

}  // namespace jx::staff::payroll
