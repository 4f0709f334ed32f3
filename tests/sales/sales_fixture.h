// The server fixture (tests/support/server_test.h) with a signed-in operator of GS000001, who
// has a cash account, the company's channel accounts and two members (one with a password).
// Helpers read the tables a posting writes, inject a failure into one table (a trigger straight
// on the backend), and wait for a modal dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "common/password.h"
#include "kit/postings/window_posting.h"
#include "sales/public/checkout_posting.h"
#include "tests/support/server_test.h"
#include "tests/support/when_modal.h"

namespace jx::sales::testing {

class SalesServerTest : public jx::test::ServerTest {
 protected:
  SalesServerTest() : ServerTest(4) {}

  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    signIn(ctx_);
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_DianHua,GS_WeiXin,GS_ZhiFuBao,GS_YinLian) "
         "values('GS000001','玑星总店','玑星','010-1234','10.00','20.00','')");
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) values('GS000001','CZ001','张三','100.00')");
    exec("insert into KHZL_KeHuLeiBieXiangXi_SJB(PID,LB_GongSiID,LB_MingCheng,LB_SheKou) values('0','GS000001','金卡','9')");
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_LeiBieID,KH_GongSiID,KH_DangQianJiFen,"
         "KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE,KH_MiMa,KH_YouXiaoQiXian,KH_ShuoMing) "
         "values('KH000001','李四','13800000000','1','GS000001','10','50','200.00','300.00',:pw,'2027-12-31','老顾客')",
         {{"pw", QString::fromStdString(jx::hashPassword("123456"))}});
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_GongSiID,KH_DangQianJiFen,KH_ZongJiFen,"
         "KH_DangQianYuCun,KH_XiaoFeiZongE,KH_YouXiaoQiXian) values('KH000002','王五','GS000001','','','','','2026-01-01')");
  }

  static void signIn(jx::test::FakeContext& c) {
    c.jx.GongSiID = "GS000001";
    c.jx.GS_MingCheng = "玑星总店";
    c.jx.CaoZuoYuanID = "CZ001";
    c.jx.CaoZuoYuan = "张三";
    c.jx.YingPan = "ABCD1234";
    c.jx.Xing_shu = 20;
    c.writeLogs = true;
  }

  QString member(const QString& columns, const QString& id = "KH000001") {
    return scalar("select " + columns + " from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b", {{"b", id}});
  }
  int count(const QString& table) { return scalar("select count(*) from " + table).toInt(); }

  // Every row of every table a counter posting writes, for "nothing changed" checks.
  QStringList everything() {
    QStringList all;
    for (const char* t : {"CZY_CaoZuoYuanGong_SJB", "KHZL_KeHuZiLiaoXiangXi_SJB", "XTWH_GongSiJiBenXinXi_SJB",
                          "KHZL_KeHuXiaoFeiJiLu_SJB", "KHZL_KeHuJiFenJiLu_SJB", "XTWH_GongSiLiuShuiXiangXi_SJB",
                          "CZY_CaoZuoYuanGongShouZhi_SJB", "GSCW_GongSiQianKuan_SJB", "CZY_CaoZuoYuanGongCaoZuoJiLu_SJB",
                          "XSYW_ChanPinKuCunQingKuang_SJB", "XSYW_KuCunBianDing_SJB", "XSYW_ChanPinKuCunBianDingXiangXi_SJB",
                          "YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB", "XSYW_XiaoFeiGuaDan_SJB", "XSYW_XiaoFeiGuaDanXiangXi_SJB"}) {
      const QString table = QString::fromLatin1(t);
      all << table;
      for (const QString& r : rows("select * from " + table + " order by 1")) all << r;
    }
    return all;
  }

  // Every insert into or update of `table` fails from now on, as a broken disk or a lost
  // connection would make that one step fail.
  void failOn(const QString& table) {
    auto backend = db_->connect();
    const std::string t = table.toStdString();
    if (GetParam() == "sqlite") {
      backend->execute("CREATE TRIGGER fail_ins_" + t + " BEFORE INSERT ON " + t + " BEGIN SELECT RAISE(ABORT,'injected'); END", {});
      backend->execute("CREATE TRIGGER fail_upd_" + t + " BEFORE UPDATE ON " + t + " BEGIN SELECT RAISE(ABORT,'injected'); END", {});
    } else {
      backend->execute("CREATE OR REPLACE FUNCTION jx_injected() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'injected'; END $$", {});
      backend->execute("CREATE TRIGGER fail_" + t + " BEFORE INSERT OR UPDATE ON " + t + " FOR EACH ROW EXECUTE FUNCTION jx_injected()", {});
    }
  }
  void healAll(const QString& table) {
    auto backend = db_->connect();
    const std::string t = table.toStdString();
    if (GetParam() == "sqlite") {
      backend->execute("DROP TRIGGER IF EXISTS fail_ins_" + t, {});
      backend->execute("DROP TRIGGER IF EXISTS fail_upd_" + t, {});
    } else {
      backend->execute("DROP TRIGGER IF EXISTS fail_" + t + " ON " + t, {});
    }
  }

};

// Pays as a counter window does, through a window's posting and its CheckoutPosting, without
// the checkout dialog: what a press of 确定结算 books, the window's texts in the fake boxes.
class PayingWindow {
 public:
  explicit PayingWindow(jx::kit::ClientContext& ctx) : posting_(ctx, &form_), checkout_(ctx, posting_) {
    checkout_.onBooked([this](const jx::sales::CheckoutBooking& b) { booked_ = b; });
  }
  // One press with `in` (an open attempt is settled first, as the checkout does): the booking
  // when it was posted; nothing when refused or unknown (the window said which).
  std::optional<jx::sales::CheckoutBooking> pay(const jx::sales::CheckoutInput& in, const jx::sales::SettledDocument& doc = {}) {
    booked_.reset();
    posting_.beginPress();
    checkout_.post(in, doc);
    return booked_;
  }
  bool open() const { return posting_.open(); }
  jx::sales::CheckoutPosting& checkout() { return checkout_; }

 private:
  QWidget form_;
  jx::kit::WindowPosting posting_;
  jx::sales::CheckoutPosting checkout_;
  std::optional<jx::sales::CheckoutBooking> booked_;
};

using jx::test::whenModal;

}  // namespace jx::sales::testing
