// The member details dialog driven as an operator would: registering a member (number proposal,
// card number copied, level, staff and referrer choices, the checks in order, the number unique
// over every company, "连续添加"), two tills adding the first member at once, editing while a
// till posts to the same member, and viewing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "common/password.h"
#include "members/TJKeHuHuiYuanXiangXi.h"
#include "members/register_windows.h"
#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members_fixture.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/trees/tree_editor.h"
#include "kit/trees/tree_view.h"
#include "kit/window_registry.h"
#include "tests/support/focus_order.h"
#include "tests/support/when_modal.h"
#include "tests/support/list_rows.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"

namespace {

using jx::test::chooseItem;
using jx::test::retype;

class DetailsTest : public jx::members::testing::MembersTest {
 protected:
  // A dialog in `mode` for `number`, past its start-up.
  TJKeHuHuiYuanXiangXi* open(const QString& mode, const QString& number = {}) {
    auto* d = new TJKeHuHuiYuanXiangXi(ctx_);
    d->Var_GongNeng = mode;
    d->Edit1->setText(number);  // as openMemberDetails hands it over
    d->show();
    ctx_.clock.advance(500);
    return d;
  }
  static void pickFirst(QTreeWidget* list) { jx::test::clickNode(list, list->topLevelItem(0)); }
  QString column(const QString& number, const QString& c) {
    return scalar("select " + c + " from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b", {{"b", number}});
  }
};

TEST_P(DetailsTest, RegistersAMemberAfterTheChecksInOrder) {
  addMember("JX000001", "别店会员", "139", "GS000003");  // the number is taken in another company
  QPointer<TJKeHuHuiYuanXiangXi> d = open("1");
  EXPECT_EQ(d->windowTitle(), "客户会员添加");
  EXPECT_EQ(d->Edit1->text(), "JX000002");  // highest identity + 1, over all companies
  EXPECT_EQ(d->Edit9->text(), "JX000002");
  EXPECT_EQ(d->Edit7->text(), "正常");
  retype(d->Edit9, "JX000001 ");
  EXPECT_EQ(d->Edit1->text(), "JX000001");  // the card number is the member number, trimmed

  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "请输入会员姓名");
  retype(d->Edit2, "赵六");
  jx::test::whenModal<jx::kit::TreePicker>([](jx::kit::TreePicker* p) {
    jx::test::doubleClickNode(p->tree, p->tree->topLevelItem(0));
  });
  d->saveButton->click();
  EXPECT_EQ(ui_->shown.back().text, "请选择会员等级");
  EXPECT_EQ(d->C_LeiBieID, level_);  // the own company's 金卡, not the other's of the same name
  EXPECT_EQ(d->ComboBox1->text(), "金卡");
  jx::test::whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) {
    jx::test::doubleClickRow(c->view(), 0);
  });
  d->saveButton->click();
  EXPECT_EQ(ui_->shown.back().text, "请选择业务主管");
  EXPECT_EQ(d->GuanLiYuanID, "YG000001");
  EXPECT_EQ(d->Edit5->text(), "主管甲");

  // The number is checked before the password.
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "当前会员卡号已存在");  // unique over every company
  retype(d->Edit1, "JX000009");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "请输入管理密码");
  EXPECT_EQ(d->focusWidget(), d->Edit6);
  retype(d->Edit6, "pw 1");
  d->addressButton->click();  // the builder's parts chosen, not written
  chooseItem(d->addressGroup->ComboBox13, "3");
  chooseItem(d->addressGroup->ComboBox14, "二单元");
  retype(d->addressGroup->ComboBox15->lineEdit(), "501");
  chooseItem(d->addressGroup->ComboBox16, "室");
  d->LianXuTianJia->click();
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "客户会员信息添加成功");

  const QStringList row = rows(
      "select KH_KaHao,KH_MingCheng,KH_GongSiID,KH_LaiYuan,KH_LeiBieID,KH_GuanLiYuanID,KH_DangQianJiFen,"
      "KH_ZongJiFen,KH_DangQianYuCun,KH_XiaoFeiZongE,KH_ZhuangTai,KH_RiQi,KH_ZuiJinLianXiRiQi,KH_YouXiaoQiXian"
      " from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='JX000009'");
  ASSERT_EQ(row.size(), 1);
  EXPECT_EQ(row[0], "JX000001|赵六|GS000002|系统|" + level_ + "|YG000001|0|0|0|0|正常|2026-12-13|2026-12-13|2026-12-13");
  const std::string stored = column("JX000009", "KH_MiMa").toStdString();
  EXPECT_TRUE(jx::isPasswordHash(stored));
  EXPECT_TRUE(jx::verifyPassword(stored, "pw 1", jx::defaultEncKey()).ok);
  EXPECT_EQ(ctx_.logs.back().QingKuang, "添加客户会员信息");
  // Nothing imported: the placeholder picture is stored as the member's photo.
  EXPECT_EQ(scalar("select count(KH_ID) from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao='JX000009' and KH_XiangPian is not null"),
            "1");

  // 连续添加: a new proposal, personal data and the address builder cleared, level and staff kept
  // for the next member.
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(d->Edit1->text(), "JX000003");
  EXPECT_TRUE(d->Edit2->text().isEmpty());
  EXPECT_TRUE(d->Edit6->text().isEmpty());
  const auto* address = d->addressGroup;
  for (QComboBox* part : {address->ComboBox13, address->ComboBox14, address->ComboBox15, address->ComboBox16})
    EXPECT_TRUE(part->currentText().isEmpty()) << part->objectName().toStdString();
  EXPECT_EQ(d->C_LeiBieID, level_);
  EXPECT_EQ(d->ComboBox1->text(), "金卡");
  EXPECT_EQ(d->Edit5->text(), "主管甲");
  d->close();
}

// Two tills register the first member at once: both dialogs propose JX000001 and both checks
// find it free. The one that writes second is told the number is taken, keeps what was typed
// and writes nothing; the table holds one JX000001.
// Enter (Tab on a "..." button) takes the operator through the member's inputs in the dialog's
// own order, not the reading order: from the card number straight to the name, the referrer
// before the sex, the region after the identity card, the join date after the counters.
TEST_P(DetailsTest, MovingOnFollowsTheMembersOwnOrder) {
  QPointer<TJKeHuHuiYuanXiangXi> d = open("1");
  QApplication::setActiveWindow(d);
  const std::vector<std::vector<QWidget*>> runs = {
      {d->Edit1,          d->Edit9,       d->Edit2,           d->Edit5,      d->staffButton,  d->ComboBox2,
       d->referrerButton, d->ComboBox17,  d->ComboBox3,       d->ComboBox4,  d->ComboBox5,    d->ComboBox6,
       d->ComboBox7,      d->ComboBox8,   d->ComboBox10,      d->ComboBox9,  d->regionButton, d->ComboBox11,
       d->ComboBox1,      d->levelButton, d->DateTimePicker2, d->ComboBox12, d->Memo1},
      {d->Edit6, d->Edit7, d->ComboBox19, d->DateTimePicker3, d->Edit3, d->Edit4, d->DateTimePicker1,
       d->addressButton}};
  for (const auto& run : runs)
    for (size_t i = 0; i + 1 < run.size(); ++i) EXPECT_TRUE(jx::test::movesOnTo(run[i], run[i + 1])) << i;
  d->close();
}

TEST_P(DetailsTest, TwoTillsAddingTheFirstMemberAtOnceMakeOneRow) {
  auto ready = [](TJKeHuHuiYuanXiangXi* d, const char* name) {
    retype(d->Edit2, QString::fromUtf8(name));  // typed through the input method
    jx::test::whenModal<jx::kit::TreePicker>([](jx::kit::TreePicker* p) {
      jx::test::doubleClickNode(p->tree, p->tree->topLevelItem(0));
    });
    QTest::mouseClick(d->saveButton, Qt::LeftButton);  // 请选择会员等级: the level picker opens
    jx::test::whenModal<jx::kit::ChooserDialog>([](jx::kit::ChooserDialog* c) {
      jx::test::doubleClickRow(c->view(), 0);
    });
    QTest::mouseClick(d->saveButton, Qt::LeftButton);  // 请选择业务主管: the staff chooser opens
    QTest::keyClicks(d->Edit6, "pw");
  };
  QPointer<TJKeHuHuiYuanXiangXi> a = open("1"), b = open("1");
  ASSERT_EQ(a->Edit1->text(), "JX000001");
  ASSERT_EQ(b->Edit1->text(), "JX000001");
  ready(a, "甲");
  ready(b, "乙");

  // While A's "add?" question is open (its check passed), B's operator adds and is answered.
  ui_->whileAsking = [&] {
    ui_->whileAsking = nullptr;
    QTest::mouseClick(b->saveButton, Qt::LeftButton);
    EXPECT_EQ(ui_->lastText(), "客户会员信息添加成功");
  };
  QTest::mouseClick(a->saveButton, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "当前会员卡号已存在");
  EXPECT_EQ(rows("select KH_BianHao,KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB"), QStringList{"JX000001|乙"});
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a->Edit2->text(), "甲");

  // A takes another number and is registered.
  retype(a->Edit1, "JX000002");
  QTest::mouseClick(a->saveButton, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "客户会员信息添加成功");
  EXPECT_EQ(rows("select KH_BianHao,KH_MingCheng from KHZL_KeHuZiLiaoXiangXi_SJB order by KH_BianHao"),
            (QStringList{"JX000001|乙", "JX000002|甲"}));
}

TEST_P(DetailsTest, EditingPersonalDataKeepsAConcurrentPosting) {
  addMember("JX000001", "张三", "13800000001", "GS000002", "12.50");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_GuanLiYuanID='YG000001',KH_ZhuangTai='正常',KH_MiMa='h' where KH_BianHao='JX000001'");
  QPointer<TJKeHuHuiYuanXiangXi> d = open("2", "JX000001");
  EXPECT_EQ(d->windowTitle(), "客户会员修改");
  EXPECT_FALSE(d->Edit1->isEnabled());
  EXPECT_FALSE(d->Edit6->isEnabled());
  EXPECT_EQ(d->ComboBox1->text(), "金卡");
  EXPECT_EQ(d->Edit5->text(), "主管甲");
  EXPECT_EQ(d->Edit4->text(), "12.50");

  // A till posts to the member while the dialog is open.
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='2.50',KH_DangQianJiFen='40' where KH_BianHao='JX000001'");
  retype(d->Edit2, "张三丰");
  d->saveButton->click();
  EXPECT_EQ(ui_->lastText(), "客户会员信息修改成功");
  EXPECT_EQ(rows("select KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_MiMa,KH_GongSiID from KHZL_KeHuZiLiaoXiangXi_SJB"),
            QStringList{"张三丰|2.50|40|h|GS000002"});
  ctx_.clock.advance(0);
  QTest::qWait(10);
  EXPECT_TRUE(d.isNull());
}

TEST_P(DetailsTest, ViewShowsTheRecordReadOnlyAndAMissingOneCloses) {
  addMember("JX000001", "张三", "13800000001", "GS000002");
  addMember("JX000002", "介绍人", "13800000002", "GS000003");
  exec("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_TuiJianRenID='JX000002' where KH_BianHao='JX000001'");
  QPointer<TJKeHuHuiYuanXiangXi> d = open("0", "JX000001");
  EXPECT_EQ(d->windowTitle(), "客户会员详细");
  EXPECT_FALSE(d->saveButton->isVisible());
  EXPECT_FALSE(d->inputGroup()->isEnabled());
  EXPECT_EQ(d->ComboBox2->text(), "介绍人");  // the referrer's name, of any company
  EXPECT_EQ(d->Edit2->text(), "张三");
  d->close();

  QPointer<TJKeHuHuiYuanXiangXi> gone = open("0", "JX404");
  EXPECT_EQ(ui_->lastText(), "当前信息不存在，系统将会自动关闭当前窗口");
  ctx_.clock.advance(0);
  QTest::qWait(10);
  EXPECT_TRUE(gone.isNull());
}

// The address builder writes the region picked in this dialog, from its top level down, and the
// building parts; before a region was picked it changes nothing.
TEST_P(DetailsTest, AddressBuilderTakesThePickedRegionsPath) {
  exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng) values('0','GS000002','浙江')");
  const QString top = scalar("select max(ID) from KHZL_KeHuQuYuXinangXi_SJB");
  exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng) values(:p,'GS000002','杭州')", {{"p", top}});
  QPointer<TJKeHuHuiYuanXiangXi> d = open("1");
  d->addressButton->click();
  chooseItem(d->addressGroup->ComboBox13, "3");
  chooseItem(d->addressGroup->ComboBox14, "二单元");
  retype(d->addressGroup->ComboBox15->lineEdit(), "501");
  chooseItem(d->addressGroup->ComboBox16, "室");
  d->addressGroup->addressOk->click();
  EXPECT_TRUE(d->ComboBox12->currentText().isEmpty());

  jx::test::whenModal<jx::kit::TreePicker>([](jx::kit::TreePicker* p) {
    jx::test::doubleClickNode(p->tree, p->tree->topLevelItem(0)->child(0));
  });
  d->regionButton->click();
  EXPECT_EQ(d->ComboBox9->text(), "杭州");
  d->addressGroup->addressOk->click();
  EXPECT_EQ(d->ComboBox12->currentText(), "浙江杭州 3栋二单元501室");
  EXPECT_FALSE(d->addressGroup->isVisible());
  d->close();
}

// Another till deletes the level or region the operator has picked, before 选择: the picker says
// so and shows the tree as it is now; no dangling id reaches the member.
TEST_P(DetailsTest, ALevelOrRegionDeletedWhileItsPickerIsOpenIsNotTaken) {
  addLevel("GS000002", "银卡", "0.9");
  exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng) values('0','GS000002','浙江')");
  exec("insert into KHZL_KeHuQuYuXinangXi_SJB(PID,QY_GongSiID,QY_MingCheng) values('0','GS000002','江苏')");
  QPointer<TJKeHuHuiYuanXiangXi> d = open("1");
  struct Picker {
    QPushButton* button;
    const char* table;
    QString* id;
  } pickers[] = {{d->levelButton, "KHZL_KeHuLeiBieXiangXi_SJB", &d->C_LeiBieID},
                 {d->regionButton, "KHZL_KeHuQuYuXinangXi_SJB", &d->QuYuID}};
  for (const Picker& k : pickers) {
    int nodesAfter = -1;
    bool stayed = false;
    jx::test::whenModal<jx::kit::TreePicker>([&](jx::kit::TreePicker* p) {
      pickFirst(p->tree);
      exec(QString("delete from ") + k.table + " where ID=:id", {{"id", jx::kit::IdTreeView::nodeId(p->tree->currentItem())}});
      p->chooseButton->click();
      stayed = p->isVisible();
      nodesAfter = p->tree->topLevelItemCount();
      p->giveUpButton->click();
    });
    k.button->click();
    EXPECT_EQ(ui_->lastText(), "当前内容不存在或已删除") << k.table;
    EXPECT_TRUE(stayed) << k.table;
    EXPECT_EQ(nodesAfter, 1) << k.table;
    EXPECT_TRUE(k.id->isEmpty()) << k.table;
  }
  d->close();
}

// A picker opens only when its load found rows: an empty region tree is told and a lost level load
// goes to GengXin_Data, and neither opens a picker or takes an id.
TEST_P(DetailsTest, AnEmptyOrUnreadableTreeKeepsItsPickerShut) {
  QPointer<TJKeHuHuiYuanXiangXi> d = open("1");
  const auto giveUp = [](jx::kit::TreePicker* p) { p->giveUpButton->click(); };
  ui_->shown.clear();
  EXPECT_FALSE(jx::test::clickAndAnswer<jx::kit::TreePicker>(d->regionButton, giveUp));
  ASSERT_EQ(ui_->shown.size(), 1);
  EXPECT_EQ(ui_->shown[0].text, "区域为空，请添加区域信息");
  EXPECT_TRUE(d->QuYuID.isEmpty());

  conn_.Close();
  server_.stop();
  ui_->shown.clear();
  const int failures = ctx_.failures;
  EXPECT_FALSE(jx::test::clickAndAnswer<jx::kit::TreePicker>(d->levelButton, giveUp));
  EXPECT_EQ(ctx_.failures, failures + 1);
  EXPECT_TRUE(ui_->shown.isEmpty());
  EXPECT_TRUE(d->C_LeiBieID.isEmpty());
  d->close();
}

// The menu commands and the main window's quick member search reach the member windows through
// the registry.
TEST(MembersRegistry, CommandsAndQuickSearchFindTheMemberWindows) {
  registerMembersWindows();
  for (const char* name : {"会员登记管理", "客户会员管理", "会员密码管理"})
    EXPECT_TRUE(jx::kit::windowRegistered(QString::fromUtf8(name))) << name;
  EXPECT_TRUE(static_cast<bool>(jx::kit::detailsOpener(QStringLiteral("客户会员详细"))));
}

INSTANTIATE_TEST_SUITE_P(Backends, DetailsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
