// The supplier dialog driven as an operator would: the proposal from the highest identity, the
// required inputs as typed, a number taken in another company refused, "连续添加", an edit that
// leaves company, number and date alone, and view mode.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <tuple>

#include "stock/suppliers/TJShangJiaXiangXiXinXi.h"
#include "tests/kit/kit_fixture.h"
#include "kit/trees/tree_editor.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/when_modal.h"

namespace {

class SupplierDialogTest : public jx::kit::testing::KitServerTest {
 protected:
  QPointer<TJShangJiaXiangXiXinXi> open(const QString& mode, const QString& number = {}) {
    QPointer<TJShangJiaXiangXiXinXi> d = new TJShangJiaXiangXiXinXi(ctx_);
    d->Var_GongNeng = mode;
    if (mode != "1") d->Edit1->setText(number);
    d->show();
    ctx_.clock.advance(300);  // ChuShi
    return d;
  }
  void settle() {
    ctx_.clock.advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void addSupplier(const QString& company, const QString& number, const QString& name) {
    exec("insert into SJZL_ShangJiaJiBenXianXi_SJB(SJ_GongSiID,SJ_BianHao,SJ_MingCheng,SJ_RiQi) values(:g,:b,:m,'2026-01-01')",
         {{"g", company}, {"b", number}, {"m", name}});
  }
  QString supplier(const QString& number, const QString& columns) {
    return scalar("select " + columns + " from SJZL_ShangJiaJiBenXianXi_SJB where SJ_BianHao=:b", {{"b", number}});
  }
  QStringList logRows() {
    return rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID");
  }
};

TEST_P(SupplierDialogTest, AddChecksTheInputsAndTheNumberOverEveryCompany) {
  auto d = open("1");
  EXPECT_EQ(d->windowTitle(), "商家信息添加");
  EXPECT_EQ(d->Edit1->text(), "SJ000001");  // an empty table
  for (auto [number, name, warning] : {std::tuple{"", "东方纸业", "商家编号不能为空"},
                                       std::tuple{"SJ000001", "", "商家名称不能为空"}}) {
    jx::test::retype(d->Edit1, QString::fromUtf8(number));
    jx::test::retype(d->ComboBox2, QString::fromUtf8(name));
    d->saveButton->click();
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(warning));
  }
  EXPECT_EQ(scalar("select count(*) from SJZL_ShangJiaJiBenXianXi_SJB"), "0");

  addSupplier("GS000003", "SJ000009", "别家");
  jx::test::retype(d->Edit1, "SJ000009");
  jx::test::retype(d->ComboBox2, "东方纸业");
  d->saveButton->click();
  settle();
  EXPECT_EQ(ui_->lastText(), "当前商家编号已存在");

  // Trimmed, no category, the own company and today's date; "连续添加" stays open with the
  // number just used in the box (it gets the focus), and that number is refused.
  d->LianXuTianJia->click();
  jx::test::retype(d->Edit1, " SJ000010 ");
  jx::test::retype(d->ComboBox2, " 东方纸业 ");
  jx::test::retype(d->ComboBox4, "13900000001");
  jx::test::retype(d->Memo4, "送货上门'");
  d->saveButton->click();
  settle();
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(ui_->lastText(), "商家信息添加成功");
  EXPECT_EQ(supplier("SJ000010", "SJ_GongSiID,SJ_MingCheng,SJ_ShouJi,SJ_LeiBieID,SJ_RiQi,SJ_BeiZhu"),
            "GS000002|东方纸业|13900000001||2026-12-13|送货上门'");
  EXPECT_EQ(logRows(), QStringList{"商家资料管理|添加商家信息|添加成功"});
  EXPECT_EQ(d->ComboBox2->currentText(), "");
  EXPECT_EQ(d->Edit1->text(), " SJ000010 ");
  EXPECT_TRUE(d->Edit1->isEnabled());
  jx::test::retype(d->Edit1, "SJ000010");
  jx::test::retype(d->ComboBox2, "又一家");
  d->saveButton->click();
  settle();
  EXPECT_EQ(ui_->lastText(), "当前商家编号已存在");
  d->close();  // the close box: it goes as it goes in the program

  // The proposal follows the highest identity, whatever was typed by hand.
  const QString highest = scalar("select max(SJ_ID) from SJZL_ShangJiaJiBenXianXi_SJB");
  d = open("1");
  EXPECT_EQ(d->Edit1->text(), QString("SJ%1").arg(highest.toInt() + 1, 6, 10, QChar('0')));
  d->close();  // the close box: it goes as it goes in the program
}

// Without a category of the own company the panel stays closed and says so.
TEST_P(SupplierDialogTest, NoCategoryOpensNoPanel) {
  exec("insert into SJZL_ShangJiaLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000009','别家')");
  auto d = open("1");
  d->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "商家类别为空，请添加商家类别信息");
  EXPECT_FALSE(d->Panel1->isVisible());
  d->close();
}

TEST_P(SupplierDialogTest, EditKeepsCompanyNumberAndDateAndViewChangesNothing) {
  addSupplier("GS000003", "SJ000001", "东方纸业");
  exec("insert into SJZL_ShangJiaLeiBieXiangXi_SJB (PID,LB_GongSiID,LB_MingCheng) values ('0','GS000002','纸品')");
  auto d = open("2", "SJ000001");
  EXPECT_EQ(d->windowTitle(), "商家信息修改");
  EXPECT_FALSE(d->Edit1->isEnabled());
  EXPECT_EQ(d->ComboBox2->currentText(), "东方纸业");
  jx::test::retype(d->ComboBox2, "东方纸业公司");
  // The category is chosen, not typed, in a panel over the inputs under it: no window of its own.
  d->SpeedButton3->click();
  ASSERT_TRUE(d->Panel1->isVisible());
  EXPECT_EQ(d->Panel1->window(), d.data());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(d->Panel1->geometry().intersects(QRect(d->ComboBox2->mapTo(d, QPoint()), d->ComboBox2->size())));
  d->SpeedButton8->click();  // 放弃
  EXPECT_FALSE(d->Panel1->isVisible());
  EXPECT_EQ(d->Edit2->text(), "");
  d->SpeedButton3->click();
  const auto found = d->TreeView1->findItems("纸品", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  jx::test::clickNode(d->TreeView1, found.front());
  d->SpeedButton7->click();  // 选择
  EXPECT_FALSE(d->Panel1->isVisible());
  EXPECT_EQ(d->Edit2->text(), "纸品");
  d->saveButton->click();
  settle();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(ui_->lastText(), "商家信息修改成功");
  EXPECT_EQ(supplier("SJ000001", "SJ_GongSiID,SJ_MingCheng,SJ_LeiBieID,SJ_RiQi"), "GS000003|东方纸业公司|纸品|2026-01-01");
  EXPECT_EQ(logRows(), QStringList{"商家资料管理|修改商家信息|修改成功"});

  d = open("0", "SJ000001");
  EXPECT_EQ(d->windowTitle(), "商家详细信息");
  EXPECT_FALSE(d->saveButton->isVisible());
  EXPECT_FALSE(d->inputGroup()->isEnabled());
  const int boxes = ui_->shown.size();
  d->exitButton->click();
  settle();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(ui_->shown.size(), boxes);  // no question in view mode

  d = open("0", "SJ000404");
  settle();
  EXPECT_EQ(ui_->lastText(), "当前信息不存在，系统将会自动关闭当前窗口");
  EXPECT_TRUE(d.isNull());
}

// A save the server never answers says which save failed, and nothing more.
TEST_P(SupplierDialogTest, ASaveLostOnTheConnectionSaysWhichSaveFailed) {
  addSupplier("GS000002", "SJ000001", "东方纸业");
  auto adding = open("1");
  auto editing = open("2", "SJ000001");
  jx::test::retype(adding->ComboBox2, "又一家");
  conn_.Close();
  server_.stop();
  const std::tuple<TJShangJiaXiangXiXinXi*, const char*> cases[] = {
      {adding.data(), "添加失败，请确定数据连接或更新数据连接"}, {editing.data(), "修改失败，请确定数据连接或更新数据连接"}};
  for (const auto& [d, text] : cases) {
    const int failures = ctx_.failures;
    d->saveButton->click();
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(text));
    EXPECT_EQ(ui_->shown.back().icon, jx::ui::Icon::Warning);
    EXPECT_EQ(ctx_.failures, failures);  // no GengXin_Data besides the dialog's own text
    EXPECT_TRUE(d->isVisible());  // the inputs stay as typed
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SupplierDialogTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
