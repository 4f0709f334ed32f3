// Companies, levels, staff and members for the members folder's tests, on the kit's in-process
// server fixture (the operator is of branch GS000002; the fake clock says 2026-12-13).
#pragma once

#include "tests/kit/kit_fixture.h"

namespace jx::members::testing {

// Test fixture for the members tests: three companies, two same-named levels and one staff member,
// with level_ holding the GS000002 level that addMember uses by default.
class MembersTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    // A skipped base setup leaves no database, so none of the inserts below may run.
    if (IsSkipped()) return;
    for (auto [id, name] : {std::pair{"GS000001", "总店"}, {"GS000002", "东门店"}, {"GS000003", "西门店"}})
      exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values(:i,:n)",
           {{"i", id}, {"n", QString::fromUtf8(name)}});
    // Discount 0.8 for GS000002's level, which is the company the tests' members belong to.
    level_ = addLevel("GS000002", "金卡", "0.8");
    addLevel("GS000003", "金卡", "0.9");  // same name, other company
    exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_GongSiID,YG_YuanGongID,YG_XingMing) values('GS000002','YG000001','主管甲')");
  }

  QString addLevel(const QString& company, const QString& name, const QString& discount) {
    exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) values('0',:g,:n,:d)",
         {{"g", company}, {"n", name}, {"d", discount}});
    // The largest ID is the new row's only while IDs grow and nothing else inserts in between.
    return scalar("select max(ID) from KHZL_KeHuLeiBieXiangXi_SJB");
  }

  // Current points are always '30' and the remark '老客户'; the default expiry falls after the
  // fixture clock's date.
  void addMember(const QString& number, const QString& name, const QString& mobile, const QString& company,
                 const QString& balance = "0", const QString& expiry = "2027-12-31", QString level = {}) {
    // Only a null level falls back to level_; an explicit empty string is stored as given.
    if (level.isNull()) level = level_;
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_GongSiID,KH_LeiBieID,"
         "KH_DangQianYuCun,KH_DangQianJiFen,KH_YouXiaoQiXian,KH_ShuoMing) values(:b,:n,:s,:g,:l,:y,'30',:q,'老客户')",
         {{"b", number}, {"n", name}, {"s", mobile}, {"g", company}, {"l", level}, {"y", balance}, {"q", expiry}});
  }

  QString level_;
};

}  // namespace jx::members::testing
