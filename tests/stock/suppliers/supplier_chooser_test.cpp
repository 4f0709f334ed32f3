// The supplier chooser: the company scope in loading and searching, the search over number,
// name, telephone and mobile run together, and the result slots the callers read.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "kit/data_call.h"
#include "kit/lists/paged_list.h"
#include "stock/public/supplier_chooser.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/when_modal.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

class SupplierChooserTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    const char* rows[][5] = {{"GS000002", "SJ000001", "东方纸业", "0571-1234", "13900000001"},
                             {"GS000002", "SJ000002", "西湖茶行", "", "13900000002"},
                             {"GS000003", "SJ000003", "北方纸业", "010-5678", "13900000003"},
                             {"GS000002", "SJ000004", "10%_商行", "", ""}};
    for (auto& r : rows)
      exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_DianHua,SJ_ShouJi,SJ_DiZhi)"
           " values(:g,:b,:m,:d,:s,'')",
           {{"g", r[0]}, {"b", r[1]}, {"m", QString::fromUtf8(r[2])}, {"d", r[3]}, {"s", r[4]}});
    ctx_.jx.ShuJuID = "earlier";
    ctx_.jx.LinShi = "earlier";
  }
  QPointer<TJShangJiaZiLiaoXuanZe> open() {
    QPointer<TJShangJiaZiLiaoXuanZe> c = new TJShangJiaZiLiaoXuanZe(ctx_);
    c->setCaption("商家资料选择");
    c->show();
    ctx_.clock.advance(1);
    return c;
  }
  static QStringList numbers(TJShangJiaZiLiaoXuanZe& c) {
    QStringList n;
    for (int r = 0; r < c.rowCount(); ++r) n << c.value(r, "SJ_BianHao");
    return n;
  }
  static QStringList found(TJShangJiaZiLiaoXuanZe& c, const QString& typed) {
    jx::test::retype(c.searchBox(), typed);
    c.searchButton()->click();
    return numbers(c);
  }
};

TEST_P(SupplierChooserTest, ABranchSeesAndFindsOnlyItsOwnSuppliers) {
  auto c = open();
  EXPECT_EQ(c->windowTitle(), "商家资料选择");
  EXPECT_EQ(numbers(*c), (QStringList{"SJ000004", "SJ000002", "SJ000001"}));  // newest first
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共有 3 条商家信息，合计：1 页，每页 20 条。 ");
  struct Case {
    const char* typed;
    QStringList want;
  } cases[] = {
      {"纸业", {"SJ000001"}},            // not the other company's 北方纸业
      {"北方", {}},
      {"纸业0571", {"SJ000001"}},        // the name's end and the telephone's start
      {"13900000002", {"SJ000002"}},     // the mobile
      {"10%", {"SJ000004"}},             // taken literally
      {"", {"SJ000004", "SJ000002", "SJ000001"}},  // empty: every own supplier
  };
  for (const auto& k : cases) EXPECT_EQ(found(*c, QString::fromUtf8(k.typed)), k.want) << k.typed;
  found(*c, "纸业");
  EXPECT_EQ(c->statusLine()->text(), "系统提示：共查询到 1 条商家信息，合计：1 页，每页 20 条。 ");
  delete static_cast<QWidget*>(c.data());  // a chooser has no public destructor
}

TEST_P(SupplierChooserTest, TheHeadCompanySeesEveryCompanysSuppliers) {
  ctx_.jx.GongSiID = "GS000001";
  auto c = open();
  EXPECT_EQ(c->rowCount(), 4);
  EXPECT_EQ(found(*c, "纸业"), (QStringList{"SJ000003", "SJ000001"}));
  delete static_cast<QWidget*>(c.data());  // a chooser has no public destructor
}

TEST_P(SupplierChooserTest, ADoubleClickNeedsARowAndGivingUpEmptiesBothSlots) {
  auto c = open();
  ASSERT_EQ(c->currentRow(), -1);  // nothing chosen yet
  // Below the last row: nothing selected, so it stays open and takes nothing.
  jx::kit::ListView* view = c->view();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() / 2, view->viewport()->height() - 4));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(c.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "earlier");
  c->giveUpButton()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(c.isNull());
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
  EXPECT_EQ(ctx_.jx.LinShi, "");
}

// A lost server: a search shows the general failure and the list keeps its rows; a load warns
// in its own words and still takes the caption.
TEST_P(SupplierChooserTest, FailuresOfTheSearchAndTheLoadAreToldApart) {
  auto c = open();
  ASSERT_EQ(c->rowCount(), 3);
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  jx::test::retype(c->searchBox(), "纸业");
  c->searchButton()->click();
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  EXPECT_EQ(c->rowCount(), 3);
  delete static_cast<QWidget*>(c.data());  // a chooser has no public destructor

  ui_->shown.clear();
  auto again = open();
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->lastText(), "数据读取失败，请确定数据连接或更新数据连接");
  EXPECT_EQ(again->windowTitle(), "商家资料选择");
  delete static_cast<QWidget*>(again.data());
}

TEST_P(SupplierChooserTest, TheOpeningFunctionAnswersTheChosenSupplier) {
  jx::test::whenModal<TJShangJiaZiLiaoXuanZe>([this](TJShangJiaZiLiaoXuanZe* c) {
    ctx_.clock.advance(1);
    jx::test::retype(c->searchBox(), "西湖");
    c->searchButton()->click();
    jx::test::doubleClickRow(c->view(), 0);
  });
  EXPECT_TRUE(jx::stock::chooseSupplier(ctx_));
  EXPECT_EQ(ctx_.jx.ShuJuID, "SJ000002");
  EXPECT_EQ(ctx_.jx.LinShi, "西湖茶行");

  jx::test::whenModal<TJShangJiaZiLiaoXuanZe>([](TJShangJiaZiLiaoXuanZe* c) { c->giveUpButton()->click(); });
  EXPECT_FALSE(jx::stock::chooseSupplier(ctx_));
  EXPECT_EQ(ctx_.jx.ShuJuID, "");
}

INSTANTIATE_TEST_SUITE_P(Backends, SupplierChooserTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
