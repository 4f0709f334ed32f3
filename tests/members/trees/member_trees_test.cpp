// The member region, level and SMS preset editors: what each does differently on the kit's tree
// editor (change on select, required discount and points, a tree shared by all companies and a
// delete right), their company scoping and in-use refusals, on both databases.
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "members/TJDuanXinYuSheGuanLi.h"
#include "members/TJKeHuLeiBieGuanLi.h"
#include "members/TJKeHuQuYuGuanLi.h"
#include "members/register_windows.h"
#include "kit/data_call.h"
#include "kit/window_registry.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"

namespace {

using jx::kit::TreeMode;

class MemberTreesTest : public jx::kit::testing::KitServerTest {
 protected:
  QString addRow(const QString& table, const QString& nameColumn, const QString& companyColumn, const QString& company,
                 const QString& pid, const QString& name) {
    if (companyColumn.isEmpty())
      exec(QString("insert into %1(PID,%2) values(:p,:n)").arg(table, nameColumn), {{"p", pid}, {"n", name}});
    else
      exec(QString("insert into %1(PID,%2,%3) values(:p,:g,:n)").arg(table, companyColumn, nameColumn),
           {{"p", pid}, {"g", company}, {"n", name}});
    return scalar(QString("select max(ID) from %1").arg(table));
  }
  QString addRegion(const QString& company, const QString& pid, const QString& name) {
    return addRow("KHZL_KeHuQuYuXinangXi_SJB", "QY_MingCheng", "QY_GongSiID", company, pid, name);
  }
  QString addLevel(const QString& company, const QString& pid, const QString& name) {
    return addRow("KHZL_KeHuLeiBieXiangXi_SJB", "LB_MingCheng", "LB_GongSiID", company, pid, name);
  }
  void addMember(const QString& company, const QString& region, const QString& level) {
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_GongSiID,KH_BianHao,KH_QuYuID,KH_LeiBieID) values(:g,'HY0001',:q,:l)",
         {{"g", company}, {"q", region}, {"l", level}});
  }
  QStringList logRows() {
    return rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ShuoMing from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID");
  }
  static QStringList shown(jx::kit::TreeEditor& e) {
    QStringList out;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
      out << QString(depth * 2, ' ') + n->text(0);
      for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < e.TreeView1->topLevelItemCount(); ++i) walk(e.TreeView1->topLevelItem(i), 0);
    return out;
  }
  template <class W>
  QPointer<W> open() {
    QPointer<W> w = new W(ctx_);
    w->show();
    return w;
  }
};

TEST_P(MemberTreesTest, RegionsAreTheOwnCompanysAndSelectingOneStartsItsChange) {
  ctx_.jx.CaoZuoYuan = "张三";
  ctx_.jx.GS_MingCheng = "玑星二店";
  addRegion("GS000001", "0", "总店区域");  // the head company's: not shown to GS000002, and vice versa
  const QString east = addRegion("GS000002", "0", "东区");
  addRegion("GS000002", "77", "失去上级");  // its parent is nowhere: never shown
  auto w = open<TJKeHuQuYuGuanLi>();
  EXPECT_EQ(shown(*w), QStringList({"东区"}));
  EXPECT_EQ(w->mode(), TreeMode::None);

  // A click is the change: 确定 at once, the tick and remark as stored.
  exec("update KHZL_KeHuQuYuXinangXi_SJB set QY_TongJI='1',QY_BeiZhu='老城',QY_RiQi='2020-05-06' where ID=:i", {{"i", east}});
  jx::test::clickNodeId(w->TreeView1, east);
  EXPECT_EQ(w->mode(), TreeMode::Change);
  EXPECT_FALSE(w->SpeedButton4->isHidden());
  EXPECT_TRUE(w->CheckBox1->isChecked());
  EXPECT_EQ(w->DateTimePicker1->date(), QDate(2020, 5, 6));
  w->Edit2->clear();
  jx::test::typeText(w->Edit2, " 东区'一 ");
  w->CheckBox1->setChecked(false);
  w->SpeedButton4->click();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否修改会员区域");
  EXPECT_EQ(ui_->lastText(), "会员区域修改成功");
  EXPECT_EQ(rows("select QY_GongSiID,QY_MingCheng,QY_TongJI,QY_BeiZhu,QY_RiQi from KHZL_KeHuQuYuXinangXi_SJB where ID=:i", {{"i", east}}),
            QStringList({"GS000002|东区'一|0|老城|2020-05-06"}));  // the date stays

  // Adding below keeps the tick as it is and dates the new region today.
  w->CheckBox1->setChecked(true);
  w->SpeedButton2->click();
  EXPECT_TRUE(w->CheckBox1->isChecked());
  EXPECT_EQ(w->Edit2->text(), "");
  jx::test::typeText(w->Edit2, "城东");
  w->SpeedButton4->click();
  EXPECT_EQ(rows("select PID,QY_GongSiID,QY_MingCheng,QY_TongJI,QY_RiQi from KHZL_KeHuQuYuXinangXi_SJB where QY_MingCheng='城东'"),
            QStringList({east + "|GS000002|城东|1|2026-12-13"}));
  EXPECT_EQ(shown(*w), QStringList({"东区'一", "  城东"}));
  EXPECT_EQ(logRows(), QStringList({"会员区域管理|修改会员区域|玑星二店张三修改会员区域",
                                    "会员区域管理|添加会员区域|玑星二店张三添加下级会员区域"}));
  w->close();
}

TEST_P(MemberTreesTest, RegionsAndLevelsInUseByAMemberOfAnyCompanyStay) {
  const QString region = addRegion("GS000002", "0", "南区");
  const QString level = addLevel("GS000002", "0", "金卡");
  addMember("GS000009", region, level);

  auto r = open<TJKeHuQuYuGuanLi>();
  jx::test::clickNodeId(r->TreeView1, region);
  r->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有会员存在，不能进行删除操作");
  r->close();

  auto l = open<TJKeHuLeiBieGuanLi>();
  jx::test::clickNodeId(l->TreeView1, level);
  l->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有客户会员存在，不能进行删除操作");
  exec("delete from KHZL_KeHuZiLiaoXiangXi_SJB");
  l->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前客户会员类别删除成功");
  EXPECT_TRUE(shown(*l).isEmpty());
  EXPECT_EQ(logRows(), QStringList({"客户会员类别管理|删除客户会员类别|删除客户会员类别"}));
  l->close();
}

// With the server gone the level editor tells a lost select or delete as the general failure
// without reconnecting, while its save, and every failure of the region editor, reconnect.
TEST_P(MemberTreesTest, ALostSelectOrDeleteOfALevelIsTheGeneralFailure) {
  const QString gold = addLevel("GS000002", "0", "金卡");
  const QString silver = addLevel("GS000002", "0", "银卡");
  const QString east = addRegion("GS000002", "0", "东区");
  const QString west = addRegion("GS000002", "0", "西区");
  auto levels = open<TJKeHuLeiBieGuanLi>();
  auto regions = open<TJKeHuQuYuGuanLi>();
  jx::test::clickNodeId(levels->TreeView1, gold);
  jx::test::clickNodeId(regions->TreeView1, east);
  conn_.Close();
  server_.stop();
  ui_->shown.clear();

  jx::test::clickNodeId(levels->TreeView1, silver);
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  levels->SpeedButton6->click();  // asked, then the in-use test fails
  EXPECT_EQ(ui_->shown.size(), 3);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  EXPECT_EQ(shown(*levels), QStringList({"金卡", "银卡"}));
  EXPECT_EQ(ctx_.failures, 0);
  levels->SpeedButton3->click();
  jx::test::retype(levels->Edit1, "9");
  jx::test::retype(levels->Edit3, "0");
  levels->SpeedButton4->click();
  EXPECT_EQ(ctx_.failures, 1);
  EXPECT_EQ(ui_->shown.size(), 4);  // the question alone: GengXin_Data tells the rest

  jx::test::clickNodeId(regions->TreeView1, west);
  EXPECT_EQ(ctx_.failures, 2);
  regions->SpeedButton6->click();
  EXPECT_EQ(ctx_.failures, 3);
  EXPECT_EQ(ui_->shown.size(), 5);  // the delete's question
  levels->close();
  regions->close();
}

// The SMS editor handles no failed data access of its own: selecting, deleting, saving and
// the load at show each end in the general failure alone, and nothing reconnects.
TEST_P(MemberTreesTest, EveryFailureOfTheSmsEditorIsTheGeneralFailure) {
  addRow("DXPT_DuanXinYuSheNeiRong_SJB", "DX_MingCheng", "", "", "0", "节日问候");
  const QString other = addRow("DXPT_DuanXinYuSheNeiRong_SJB", "DX_MingCheng", "", "", "0", "生日祝福");
  auto w = open<TJDuanXinYuSheGuanLi>();
  ASSERT_EQ(shown(*w), QStringList({"节日问候", "生日祝福"}));
  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  QTreeWidgetItem* node = w->TreeView1->SearchNode(other);
  ASSERT_NE(node, nullptr);
  QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(node).center());
  EXPECT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  w->SpeedButton6->click();  // asked, then the delete fails
  EXPECT_EQ(ui_->shown.size(), 3);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  w->SpeedButton1->click();
  jx::test::typeText(w->Memo1, QStringLiteral("新品到店"));
  w->SpeedButton4->click();  // asked, then the save fails; the mode and the text stay
  EXPECT_EQ(ui_->shown.size(), 5);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  EXPECT_EQ(w->mode(), TreeMode::AddBeside);
  EXPECT_EQ(w->Memo1->toPlainText(), "新品到店");
  auto again = open<TJDuanXinYuSheGuanLi>();
  EXPECT_EQ(ui_->shown.size(), 6);
  EXPECT_EQ(ui_->lastText(), jx::kit::kGeneralFailureText);
  EXPECT_EQ(ctx_.failures, 0);
  ui_->answers = {jx::ui::Answer::Yes};
  w->close();
  again->close();
}

TEST_P(MemberTreesTest, LevelsNeedADiscountAndPointsAndANewLevelStartsFromTheShownOnes) {
  ctx_.jx.GongSiID = "GS000001";  // the head company sees only its own levels here
  addLevel("GS000002", "0", "分店等级");
  auto w = open<TJKeHuLeiBieGuanLi>();
  EXPECT_TRUE(shown(*w).isEmpty());
  EXPECT_EQ(w->Edit1->text(), "1");
  EXPECT_EQ(w->Edit3->text(), "0");

  w->SpeedButton1->click();
  struct Case {
    QString name, discount, points, warning;
  };
  const Case refused[] = {{"", "1", "0", "请输入等级名称"}, {"银卡", "", "0", "请输入折扣"}, {"银卡", "9", "", "请输入积分"}};
  for (const Case& c : refused) {
    jx::test::retype(w->Edit2, c.name);
    jx::test::retype(w->Edit1, c.discount);
    jx::test::retype(w->Edit3, c.points);
    const int boxes = ui_->shown.size();
    w->SpeedButton4->click();
    EXPECT_EQ(ui_->shown.size(), boxes + 1) << c.warning.toStdString();  // no question follows
    EXPECT_EQ(ui_->lastText(), c.warning);
  }
  // Only digits and points reach the discount.
  w->Edit1->clear();
  jx::test::typeText(w->Edit1, "9.5折");
  EXPECT_EQ(w->Edit1->text(), "9.5");
  jx::test::retype(w->Edit3, "1000");
  w->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "客户会员等级添加成功");
  const QString silver = scalar("select ID from KHZL_KeHuLeiBieXiangXi_SJB where LB_MingCheng='银卡'");

  // Selecting shows a level; 添加等级 keeps its discount and points for the next one.
  jx::test::clickNodeId(w->TreeView1, silver);
  EXPECT_EQ(w->mode(), TreeMode::AddBeside);  // selecting is not changing here
  w->SpeedButton1->click();
  EXPECT_EQ(w->Edit2->text(), "");
  EXPECT_EQ(w->Edit1->text(), "9.5");
  EXPECT_EQ(w->Edit3->text(), "1000");
  jx::test::retype(w->Edit2, "   ");  // blanks pass the test and are stored empty
  w->SpeedButton4->click();
  EXPECT_EQ(rows("select PID,LB_GongSiID,LB_MingCheng,LB_SheKou,LB_JiFen,LB_RiQi from KHZL_KeHuLeiBieXiangXi_SJB "
                 "where LB_GongSiID='GS000001' order by ID"),
            QStringList({"0|GS000001|银卡|9.5|1000|2026-12-13", "0|GS000001||9.5|1000|2026-12-13"}));

  jx::test::clickNodeId(w->TreeView1, silver);
  w->SpeedButton3->click();
  jx::test::retype(w->Edit3, "2000");
  w->SpeedButton4->click();
  EXPECT_EQ(ui_->lastText(), "客户会员等级修改成功");
  EXPECT_EQ(scalar("select LB_JiFen from KHZL_KeHuLeiBieXiangXi_SJB where ID=:i", {{"i", silver}}), "2000");
  EXPECT_EQ(logRows(), QStringList({"客户会员等级管理|添加客户会员等级|添加客户会员等级",
                                    "客户会员等级管理|添加客户会员等级|添加客户会员等级",
                                    "客户会员类别管理|修改客户会员等级|修改客户会员等级"}));
  w->close();
}

TEST_P(MemberTreesTest, SmsPresetsAreSharedAddContinuouslyAndNeedTheDeleteRight) {
  const QString greeting = addRow("DXPT_DuanXinYuSheNeiRong_SJB", "DX_MingCheng", "", "", "0", "节日问候");
  ctx_.jx.GongSiID = "GS000005";  // every company sees the same presets
  auto w = open<TJDuanXinYuSheGuanLi>();
  EXPECT_EQ(shown(*w), QStringList({"节日问候"}));
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "请选择删除短信预设内容");

  // Two texts below the greeting in one go; Enter in the text saves.
  jx::test::clickNodeId(w->TreeView1, greeting);
  w->SpeedButton2->click();
  ASSERT_TRUE(w->CheckBox1);
  EXPECT_FALSE(w->CheckBox1->isHidden());
  w->CheckBox1->setChecked(true);
  for (const char* text : {"新年快乐，全场 8 折", "中秋 100% 有礼"}) {
    jx::test::typeText(w->Memo1, QString::fromUtf8(text));
    QTest::keyClick(w->Memo1, Qt::Key_Return);
    EXPECT_EQ(ui_->lastText(), "短信预设内容添加成功");
    EXPECT_EQ(w->Memo1->toPlainText(), "");
    EXPECT_EQ(w->mode(), TreeMode::AddBelow);
  }
  EXPECT_EQ(shown(*w), QStringList({"节日问候", "  新年快乐，全场 8 折", "  中秋 100% 有礼"}));
  w->SpeedButton5->click();  // 放弃: asked, and 连续添加 goes away
  EXPECT_EQ(ui_->lastText(), "是否放弃当前下级短信预设内容添加");
  EXPECT_TRUE(w->CheckBox1->isHidden());

  // Only an operator with the right deletes, and then a leaf only.
  const QString last = scalar("select max(ID) from DXPT_DuanXinYuSheNeiRong_SJB");
  jx::test::clickNodeId(w->TreeView1, last);
  ctx_.grant = false;
  const int boxes = ui_->shown.size();
  w->SpeedButton6->click();
  EXPECT_EQ(ctx_.checks.last(), "短信预设管理/删除短信");
  EXPECT_EQ(ui_->shown.size(), boxes);
  ctx_.grant = true;
  jx::test::clickNodeId(w->TreeView1, greeting);
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前类别还有子类别存在，请先删除子类别");
  jx::test::clickNodeId(w->TreeView1, last);
  w->SpeedButton6->click();
  EXPECT_EQ(ui_->lastText(), "当前短信预设内容删除成功");
  EXPECT_EQ(rows("select PID,DX_MingCheng from DXPT_DuanXinYuSheNeiRong_SJB order by ID"),
            QStringList({"0|节日问候", greeting + "|新年快乐，全场 8 折"}));
  EXPECT_EQ(logRows(), QStringList({"短信预设管理|添加短信预设内容|添加下级短信预设内容",
                                    "短信预设管理|添加短信预设内容|添加下级短信预设内容",
                                    "短信预设管理|删除短信预设内容|删除短信预设内容"}));
  w->close();
}

TEST_P(MemberTreesTest, TheMenuOpensEachEditorUnderItsPermissionName) {
  registerMembersWindows();
  const struct {
    const char* permission;
    const char* title;
  } windows[] = {{"会员区域管理", "会员区域管理"}, {"会员等级管理", "会员等级管理"}, {"短信预设管理", "短信预设管理"}};
  for (const auto& w : windows) {
    const auto make = jx::kit::registeredWindow(w.permission);
    ASSERT_TRUE(make) << w.permission;
    QWidget* window = make(ctx_);
    EXPECT_EQ(window->windowTitle(), w.title);
    delete window;
    jx::kit::unregisterWindow(w.permission);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, MemberTreesTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
