// The company dialog driven as an operator would: the number proposal, the required inputs, the
// add with its question before the duplicate test, another till's add landing between the test
// and the insert, edits that leave the number, the registration date and every balance alone,
// and a number that is gone.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <latch>
#include <thread>

#include "platform/remote/batch.h"
#include "staff/TJGongSijiBenXinXi.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/type_text.h"

namespace {

using jx::remote::TClientDataSet;

class CompanyDialogTest : public jx::kit::testing::KitServerTest {
 protected:
  template <class Dialog = TJGongSijiBenXinXi>
  QPointer<Dialog> open(const QString& mode, const QString& number = {}) {
    QPointer<Dialog> d = new Dialog(ctx_);
    d->Var_GongNeng = mode;
    if (mode != "1") d->Edit2->setText(number);
    d->show();
    ctx_.clock.advance(100);  // ChuShi
    return d;
  }
  // Runs what the dialog deferred (its close), then frees what closed.
  void settle() {
    ctx_.clock.advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void addCompany(const QString& number, const QString& name, const QVariantMap& more = {}) {
    QString cols = "GS_GongSiID,GS_MingCheng", marks = ":i,:n";
    QVariantMap params{{"i", number}, {"n", name}};
    for (auto it = more.begin(); it != more.end(); ++it) {
      cols += "," + it.key();
      marks += ",:" + it.key();
      params.insert(it.key(), it.value());
    }
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(" + cols + ") values(" + marks + ")", params);
  }
  QString company(const QString& number, const QString& columns) {
    return scalar("select " + columns + " from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:i", {{"i", number}});
  }
  QStringList logRows() { return rows("select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID"); }
  static void fill(TJGongSijiBenXinXi& d, const QString& name) {
    jx::test::retype(d.Edit1, name);
    jx::test::retype(d.ComboBox1->lineEdit(), QStringLiteral("简称"));
    jx::test::retype(d.ComboBox2->lineEdit(), QStringLiteral("0571-1234"));
    jx::test::retype(d.ComboBox6->lineEdit(), QStringLiteral("杭州"));
  }
};

TEST_P(CompanyDialogTest, AddProposesTheNextNumberAndWritesTheNewCompany) {
  auto d = open("1");
  EXPECT_EQ(d->windowTitle(), "公司信息添加");
  EXPECT_EQ(d->Edit2->text(), "GS000001");  // an empty table starts with the head company
  EXPECT_TRUE(d->Edit2->isEnabled());
  EXPECT_TRUE(d->RadioButton1->isChecked());
  EXPECT_TRUE(d->LianXuTianJia->isHidden());

  // Required inputs in order, each tested as typed: the first empty one is named and focused.
  struct Case {
    QWidget* box;
    const char* warning;
  };
  const Case required[] = {{d->Edit2, "请输入公司编号"}, {d->Edit1, "请输入公司名称"}, {d->ComboBox1, "请输入公司简称"},
                           {d->ComboBox2, "请输入公司电话"}, {d->ComboBox6, "请输入公司地址"}};
  for (const Case& c : required) {
    jx::test::retype(d->Edit2, "GS000001");
    fill(*d, "总公司");
    auto* combo = qobject_cast<QComboBox*>(c.box);
    jx::test::retype(combo ? combo->lineEdit() : c.box, {});
    const int boxes = ui_->shown.size();
    d->saveButton->click();
    ASSERT_EQ(ui_->shown.size(), boxes + 1) << c.warning;
    EXPECT_EQ(ui_->lastText(), QString::fromUtf8(c.warning));
  }
  EXPECT_EQ(scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB"), "0");

  // Blanks pass the test and are written trimmed; the expiry date left as it is is today.
  jx::test::retype(d->Edit2, " GS000001 ");
  fill(*d, "  总公司 ");
  jx::test::retype(d->ComboBox2->lineEdit(), "   ");
  jx::test::retype(d->ComboBox7->lineEdit(), " 王经理");
  jx::test::retype(d->Memo2, "说明\n第二行 ");
  jx::test::retype(d->CalendarPicker1, "2026-01-02");
  d->saveButton->click();
  settle();
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否添加当前公司信息");
  EXPECT_EQ(ui_->lastText(), "公司基本信息添加成功");
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(company("GS000001", "GS_MingCheng,GS_JianCheng,GS_DianHua,GS_LianXiRen,GS_ShuoMing,GS_RiQi,GS_QiXian,"
                                "GS_ZhuangTai,GS_ShiJian"),
            "总公司|简称||王经理|说明\n第二行|2026-01-02|2026-12-13|正常运行|2026-12-13 09:30:00");
  EXPECT_EQ(company("GS000001", "GS_XianJin,GS_YinLian,GS_WeiXin,GS_ZhiFuBao,GS_QiTa"), "0.00|0.00|0.00|0.00|0.00");
  EXPECT_EQ(logRows(), QStringList{"公司信息管理|添加公司信息|添加成功"});

  // The proposal follows the highest identity, whatever numbers were typed by hand.
  addCompany("X9", "手填");
  addCompany("GS000099", "手填二");
  exec("delete from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='X9'");
  const QString highest = scalar("select max(GS_ID) from XTWH_GongSiJiBenXinXi_SJB");
  d = open("1");
  EXPECT_EQ(d->Edit2->text(), QString("GS%1").arg(highest.toInt() + 1, 6, 10, QChar('0')));
  EXPECT_NE(d->Edit2->text(), "GS000100");
  d->close();  // the close box: it goes as it goes in the program
}

TEST_P(CompanyDialogTest, ADuplicateIsRefusedOnlyAfterTheQuestionIsAnsweredYes) {
  addCompany("GS000001", "总公司");
  auto d = open("1");
  jx::test::retype(d->Edit2, "GS000001");
  fill(*d, "分店");

  ui_->answers = {jx::ui::Answer::No};
  int boxes = ui_->shown.size();
  d->saveButton->click();
  EXPECT_EQ(ui_->shown.size(), boxes + 1);  // the question alone
  EXPECT_EQ(ui_->lastText(), "是否添加当前公司信息");

  d->saveButton->click();
  settle();
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(ui_->lastText(), "当前编号已存在，请更改公司编号");
  EXPECT_EQ(scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB"), "1");
  EXPECT_TRUE(logRows().isEmpty());
  d->close();  // the close box: it goes as it goes in the program
}

// Another till's add of the same number commits after this dialog found the number free.
class RacedCompanyDialog : public TJGongSijiBenXinXi {
 public:
  using TJGongSijiBenXinXi::TJGongSijiBenXinXi;
  std::function<void()> beforeInsert;

 protected:
  void fillNewRow(jx::remote::TClientDataSet& ds) override {
    TJGongSijiBenXinXi::fillNewRow(ds);
    if (beforeInsert) beforeInsert();
  }
};

TEST_P(CompanyDialogTest, TwoTillsAddingTheProposedNumberGiveOneCompanyAndOneRefusal) {
  addCompany("GS000001", "总公司");
  auto d = open<RacedCompanyDialog>("1");
  ASSERT_EQ(d->Edit2->text(), "GS000002");
  fill(*d, "我的分店");
  d->beforeInsert = [this] { addCompany("GS000002", "别人的分店"); };
  d->saveButton->click();
  settle();
  ASSERT_FALSE(d.isNull());  // stays open, the inputs as typed
  EXPECT_EQ(ui_->lastText(), "当前编号已存在，请更改公司编号");
  EXPECT_EQ(d->Edit1->text(), "我的分店");
  EXPECT_EQ(rows("select GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID='GS000002'"),
            QStringList{"别人的分店"});
  EXPECT_TRUE(logRows().isEmpty());
  d->close();  // the close box: it goes as it goes in the program
}

TEST_P(CompanyDialogTest, ConcurrentAddsOfOneNumberLetExactlyOneThrough) {
  // The dialog's add, as its batch goes to the server, from several tills at once.
  addCompany("GS000001", "总公司");
  constexpr int kTills = 4;
  for (int round = 2; round <= 4; ++round) {
    const QString number = QString("GS%1").arg(round, 6, 10, QChar('0'));
    std::atomic<int> added{0}, refused{0}, other{0};
    std::latch start(kTills);
    auto till = [&](int n) {
      jx::remote::TSQLConnection conn;
      server_.connect(conn);
      TClientDataSet ds(conn, "SQL");
      ds.CommandText = "select top 1 * from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:k";
      ds.Params.set("k", number);
      ds.Open();
      ds.Append();
      ds.FieldByName("GS_GongSiID").SetAsString(number);
      ds.FieldByName("GS_MingCheng").SetAsString(QString("till %1").arg(n));
      ds.Post();
      jx::remote::TBatch batch(conn, "SQL");
      batch.apply(ds);
      start.arrive_and_wait();
      try {
        batch.run();
        ++added;
      } catch (const jx::remote::RemoteError& e) {
        ++(e.kind() == jx::remote::RemoteError::Kind::Constraint ? refused : other);
      }
      conn.Close();
    };
    std::vector<std::thread> tills;
    for (int n = 0; n < kTills; ++n) tills.emplace_back(till, n);
    for (auto& t : tills) t.join();
    EXPECT_EQ(added.load(), 1) << number.toStdString();
    EXPECT_EQ(refused.load(), kTills - 1);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(scalar("select count(*) from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:k", {{"k", number}}), "1");
  }
}

TEST_P(CompanyDialogTest, AnEditRewritesItsInputsButNeverTheNumberTheDateOrABalance) {
  addCompany("GS000003", "分店", {{"GS_JianCheng", "分"}, {"GS_DianHua", "1"}, {"GS_DiZhi", "旧址"},
                                  {"GS_RiQi", "2025-05-05"}, {"GS_QiXian", "2027-01-01"}, {"GS_ZhuangTai", ""},
                                  {"GS_XianJin", "10.00"}, {"GS_WeiXin", "5.00"}});
  auto d = open("2", "GS000003");
  EXPECT_EQ(d->windowTitle(), "公司信息修改");
  EXPECT_FALSE(d->Edit2->isEnabled());
  EXPECT_EQ(d->ComboBox6->currentText(), "旧址");
  EXPECT_EQ(d->CalendarPicker1->date(), QDate(2025, 5, 5));
  EXPECT_EQ(d->CalendarPicker2->date(), QDate(2027, 1, 1));
  EXPECT_TRUE(d->RadioButton2->isChecked());  // an empty state shows as stopped

  // A till takes a WeChat payment while the dialog is open.
  exec("update XTWH_GongSiJiBenXinXi_SJB set GS_WeiXin='25.50' where GS_GongSiID='GS000003'");
  jx::test::retype(d->ComboBox6->lineEdit(), " 新址 ");
  jx::test::retype(d->CalendarPicker1, "2020-01-01");
  jx::test::retype(d->CalendarPicker2, "2028-02-29");
  // Enter in the contact box saves, pressed where the operator's focus is.
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  QTest::mouseClick(d->ComboBox7->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(d->ComboBox7->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  settle();
  ASSERT_GE(ui_->shown.size(), 2) << "Enter did not save";
  EXPECT_EQ(ui_->shown[ui_->shown.size() - 2].text, "是否修改当前公司信息");
  EXPECT_EQ(ui_->lastText(), "公司基本信息修改成功");
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(company("GS000003", "GS_DiZhi,GS_RiQi,GS_QiXian,GS_ZhuangTai,GS_ShiJian,GS_XianJin,GS_WeiXin"),
            "新址|2025-05-05|2028-02-29|停止运行|2026-12-13 09:30:00|10.00|25.50");
  EXPECT_EQ(logRows(), QStringList{"公司信息管理|修改公司信息|修改成功"});
}

// Tab leaves the profile and the remark for the next input, as it leaves every box: no tab is
// typed into them.
TEST_P(CompanyDialogTest, TabLeavesTheMemos) {
  auto d = open("1");
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  for (QPlainTextEdit* memo : {d->Memo1, d->Memo2}) {
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, "ab");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "ab");
  }
  d->close();  // the close box: it goes without a question
  settle();
}

TEST_P(CompanyDialogTest, ViewShowsReadOnlyAndAGoneNumberClosesTheDialog) {
  addCompany("GS000004", "看看", {{"GS_ZhuangTai", "正常运行"}});
  auto d = open("0", "GS000004");
  EXPECT_EQ(d->windowTitle(), "公司信息详细");
  EXPECT_TRUE(d->saveButton->isHidden());
  EXPECT_FALSE(d->inputGroup()->isEnabled());
  EXPECT_TRUE(d->RadioButton1->isChecked());
  const int boxes = ui_->shown.size();
  d->exitButton->click();  // no question when only viewing
  settle();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(ui_->shown.size(), boxes);

  for (const char* mode : {"0", "2"}) {
    d = open(mode, "GS999999");
    settle();
    EXPECT_TRUE(d.isNull()) << mode;
    EXPECT_EQ(ui_->lastText(), "当前信息不存在，系统将会自动关闭当前窗口");
  }

  // Deleted while being edited: the question, then the refusal; the dialog stays.
  d = open("2", "GS000004");
  exec("delete from XTWH_GongSiJiBenXinXi_SJB");
  fill(*d, "看看");
  d->saveButton->click();
  settle();
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(ui_->lastText(), "当前信息不存在");

  // Leaving an edit asks with the caption.
  ui_->answers = {jx::ui::Answer::No};
  d->exitButton->click();
  settle();
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(ui_->lastText(), "当前您正在公司信息修改中，是否退出");
  d->exitButton->click();
  settle();
  EXPECT_TRUE(d.isNull());
}

// The dialog handles no failed data access of its own: the start's read, an add and an edit
// lost on the connection each end in the general failure, the dialog open with the inputs as
// typed, and nothing reconnects.
TEST_P(CompanyDialogTest, FailuresOnTheConnectionAreTheGeneralFailure) {
  addCompany("GS000002", "一分店");
  auto adding = open("1");
  fill(*adding, "新店");
  auto editing = open("2", "GS000002");
  ASSERT_EQ(editing->Edit1->text(), "一分店");
  fill(*editing, "一分店");
  conn_.Close();
  server_.stop();
  const QString general = QStringLiteral("数据处理失败，请确定数据连接或与管理员联系");
  const int failures = ctx_.failures;
  for (TJGongSijiBenXinXi* d : {adding.data(), editing.data()}) {
    d->saveButton->click();
    EXPECT_EQ(ui_->lastText(), general);
    EXPECT_TRUE(d->isVisible());
  }
  EXPECT_EQ(adding->Edit1->text(), "新店");
  auto viewing = open("0", "GS000002");
  EXPECT_EQ(ui_->lastText(), general);
  EXPECT_TRUE(viewing->isVisible());
  EXPECT_EQ(viewing->windowTitle(), "数据正在获取中，请等待。。。。");
  EXPECT_EQ(ctx_.failures, failures);
  for (TJGongSijiBenXinXi* d : {adding.data(), editing.data(), viewing.data()}) d->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, CompanyDialogTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace
