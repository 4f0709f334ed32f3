// The staff dialog driven as an operator would: the required inputs in their order, the add
// with its proposed "YG" number, company, amounts, placeholder photo and hashed password, two
// clients adding the same proposed number, the edit keeping or replacing the password, and the
// department shared with the staff list through the context.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "common/password.h"
#include "kit/lists/chooser_dialog.h"
#include "kit/trees/tree_editor.h"
#include "staff/TJGongSiYuanGongXiangXi.h"
#include "tests/staff/department_picker.h"
#include "tests/staff/staff_fixture.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "tests/support/wait_until.h"
#include "tests/support/when_modal.h"

namespace {

const QString kLongAddress = QStringLiteral("浙江省杭州市西湖区文三路西湖国际科技大厦十八层一八零一室");

class StaffDialogTest : public jx::staff::testing::StaffServerTest {
 protected:
  void SetUp() override {
    StaffServerTest::SetUp();
    if (IsSkipped()) return;
    addDepartment("0", "销售部", "GS000002");
    addDepartment("0", "总部财务", "GS000001");
    addTemplate("MB20261201090000", "店员模板", "GS000001");
  }
  QPointer<TJGongSiYuanGongXiangXi> open(const QString& mode, const QString& number = {}) {
    QPointer<TJGongSiYuanGongXiangXi> d = new TJGongSiYuanGongXiangXi(ctx_);
    d->Var_GongNeng = mode;
    d->Edit1->setText(number);
    d->show();
    ctx_.clock.advance(100);
    return d;
  }
  void settle() {
    ctx_.clock.advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Closes the modal dialog a step opens (the template chooser), as its close box does.
  static void closeNextModal() {
    QTimer::singleShot(0, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
  }
  // The department and the template as the operator takes them: through their "…" buttons.
  static void chooseDepartment(TJGongSiYuanGongXiangXi& d, const char* name) {
    EXPECT_TRUE(jx::staff::testing::pickDepartment(d.SpeedButton6, {jx::staff::testing::PickerAnswer::Choose, name}));
  }
  static void chooseTemplate(TJGongSiYuanGongXiangXi& d, const QString& number) {
    EXPECT_TRUE(jx::test::clickAndAnswer<jx::kit::ChooserDialog>(d.SpeedButton4, [&](jx::kit::ChooserDialog* c) {
      for (int r = 0; r < c->rowCount(); ++r)
        if (c->value(r, "MB_BianHao") == number) jx::test::doubleClickRow(c->view(), r);
    }));
  }
  QString field(const QString& number, const QString& column) {
    return scalar("select " + column + " from YGJBZL_YuanGongJibenXinXi_SJB where YG_YuanGongID=:n", {{"n", number}});
  }
};

TEST_P(StaffDialogTest, RequiredInputsInOrderThenTheAddWritesEveryColumn) {
  auto d = open("1");
  EXPECT_EQ(d->windowTitle(), "公司员工添加");
  EXPECT_EQ(d->Edit1->text(), "YG000001");  // an empty table

  struct Step {
    std::function<void()> before;
    const char* refused;
  };
  const Step steps[] = {
      {[] {}, "请选择员工所属部门"},
      {[&] { chooseDepartment(*d, "销售部"); }, "请输入员工姓名"},
      {[&] { jx::test::retype(d->Edit2, "张三"); closeNextModal(); }, "请选择员工工资模板"},
      {[&] {
         chooseTemplate(*d, "MB20261201090000");
         addStaff("YG000007", "别家", "GS000003");  // taken in another company
         jx::test::retype(d->Edit1, "YG000007");
       },
       "当前员工编号已存在"},
      {[&] { jx::test::retype(d->Edit1, "YG000001"); }, "请输入管理密码"},  // after the number is found free
  };
  for (const Step& s : steps) {
    s.before();
    d->saveButton->click();
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(s.refused));
  }
  EXPECT_EQ(d->focusWidget(), d->Edit4);
  EXPECT_EQ(scalar("select count(YG_ID) from YGJBZL_YuanGongJibenXinXi_SJB"), "1");

  EXPECT_EQ(d->Edit7->text(), "销售部");
  jx::test::retype(d->Edit4, "geheim");
  jx::test::retype(d->ComboBox14->lineEdit(), " 13800000000 ");
  d->saveButton->click();
  settle();
  EXPECT_EQ(ui_->lastText(), "公司员工信息添加成功");
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(field("YG000001", "YG_GongSiID"), "GS000002");
  EXPECT_EQ(field("YG000001", "YG_BuMenID"), "1");
  EXPECT_EQ(field("YG000001", "YG_GongZiMoKuai"), "MB20261201090000");
  EXPECT_EQ(field("YG000001", "YG_ShouJi"), "13800000000");
  EXPECT_EQ(field("YG000001", "YG_YeWuJinE"), "0");
  EXPECT_EQ(field("YG000001", "YG_ZongJiFen"), "0");
  const std::string stored = field("YG000001", "YG_MiMa").toStdString();
  EXPECT_TRUE(jx::isPasswordHash(stored));
  EXPECT_TRUE(jx::verifyPassword(stored, "geheim", jx::defaultEncKey()).ok);
  EXPECT_EQ(scalar("select count(YG_ID) from YGJBZL_YuanGongJibenXinXi_SJB where YG_XiangPian is not null"), "1");
  ASSERT_FALSE(ctx_.logs.empty());
  EXPECT_EQ(ctx_.logs.back().QingKuang, "添加员工信息");
}

// Enter in 备注 saves (here: the first refusal of the save); the photo changes on a double
// click, which its hint says, and a single click leaves it.
TEST_P(StaffDialogTest, EnterInTheRemarkSavesAndAPhotoChangesOnADoubleClick) {
  auto d = open("1");
  d->Memo1->setFocus();
  QTest::keyClick(d->Memo1, Qt::Key_Return);
  EXPECT_EQ(ui_->lastText(), "请选择员工所属部门");
  EXPECT_EQ(d->Memo1->toPlainText(), "");  // no line break typed
  QTest::keyClick(d->Memo1, Qt::Key_Tab);  // Tab leaves the remark, typing nothing
  EXPECT_FALSE(d->Memo1->hasFocus());
  EXPECT_EQ(d->Memo1->toPlainText(), "");

  QTemporaryDir dir;
  QImage picture(40, 60, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QString file = dir.filePath("face.jpg");
  ASSERT_TRUE(picture.save(file, "JPG"));
  ui_->nextOpenFile = file;
  QLabel* photo = nullptr;  // the picture, found by its hint
  for (QLabel* l : d->findChildren<QLabel*>())
    if (l->toolTip() == "双击更改图片") photo = l;
  ASSERT_NE(photo, nullptr);
  QTest::mouseClick(photo, Qt::LeftButton);
  EXPECT_TRUE(d->photoBytes().isEmpty());
  QTest::mouseDClick(photo, Qt::LeftButton);
  EXPECT_FALSE(d->photoBytes().isEmpty());
  d->close();
}

TEST_P(StaffDialogTest, TwoClientsProposingTheSameNumberAddOnlyOne) {
  addStaff("YG000001", "早到", "GS000002");
  auto first = open("1");
  auto second = open("1");
  ASSERT_EQ(first->Edit1->text(), "YG000002");
  ASSERT_EQ(second->Edit1->text(), "YG000002");
  for (auto* d : {first.data(), second.data()}) {
    chooseDepartment(*d, "销售部");
    chooseTemplate(*d, "MB20261201090000");
    jx::test::retype(d->Edit2, "新人");
    jx::test::retype(d->Edit4, "pw");
  }
  first->saveButton->click();
  settle();
  EXPECT_EQ(ui_->lastText(), "公司员工信息添加成功");
  second->saveButton->click();
  settle();
  EXPECT_EQ(ui_->lastText(), "当前员工编号已存在");
  EXPECT_FALSE(second.isNull());  // stays open with its inputs
  EXPECT_EQ(scalar("select count(YG_ID) from YGJBZL_YuanGongJibenXinXi_SJB where YG_YuanGongID='YG000002'"), "1");
  second->close();
}

TEST_P(StaffDialogTest, EditShowsTheRecordAndKeepsOrReplacesThePassword) {
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_GongSiID,YG_BuMenID,YG_GongZiMoKuai,"
       "YG_MiMa,YG_DiZhi) values('YG000007','王五','GS000002','2','MB20261201090000',:m,:a)",
       {{"m", QString::fromStdString(jx::hashPassword("old"))}, {"a", kLongAddress}});
  const QString before = field("YG000007", "YG_MiMa");
  for (const char* typed : {"", "new"}) {
    SCOPED_TRACE(typed);
    auto d = open("2", "YG000007");
    EXPECT_EQ(d->windowTitle(), "公司员工修改");
    EXPECT_EQ(d->Edit7->text(), "总部财务");  // another company's department is shown too
    EXPECT_EQ(ctx_.jx.BuMenID, "2");          // and becomes the run's current department
    EXPECT_EQ(d->Edit6->text(), "店员模板");
    EXPECT_EQ(d->ComboBox5->currentText(), kLongAddress);
    EXPECT_EQ(d->ComboBox5->lineEdit()->cursorPosition(), 0) << "a long address shows its beginning";
    EXPECT_FALSE(d->Edit1->isEnabled());
    jx::test::retype(d->Edit4, QString::fromUtf8(typed));
    d->saveButton->click();
    settle();
    EXPECT_EQ(ui_->lastText(), "公司员工信息修改成功");
  }
  const std::string after = field("YG000007", "YG_MiMa").toStdString();
  EXPECT_NE(QString::fromStdString(after), before);
  EXPECT_TRUE(jx::verifyPassword(after, "new", jx::defaultEncKey()).ok);
}

TEST_P(StaffDialogTest, AnAddStartsFromTheRunsCurrentDepartment) {
  ctx_.jx.BuMenID = "1";  // chosen in the staff list earlier
  auto d = open("1");
  EXPECT_EQ(d->Edit7->text(), "销售部");
  EXPECT_TRUE(d->templateNumber().isEmpty());
  d->close();
}

// The department picker as the operator opens it, by the "…" beside 所在部门: a node chosen with
// 选择, then 放弃 and Escape, which change nothing. Each time the picker goes and the program
// goes on (made on the stack, it ended the program with "free(): invalid pointer").
TEST_P(StaffDialogTest, DepartmentPickerChoosesGivesUpAndEscapes) {
  auto d = open("1");
  using jx::staff::testing::PickerAnswer;
  const struct {
    PickerAnswer answer;
    const char* shown;
  } cases[] = {
      {{PickerAnswer::Choose, "总部财务"}, "总部财务"},  // another company's department too
      {{PickerAnswer::GiveUp, "销售部"}, "总部财务"},
      {{PickerAnswer::Escape, "销售部"}, "总部财务"},
      {{PickerAnswer::Choose, "销售部"}, "销售部"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.node);
    EXPECT_TRUE(jx::staff::testing::pickDepartment(d->SpeedButton6, c.answer));
    settle();
    EXPECT_EQ(d->Edit7->text(), QString::fromUtf8(c.shown));
  }
  EXPECT_EQ(ctx_.jx.BuMenID, "1");
  d->close();
}

// The template list offers every template to choose from: 选择 without a selected row warns and
// stays, with one it takes it.
TEST_P(StaffDialogTest, TheTemplateListTakesTheSelectedTemplateWith选择) {
  addTemplate("MB20261202090000", "店长模板", "GS000002");
  auto d = open("1");
  bool searchShown = true, stayed = false;
  QString warned;
  EXPECT_TRUE(jx::test::clickAndAnswer<jx::kit::ChooserDialog>(d->SpeedButton4, [&](jx::kit::ChooserDialog* c) {
    searchShown = c->searchBox()->isVisible() || c->searchButton()->isVisible();
    if (!c->chooseButton()) {
      ADD_FAILURE() << "no 选择";
      QTest::mouseClick(c->giveUpButton(), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(c->chooseButton(), Qt::LeftButton);
    warned = ui_->lastText();
    stayed = c->isVisible();
    for (int r = 0; r < c->rowCount(); ++r)
      if (c->value(r, "MB_BianHao") == "MB20261202090000") jx::test::clickRow(c->view(), r);
    QTest::mouseClick(c->chooseButton(), Qt::LeftButton);
  }));
  settle();
  EXPECT_FALSE(searchShown);
  EXPECT_EQ(warned, "请选择工资模板");
  EXPECT_TRUE(stayed);
  EXPECT_EQ(d->Edit6->text(), "店长模板");
  EXPECT_EQ(d->templateNumber(), "MB20261202090000");
  d->close();
}

// The picker opens with the focus in its search box; the name typed there selects its node,
// the last of two alike, and 选择 takes it.
TEST_P(StaffDialogTest, TheDepartmentSearchSelectsTheLastNodeOfThatName) {
  addDepartment("1", "门店", "GS000002");  // ID 3, under 销售部
  addDepartment("2", "门店", "GS000001");  // ID 4, under 总部财务
  auto d = open("1");
  bool focused = false;
  QString selected;
  EXPECT_TRUE(jx::test::clickAndAnswer<jx::kit::TreePicker>(d->SpeedButton6, [&](jx::kit::TreePicker* p) {
    if (!p->searchBox) {
      ADD_FAILURE() << "no search box";
      QTest::mouseClick(p->giveUpButton, Qt::LeftButton);
      return;
    }
    focused = jx::test::waitUntil([p] { return p->searchBox->hasFocus(); });  // once the picker is active
    QTreeWidgetItem* before = p->tree->currentItem();
    jx::test::typeText(p->searchBox, "门");
    EXPECT_EQ(p->tree->currentItem(), before);  // no department is named 门
    jx::test::typeText(p->searchBox, "店");
    if (p->tree->currentItem()) selected = jx::kit::IdTreeView::nodeId(p->tree->currentItem());
    QTest::mouseClick(p->chooseButton, Qt::LeftButton);
  }));
  settle();
  EXPECT_TRUE(focused);
  EXPECT_EQ(selected, "4");
  EXPECT_EQ(d->Edit7->text(), "门店");
  EXPECT_EQ(ctx_.jx.BuMenID, "4");
  d->close();
}

// An existing staff member moves to another department: picked in the edit, saved, stored.
TEST_P(StaffDialogTest, TheDepartmentOfExistingStaffIsChanged) {
  addTemplate("MB1", "模板", "GS000002");
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_GongSiID,YG_BuMenID,YG_GongZiMoKuai)"
       " values('YG000007','王五','GS000002','1','MB1')");
  auto d = open("2", "YG000007");
  ASSERT_EQ(d->Edit7->text(), "销售部");
  EXPECT_TRUE(d->SpeedButton6->isEnabled());
  EXPECT_TRUE(jx::staff::testing::pickDepartment(d->SpeedButton6, {jx::staff::testing::PickerAnswer::Choose, "总部财务"}));
  EXPECT_EQ(d->Edit7->text(), "总部财务");
  QTest::mouseClick(d->saveButton, Qt::LeftButton);
  settle();
  EXPECT_EQ(ui_->lastText(), "公司员工信息修改成功");
  EXPECT_EQ(field("YG000007", "YG_BuMenID"), "2");
}

// The dialog, its department panel and its template list handle no failed data access of
// their own: each ends in the general failure with the dialog open, and nothing reconnects.
TEST_P(StaffDialogTest, FailuresOnTheConnectionAreTheGeneralFailure) {
  exec("insert into YGJBZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_GongSiID,YG_BuMenID,YG_GongZiMoKuai)"
       " values('YG000007','王五','GS000002','1','MB20261201090000')");
  auto editing = open("2", "YG000007");
  ASSERT_EQ(editing->Edit7->text(), "销售部");
  conn_.Close();
  server_.stop();
  const QString general = QStringLiteral("数据处理失败，请确定数据连接或与管理员联系");
  const int failures = ctx_.failures;

  QTest::mouseClick(editing->saveButton, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), general);
  EXPECT_TRUE(editing->isVisible());
  EXPECT_EQ(editing->Edit2->text(), "王五");  // the inputs as they were

  using jx::staff::testing::PickerAnswer;
  EXPECT_FALSE(jx::staff::testing::pickDepartment(editing->SpeedButton6, {PickerAnswer::GiveUp, "销售部"}));
  EXPECT_EQ(ui_->lastText(), general);  // the panel's tree could not load, and it stays shut
  EXPECT_EQ(editing->Edit7->text(), "销售部");

  ui_->shown.clear();
  QTest::mouseClick(editing->SpeedButton4, Qt::LeftButton);  // the templates are counted first
  ASSERT_EQ(ui_->shown.size(), 1u);
  EXPECT_EQ(ui_->lastText(), general);

  auto viewing = open("0", "YG000007");  // the start's read
  EXPECT_EQ(ui_->lastText(), general);
  EXPECT_TRUE(viewing->isVisible());
  // An edit that could not read its record must not save its blank inputs over it.
  auto blind = open("2", "YG000007");
  EXPECT_EQ(ui_->lastText(), general);
  EXPECT_TRUE(blind->isVisible());
  EXPECT_EQ(blind->Edit2->text(), "");
  EXPECT_FALSE(blind->saveButton->isEnabled());
  EXPECT_EQ(ctx_.failures, failures);
  blind->close();
  viewing->close();
  editing->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, StaffDialogTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
