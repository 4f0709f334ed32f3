// The kit's in-process server fixture with a few staff, departments, templates and companies
// of two companies: enough to show the head company's and a branch's view apart.
#pragma once

#include "tests/kit/kit_fixture.h"

namespace jx::staff::testing {

class StaffServerTest : public jx::kit::testing::KitServerTest {
 protected:
  void addStaff(const QString& number, const QString& name, const QString& company, const QString& department = "1",
                const QString& state = QStringLiteral("在职")) {
    exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_GongSiID,YG_BuMenID,"
         "YG_ZaiZhiQingKuang,YG_RiQi) values(:n,:x,:g,:b,:z,'2026-12-01')",
         {{"n", number}, {"x", name}, {"g", company}, {"b", department}, {"z", state}});
  }
  void addDepartment(const QString& pid, const QString& name, const QString& company) {
    exec("insert into YGJBZL_GongSiBuMenXiangXi_SJB(PID,BM_GongSiID,BM_MingCheng) values(:p,:g,:n)",
         {{"p", pid}, {"g", company}, {"n", name}});
  }
  void addCompany(const QString& id, const QString& name) {
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_ZhuangTai,GS_RiQi) "
         "values(:i,:n,'正常运行','2026-12-01')",
         {{"i", id}, {"n", name}});
  }
  void addTemplate(const QString& number, const QString& name, const QString& company) {
    exec("insert into GSCW_YuanGongGongZiMoBan_SJB(MB_BianHao,MB_MingCheng,MB_GongSiID,MB_LeiBie,MB_JSFS1) "
         "values(:b,:n,:g,'销售部','0.1')",
         {{"b", number}, {"n", name}, {"g", company}});
  }
};

}  // namespace jx::staff::testing
