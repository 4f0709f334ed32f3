// Salary templates driven as an operator would: the number from the time of 添加, a second
// client in the same second given the next one, a taken number renewed, the fraction stored as
// typed or refused when the payroll could not read it, items added with
// 连续添加 and shown as money, an item edited after its template went, and the delete that
// takes the items along but is refused while staff name the template.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "kit/lists/related_rows.h"
#include "staff/TJGongZiMoBanGuanLi.h"
#include "staff/TJGongZiXiangMuXiangXi.h"
#include "staff/salary_templates.h"
#include "tests/staff/department_picker.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

TEST(SalaryTemplateRules, NumbersPresetsAndAmounts) {
  EXPECT_EQ(jx::staff::itemPresets("扣款项目"), QStringList{"保险"});
  EXPECT_EQ(jx::staff::itemPresets("其他").size(), 0);
  for (const char* ok : {"0", "12.5", "3000.", ".5", "0.1234"}) EXPECT_TRUE(jx::staff::readableAmount(ok)) << ok;
  for (const char* bad : {"", ".", "1.2.3", "-1", "1e3", "1,000", "0.12345", "123456789012345"})
    EXPECT_FALSE(jx::staff::readableAmount(bad)) << bad;
}

class SalaryTemplateTest : public jx::staff::testing::StaffServerTest {
 protected:
  QPointer<TJGongZiMoBanGuanLi> open() {
    QPointer<TJGongZiMoBanGuanLi> w = new TJGongZiMoBanGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(0);  // the templates load once the window is up
    return w;
  }
  void fill(TJGongZiMoBanGuanLi& w, const QString& name, const QString& fraction) {
    jx::test::retype(w.Edit1, "销售部");
    jx::test::retype(w.Edit2, name);
    jx::test::retype(w.Edit3, fraction);
  }
  static void clickTab(QTabWidget& tabs, int i) {
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
  }
  QString count(const QString& table, const QString& where = "1=1") {
    return scalar("select count(*) from " + table + " where " + where);
  }
  void selectTemplate(TJGongZiMoBanGuanLi& w, const QString& number) {
    for (int r = 0; r < w.list()->rowCount(); ++r)
      if (w.list()->cell(r, "MB_BianHao") == number) jx::test::clickRow(w.list()->view(), r);
  }
  QPointer<TJGongZiXiangMuXiangXi> item(const QString& mode, const QString& kind, const QString& number, const QString& id = {}) {
    QPointer<TJGongZiXiangMuXiangXi> d = new TJGongZiXiangMuXiangXi(ctx_);
    d->Var_GongNeng = mode;
    d->LeiXing = kind;
    d->ID = id;
    d->Edit1->setText(number);
    d->show();
    ctx_.clock.advance(100);
    return d;
  }
};

TEST_P(SalaryTemplateTest, TwoAddsInOneSecondGetTwoNumbersAndATakenNumberIsRenewed) {
  auto a = open();
  auto b = open();
  EXPECT_EQ(a->minimumSize(), QSize(1028, 387));  // a fixed size
  EXPECT_EQ(a->maximumSize(), QSize(1028, 387));
  a->button("添加")->click();
  b->button("添加")->click();
  ASSERT_EQ(a->Label2->text(), "MB20261213093000");
  ASSERT_EQ(b->Label2->text(), "MB20261213093001");  // the second of the same second is bumped
  fill(*a, "店员", "5");  // outside 0.1..1: stored as typed
  a->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "工资模板添加成功");
  EXPECT_FALSE(a->editing());
  EXPECT_EQ(a->list()->rowCount(), 1);
  EXPECT_EQ(scalar("select MB_JSFS1 from GSCW_YuanGongGongZiMoBan_SJB"), "5");
  EXPECT_EQ(scalar("select MB_GongSiID from GSCW_YuanGongGongZiMoBan_SJB"), "GS000002");

  // A fraction the payroll could not read is refused before anything is asked or written.
  fill(*b, "店长", "0.12345");
  b->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "销售提成只能是数字，最多四位小数");
  EXPECT_TRUE(b->editing());
  jx::test::retype(b->Edit3, "0.2");
  b->SpeedButton2->click();
  EXPECT_EQ(count("GSCW_YuanGongGongZiMoBan_SJB"), "2");

  // A number some other writer stored meanwhile: refused, renewed, saved on the next 确定.
  b->button("添加")->click();
  const QString number = b->Label2->text();
  addTemplate(number, "别处写入", "GS000002");
  fill(*b, "收银", "0");
  b->SpeedButton2->click();
  EXPECT_EQ(ui_->lastText(), "当前编号已存在");
  EXPECT_NE(b->Label2->text(), number);  // renewed; nothing saved yet
  EXPECT_TRUE(b->editing());
  EXPECT_EQ(count("GSCW_YuanGongGongZiMoBan_SJB"), "3");
  b->SpeedButton2->click();
  EXPECT_EQ(count("GSCW_YuanGongGongZiMoBan_SJB"), "4");

  // Another company's templates are not listed.
  addTemplate("MB20200101000000", "别家", "GS000003");
  b->button("更新")->click();
  ctx_.clock.advance(0);
  EXPECT_EQ(b->list()->rowCount(), 4);
  a->close();
  b->close();
}

TEST_P(SalaryTemplateTest, ItemsAreAddedContinuouslyAndRefusedOnceTheTemplateIsGone) {
  addTemplate("MB20261201090000", "店员模板", "GS000002");
  auto d = item("1", "工资项目", "MB20261201090000");
  EXPECT_EQ(d->windowTitle(), "工资项目添加");
  EXPECT_EQ(d->minimumSize(), QSize(356, 290));  // a fixed size
  EXPECT_EQ(d->maximumSize(), QSize(356, 290));
  EXPECT_EQ(d->ComboBox1->count(), 4);
  EXPECT_TRUE(d->CheckBox1->isChecked());
  jx::test::retype(d->ComboBox1->lineEdit(), "基本工资");
  jx::test::retype(d->Edit2, "0.12345");  // the payroll could not add it up
  d->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "金额只能是数字，最多四位小数");
  EXPECT_EQ(count("GSCW_GongZiMoBanPeiZhi_SJB"), "0");
  jx::test::retype(d->Edit2, "3000");
  d->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "工资项目添加成功");
  EXPECT_FALSE(d.isNull());           // 连续添加 keeps it open, emptied
  EXPECT_EQ(d->Edit2->text(), "");
  jx::test::retype(d->ComboBox1->lineEdit(), "加班");  // outside the presets
  jx::test::retype(d->Edit2, "12.5");
  QTest::keyClick(d->Memo1, Qt::Key_Return);  // Enter in 说明 presses 确定
  EXPECT_EQ(ui_->lastText(), "工资项目添加成功");
  EXPECT_EQ(d->Edit2->text(), "");
  d->close();

  auto w = open();
  selectTemplate(*w, "MB20261201090000");
  jx::kit::RelatedPanes& panes = *w->related();
  clickTab(panes, 1);  // 工资项目, after the page 工资详细
  ctx_.clock.advance(0);
  ASSERT_EQ(panes.pane(0)->rowCount(), 2);
  EXPECT_EQ(panes.pane(0)->cell(1, "PZ_JinE"), "12.50");
  EXPECT_EQ(panes.statusLine(0)->text(), "系统提示：当前共有 2 条工资项目。");
  clickTab(panes, 3);
  ctx_.clock.advance(0);
  EXPECT_EQ(panes.statusLine(2)->text(), "系统提示：当前共有 0 条扣款项目。");

  const QString id = scalar("select PZ_ID from GSCW_GongZiMoBanPeiZhi_SJB where PZ_XiangMu='加班'");
  auto edit = item("2", "工资项目", "", id);
  EXPECT_EQ(edit->windowTitle(), "工资项目修改");
  EXPECT_EQ(edit->Edit1->text(), "MB20261201090000");
  exec("delete from GSCW_YuanGongGongZiMoBan_SJB");
  jx::test::retype(edit->Edit2, "99");
  edit->SpeedButton1->click();
  EXPECT_EQ(ui_->lastText(), "工资模板不存在，不能添加工资项目");
  EXPECT_EQ(scalar("select PZ_JinE from GSCW_GongZiMoBanPeiZhi_SJB where PZ_ID=:i", {{"i", id}}), "12.5");
  edit->close();
  w->close();
}

// The category is a department picked by the "…" button: 选择 takes the name, 放弃 and Escape
// leave it; the picker goes away each time and the program goes on.
TEST_P(SalaryTemplateTest, DepartmentPickerChoosesGivesUpAndEscapes) {
  addDepartment("0", "销售部", "GS000002");
  auto w = open();
  w->button("添加")->click();
  using jx::staff::testing::PickerAnswer;
  const struct {
    PickerAnswer answer;
    const char* category;
  } cases[] = {
      {{PickerAnswer::Choose, "销售部"}, "销售部"},
      {{PickerAnswer::GiveUp, "销售部"}, "销售部"},
      {{PickerAnswer::Escape, "销售部"}, "销售部"},
  };
  jx::test::retype(w->Edit1, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.node);
    QString title;
    EXPECT_TRUE(jx::staff::testing::pickDepartment(w->SpeedButton1, c.answer, &title));
    EXPECT_EQ(title, "类别");  // the field it fills, not the program's name
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->Edit1->text(), QString::fromUtf8(c.category));
  }
  w->close();
}

TEST_P(SalaryTemplateTest, DeleteTakesTheItemsAlongButNotWhileStaffUseIt) {
  addTemplate("MB1", "甲", "GS000002");
  addTemplate("MB2", "乙", "GS000002");
  for (const char* t : {"MB1", "MB2"})
    exec("insert into GSCW_GongZiMoBanPeiZhi_SJB(PZ_BianHao,PZ_LeiXing,PZ_XiangMu,PZ_JinE) values(:b,'补贴项目','通讯补贴','100')",
         {{"b", t}});
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_GongSiID,YG_GongZiMoKuai) values('YG000001','GS000002','MB1')");
  auto w = open();
  selectTemplate(*w, "MB1");
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "当前工资模板还有员工使用，不能进行删除操作");
  EXPECT_EQ(count("GSCW_GongZiMoBanPeiZhi_SJB", "PZ_BianHao='MB1'"), "1");

  selectTemplate(*w, "MB2");
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "工资模板删除成功,");
  EXPECT_EQ(count("GSCW_YuanGongGongZiMoBan_SJB"), "1");
  EXPECT_EQ(count("GSCW_GongZiMoBanPeiZhi_SJB"), "1");
  EXPECT_EQ(w->list()->rowCount(), 1);
  ASSERT_FALSE(ctx_.logs.empty());
  EXPECT_EQ(ctx_.logs.back().WenBen, "删除工资模板，删除编号：MB2");
  w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, SalaryTemplateTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
