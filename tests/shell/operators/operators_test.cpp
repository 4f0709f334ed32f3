// The operator windows driven as an operator would, against jx-server on loopback: number
// proposals, adding and editing with the password rules, viewing a vanished number, photo
// import, the delete cascade and the chooser's search.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

#include "common/password.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "tests/support/fake_services.h"
#include "shell/operators/TJCaoZuoYuanGongXuanZe.h"
#include "shell/main/TJX.h"
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"
#include "shell/main/shell_windows.h"
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"
#include "shell/data/TTData.h"
#include "kit/dialogs/details_dialog.h"
#include "shell/main/menu_commands.h"
#include "kit/lists/paged_list.h"
#include "kit/dialogs/photo.h"
#include "kit/lists/query_panel.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"
#include "tests/support/sql_rows.h"
#include "tests/support/list_rows.h"
#include "tests/support/pickers.h"
#include "tests/support/type_text.h"

using jx::remote::TClientDataSet;
using jx::kit::NumberKind;
using jx::test::retype;

namespace {

// ---- Widget-free

TEST(NumberProposal, EveryFamilyOnEmptyOrdinaryAndTooLongIdentities) {
  // Each case pairs a number family with the highest identity already stored (none when the table
  // is empty) and the number the proposal must give.
  struct Case {
    NumberKind kind;
    std::optional<qint64> highest;
    const char* expected;
  };
  // Read across the families: none stored gives identity 1, and 41 stored gives 42 zero-padded,
  // five digits for Operator and six for the rest. When the next identity no longer fits those
  // digits only the prefix is left: Operator 123456 gives "CZ" while 99998 still gives CZ99999,
  // and Member 999999 gives "JX" because 1000000 has seven digits. Company is the one family whose
  // overflow gives an empty string.
  const Case cases[] = {
      {NumberKind::Operator, std::nullopt, "CZ00001"}, {NumberKind::Operator, 41, "CZ00042"},
      {NumberKind::Operator, 123456, "CZ"},            {NumberKind::Operator, 99998, "CZ99999"},
      {NumberKind::Member, std::nullopt, "JX000001"},  {NumberKind::Member, 41, "JX000042"},
      {NumberKind::Member, 123456, "JX123457"},        {NumberKind::Member, 999999, "JX"},
      {NumberKind::Staff, std::nullopt, "YG000001"},   {NumberKind::Staff, 41, "YG000042"},
      {NumberKind::Staff, 123456, "YG123457"},         {NumberKind::Staff, 999999, "YG"},
      {NumberKind::Product, std::nullopt, "CP000001"}, {NumberKind::Product, 41, "CP000042"},
      {NumberKind::Product, 123456, "CP123457"},       {NumberKind::Product, 999999, "CP"},
      {NumberKind::Supplier, std::nullopt, "SJ000001"}, {NumberKind::Supplier, 41, "SJ000042"},
      {NumberKind::Supplier, 123456, "SJ123457"},      {NumberKind::Supplier, 999999, "SJ"},
      {NumberKind::Company, std::nullopt, "GS000001"}, {NumberKind::Company, 41, "GS000042"},
      {NumberKind::Company, 123456, "GS123457"},       {NumberKind::Company, 999999, ""},
  };
  // The failure message names the family as an integer and prints -1 for an empty table, so a
  // failing row can be found in the table above.
  for (const Case& c : cases) {
    EXPECT_EQ(jx::kit::proposeNumber(jx::kit::numberFamily(c.kind), c.highest), QString::fromUtf8(c.expected))
        << "family " << static_cast<int>(c.kind) << " highest " << (c.highest ? *c.highest : -1);
  }
}

// The source is 1000 by 800 and the target 220 by 300, so the aspect ratio changes and only a
// stretch keeps both halves.
TEST(Photo, StretchesA1000By800PictureTo220By300Jpeg) {
  QTemporaryDir dir;
  const QString path = dir.filePath("wide.jpg");
  QImage wide(1000, 800, QImage::Format_RGB32);
  wide.fill(Qt::red);
  // Columns 0 to 499 are blue and 500 to 999 stay red; after a stretch to 220 wide the split falls
  // at x = 110.
  for (int x = 0; x < 500; ++x)
    for (int y = 0; y < 800; ++y) wide.setPixel(x, y, qRgb(0, 0, 255));  // left half blue
  ASSERT_TRUE(wide.save(path, "JPEG"));
  // The compressed picture is written next to the source as path + ".jpg", which is the file
  // opened below.
  ASSERT_TRUE(jx::kit::YaSuoTuPian(path, 28, 220, 300));
  QFile out(path + ".jpg");
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  // A JPEG stream begins with the SOI marker, so this checks the format before decoding.
  EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));  // JPEG
  QImage shrunk;
  ASSERT_TRUE(shrunk.loadFromData(bytes));
  EXPECT_EQ(shrunk.size(), QSize(220, 300));
  // Stretched, not cropped: both halves survive.
  EXPECT_GT(qBlue(shrunk.pixel(50, 150)), 180);
  // x = 50 lies left of 110 and x = 170 right of it; 180 rather than 255 leaves room for JPEG
  // loss.
  EXPECT_GT(qRed(shrunk.pixel(170, 150)), 180);

  // A file named .jpg that holds text: the call must fail and leave no output file behind.
  const QString notAPicture = dir.filePath("notes.jpg");
  QFile f(notAPicture);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("just text");
  f.close();
  EXPECT_FALSE(jx::kit::YaSuoTuPian(notAPicture, 28, 220, 300));
  EXPECT_FALSE(QFile::exists(notAPicture + ".jpg"));
}

// Runs the panel's text and range checks without widgets, choice being the index of the query
// condition.
TEST(OperatorQueries, TextQueryRefusesIllegalCharactersAndBindsThePattern) {
  const auto panel = jx::shell::operators::queryPanel();
  auto textQuery = [&](int choice, const QString& typed) { return jx::kit::textQuery(panel, false, choice, typed); };
  // Input made only of spaces counts as empty.
  EXPECT_EQ(textQuery(0, "  ").error, QStringLiteral("请输入查询信息"));
  // Each of these characters alone makes the query refused, with a warning title as well as the
  // message.
  for (const char* refused : {"CZ-1", "a=b", "a,b", "a+b", "a?b", "a/b"}) {
    const auto q = textQuery(0, refused);
    EXPECT_EQ(q.error, QStringLiteral("输入有非法字符")) << refused;
    EXPECT_EQ(q.errorTitle, QStringLiteral("警告"));
  }
  // A choice of -1, meaning no condition selected, is refused before the text is looked at.
  EXPECT_EQ(textQuery(-1, "CZ").error, QStringLiteral("请选择查询条件"));
  // Choice 1 queries the name; the surrounding spaces are trimmed, and the quote must reach the
  // bound value rather than the SQL text.
  const auto q = textQuery(1, " O'Brien ");
  EXPECT_TRUE(q.error.isEmpty());
  // The pattern is bound as :t and backslash is the escape character, so typed wildcards can be
  // escaped in the value.
  EXPECT_EQ(q.query.condition.where, QStringLiteral("CZY_XingMing like :t escape '\\'"));
  EXPECT_EQ(q.query.condition.params.value("t").toString(), QStringLiteral("%O'Brien%"));
  // A start one day after the end is refused; equal or earlier starts pass.
  EXPECT_EQ(jx::kit::rangeQuery(panel, QDate(2026, 2, 2), QDate(2026, 2, 1)).error,
            QStringLiteral("您输入的开始日期大于结束日期"));
  // A whole year passes, so the range has no upper limit on its length.
  EXPECT_EQ(jx::kit::rangeQuery(panel, QDate(2026, 1, 1), QDate(2026, 12, 31)).error, QString());  // any span
  // The number is trimmed before the comparison, so " CZ001 " is refused like CZ001.
  EXPECT_EQ(jx::shell::operators::deleteRefusal(" CZ001 "), QStringLiteral("超级管理员不能删除"));
  // CZ0011 begins with CZ001 but is allowed, so the refusal is an exact match, not a prefix test.
  EXPECT_TRUE(jx::shell::operators::deleteRefusal("CZ0011").isEmpty());
}

// ---- Against a server

class OperatorsTest : public ::testing::Test {
 protected:
  // Each test gets its own in-process server, and so its own database, with four worker threads.
  void SetUp() override {
    jx::test::InProcessServerOptions options;
    options.threads = 4;
    server_.start(options);

    // The program folder is set before the data module is built from it, so the module's files
    // land in the server's scratch directory; the photo test looks for its work file there.
    TJX::programFolder() = QString::fromStdString(server_.directory().string());
    data_ = std::make_unique<TTData>(TJX::programFolder());
    server_.connect(TData->SQLConnection1);
    // These fields of the global parameter block are what the dialogs and the chooser read as the
    // logged-in company and operator.
    JX->GongSiID = "GS000001";
    JX->CaoZuoYuanID = "CZ001";
    JX->CaoZuoYuan = QStringLiteral("超级管理员");
    JX->GS_MingCheng = QStringLiteral("总店");
    JX->YingPan = "ABCDEF01";
    JX->DataShiJian = 0;
    // CZ001 is stored first and so holds identity 1, which makes the first proposed number
    // CZ00002.
    addOperator("GS000001", "CZ001", QStringLiteral("超级管理员"));
    ctx_.setConnection(TData->SQLConnection1);
    // The context takes a copy of the block after it is filled; later changes to JX do not reach
    // ctx_.
    ctx_.jx = *JX;
    ctx_.writeLogs = true;
  }
  // The operator list, shown and past its start.
  TJXCaoZuoYuanGongGuanLi* openList() {
    // The clock advance of 300 lets the list finish its start-up load before the test reads rows.
    auto* w = new TJXCaoZuoYuanGongGuanLi(ctx_);
    w->show();
    ctx_.clock.advance(300);
    return w;
  }
  // The data module, which holds the connection, is released before the server it is connected to
  // stops.
  void TearDown() override {
    data_.reset();
    server_.stop();
  }

  void exec(const QString& sql, const QVariantMap& params = {}) { jx::test::execSql(TData->SQLConnection1, sql, params); }
  // Reads the first field of the first row as an integer, so the SQL passed is expected to be a
  // single count.
  int count(const QString& sql, const QVariantMap& params = {}) {
    TClientDataSet ds(TData->SQLConnection1, "SQL");
    ds.CommandText = sql;
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
    return ds.Fields(0).AsInteger();
  }
  // The stored row of an operator number, opened.
  std::unique_ptr<TClientDataSet> row(const QString& number) {
    // The number is bound as :n, so quotes in it are data; callers use IsEmpty or RecordCount to
    // see whether it exists.
    auto ds = std::make_unique<TClientDataSet>(TData->SQLConnection1, "SQL");
    ds->CommandText = "select * from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:n";
    ds->Params.set("n", number);
    ds->Open();
    return ds;
  }
  void addOperator(const QString& company, const QString& number, const QString& name,
                   const QString& password = "pw") {
    // The password is stored as a hash and CZY_JinE as '0.01'; the edit test checks that value
    // survives a save.
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_MiMa,CZY_JinE) "
         "values(:g,:n,:x,:m,'0.01')",
         {{"g", company}, {"n", number}, {"x", name}, {"m", QString::fromStdString(jx::hashPassword(password.toStdString()))}});
  }
  // A dialog in `mode`, shown and past its start-up timer.
  QPointer<TJXCaoZuoYuanXiangXi> openDialog(const QString& mode, const QString& number = {}) {
    // The dialog reads the global block, not ctx_. In the tests "0" opens the detail view, "1"
    // adding and "2" editing.
    QPointer<TJXCaoZuoYuanXiangXi> d = new TJXCaoZuoYuanXiangXi(*JX);
    d->Var_GongNeng = mode;
    // Edit1 is filled before show so the start-up run sees the number it has to load.
    d->Edit1->setText(number);
    d->show();
    fake_->advance(100);
    return d;
  }
  // Runs what a dialog deferred (its close), then frees what closed.
  void settle() {
    // Advancing by zero runs work the dialog queued with no delay, such as its close; the posted
    // deferred deletes then free it, so QPointers to it turn null.
    fake_->advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared before data_ and stopped in TearDown only after data_ is released.
  jx::test::InProcessServer server_;  // its scratch directory is the program folder
  std::unique_ptr<TTData> data_;
  jx::ui::FakeServicesGuard fake_;
  jx::test::FakeContext ctx_;  // the operator list's context: its clock, the main window's log writer
};

// Adding: the proposal, a refused save without password, then a stored row with a hash and one log
// entry.
TEST_F(OperatorsTest, AddProposesTheNextNumberRequiresAPasswordAndStoresAHash) {
  QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("1");
  EXPECT_EQ(d->windowTitle(), QStringLiteral("操作员工添加"));
  EXPECT_EQ(d->Edit1->text(), QStringLiteral("CZ00002"));  // CZ001 holds identity 1
  retype(d->Edit2, QStringLiteral("张三"));
  d->saveButton->click();
  // A name alone is not enough: the save stops at the missing password and writes no row.
  EXPECT_EQ(fake_->lastText(), QStringLiteral("请输入管理密码"));
  EXPECT_TRUE(row("CZ00002")->IsEmpty());

  retype(d->Edit4, "geheim");
  retype(d->Edit5, "13800000000");
  d->saveButton->click();
  settle();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("操作员工信息添加成功"));
  EXPECT_TRUE(d.isNull());  // closed and freed
  auto r = row("CZ00002");
  ASSERT_EQ(r->RecordCount(), 1);
  EXPECT_EQ(r->FieldByName("CZY_JinE").AsString(), QStringLiteral("0.01"));
  EXPECT_EQ(r->FieldByName("CZY_GongSiID").AsString(), QStringLiteral("GS000001"));
  EXPECT_EQ(r->FieldByName("CZY_XingMing").AsString(), QStringLiteral("张三"));
  EXPECT_EQ(r->FieldByName("CZY_RiQi").AsString(), QStringLiteral("2026-12-13"));
  const std::string stored = r->FieldByName("CZY_MiMa").AsString().toStdString();
  // The column holds a hash, not the typed text, and it verifies against the default key.
  EXPECT_TRUE(jx::isPasswordHash(stored));
  EXPECT_TRUE(jx::verifyPassword(stored, "geheim", jx::defaultEncKey()).ok);
  EXPECT_EQ(count("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang=:a",
                  {{"a", QStringLiteral("添加操作员工信息")}}),
            1);
}

// With continuous adding on, a save keeps the dialog open, clears the name and proposes the next
// number.
TEST_F(OperatorsTest, ASecondAddOfTheSameNumberIsRefusedAndContinuousAddStaysOpen) {
  QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("1");
  d->LianXuTianJia->click();
  retype(d->Edit1, "CZ'; drop table x --");
  retype(d->Edit2, QStringLiteral("李四"));
  retype(d->Edit4, "pw");
  d->saveButton->click();
  settle();
  ASSERT_FALSE(d.isNull());  // 连续添加: a fresh proposal, still open
  EXPECT_EQ(row("CZ'; drop table x --")->RecordCount(), 1);  // taken literally
  EXPECT_EQ(d->Edit2->text(), QString());
  // CZ00002 was not used here, yet the proposal is CZ00003: the quoted number took identity 2.
  EXPECT_EQ(d->Edit1->text(), QStringLiteral("CZ00003"));

  retype(d->Edit1, "CZ'; drop table x --");
  retype(d->Edit2, QStringLiteral("王五"));
  retype(d->Edit4, "pw");
  d->saveButton->click();
  // The number check runs before any insert, so the row count stays at one.
  EXPECT_EQ(fake_->lastText(), QStringLiteral("当前员工编号已存在"));
  EXPECT_EQ(row("CZ'; drop table x --")->RecordCount(), 1);
  d->close();  // the close box: it goes as it goes in the program
}

// Shows the duplicate is stopped by the database itself, not only by the client's earlier lookup.
TEST_F(OperatorsTest, TheUniqueNumberRefusesANumberTakenAfterTheCheck) {
  // Another client's row lands between this client's check and its insert.
  TClientDataSet ds(TData->SQLConnection1, "SQL");
  ds.CommandText = "select top 1 * from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:k";
  ds.Params.set("k", "CZ00007");
  ds.Open();
  // The client's check sees no row at this point.
  ASSERT_TRUE(ds.IsEmpty());
  addOperator("GS000001", "CZ00007", QStringLiteral("先到者"));
  ds.Append();
  ds.FieldByName("CZY_CaoZuoYuanID").SetAsString("CZ00007");
  ds.FieldByName("CZY_XingMing").SetAsString(QStringLiteral("后到者"));
  ds.Post();
  jx::remote::TBatch batch(TData->SQLConnection1, "SQL");
  // The batch carries the appended row; its run must fail with a constraint error because CZ00007
  // now exists.
  batch.apply(ds);
  try {
    batch.run();
    FAIL() << "a duplicate number was inserted";
  } catch (const jx::remote::RemoteError& e) {
    EXPECT_EQ(e.kind(), jx::remote::RemoteError::Kind::Constraint);
  }
  EXPECT_EQ(row("CZ00007")->RecordCount(), 1);
}

// An empty password box on edit means keep the stored hash; a typed one replaces it.
TEST_F(OperatorsTest, EditWithoutPasswordKeepsTheStoredOneAndWithOneReplacesIt) {
  addOperator("GS000001", "CZ00002", QStringLiteral("赵六"), "old");
  QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("2", "CZ00002");
  EXPECT_EQ(d->windowTitle(), QStringLiteral("操作员工修改"));
  // The number cannot be changed in edit mode.
  EXPECT_FALSE(d->Edit1->isEnabled());
  EXPECT_EQ(d->Edit2->text(), QStringLiteral("赵六"));
  // The stored hash is never put in the password box.
  EXPECT_EQ(d->Edit4->text(), QString());
  retype(d->Edit2, QStringLiteral("赵六六"));
  d->saveButton->click();
  settle();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("操作员工信息修改成功"));
  EXPECT_TRUE(d.isNull());
  auto r = row("CZ00002");
  EXPECT_EQ(r->FieldByName("CZY_XingMing").AsString(), QStringLiteral("赵六六"));
  EXPECT_TRUE(jx::verifyPassword(r->FieldByName("CZY_MiMa").AsString().toStdString(), "old", jx::defaultEncKey()).ok);
  // The amount seeded by addOperator is untouched by the edit.
  EXPECT_EQ(r->FieldByName("CZY_JinE").AsString(), QStringLiteral("0.01"));

  d = openDialog("2", "CZ00002");
  retype(d->Edit4, "new");
  d->saveButton->click();
  settle();
  r = row("CZ00002");
  EXPECT_TRUE(jx::verifyPassword(r->FieldByName("CZY_MiMa").AsString().toStdString(), "new", jx::defaultEncKey()).ok);
}

// A missing number and one carrying quotes both find no row, warn and close the dialog during
// start-up.
TEST_F(OperatorsTest, ViewingANumberThatIsGoneOrQuotedWarnsAndCloses) {
  for (const QString& number : {QStringLiteral("CZ09999"), QStringLiteral("x' or '1'='1")}) {
    fake_->shown.clear();
    QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("0", number);
    settle();
    ASSERT_FALSE(fake_->shown.isEmpty());
    // front() is the first message shown since the clear, the warning the start-up gives.
    EXPECT_EQ(fake_->shown.front().text, QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
    EXPECT_EQ(fake_->shown.front().title, QStringLiteral("您好"));
    EXPECT_TRUE(d.isNull()) << number.toStdString();
  }
  // An existing number opens read-only: no save, locked inputs, the amount hidden.
  QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("0", "CZ001");
  EXPECT_EQ(d->windowTitle(), QStringLiteral("操作员工详细"));
  EXPECT_FALSE(d->saveButton->isVisible());
  EXPECT_FALSE(d->inputGroup()->isEnabled());
  EXPECT_FALSE(d->JinE->isVisible());
  d->close();  // the close box: it goes as it goes in the program
}

// A real picture replaces the shown photo; a text file named .jpg leaves it as it was.
TEST_F(OperatorsTest, AnImportedPhotoIsStoredAs220By300JpegAndANonPictureKeepsIt) {
  QTemporaryDir files;
  const QString big = files.filePath("big.jpg");
  QImage photo(1000, 800, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  ASSERT_TRUE(photo.save(big, "JPEG"));
  const QString text = files.filePath("bad.jpg");
  QFile t(text);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("no picture here");
  t.close();

  QPointer<TJXCaoZuoYuanXiangXi> d = openDialog("1");
  // The button is found by its text, since it has no accessor.
  QPushButton* importPhoto = nullptr;
  for (auto* b : d->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("导入图片")) importPhoto = b;
  ASSERT_NE(importPhoto, nullptr);
  // The fake services answer the next open-file dialog with this path.
  fake_->nextOpenFile = big;
  importPhoto->click();
  const QByteArray shown = d->photoBytes();
  ASSERT_FALSE(shown.isEmpty());
  fake_->nextOpenFile = text;
  importPhoto->click();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("所选文件不是有效的图片，相片保持不变"));
  // The failed import left the bytes byte-for-byte as the first import set them.
  EXPECT_EQ(d->photoBytes(), shown);
  // Work files live in the program's data folder, not the root of a drive.
  EXPECT_TRUE(QFile::exists(QString::fromStdString((server_.directory() / "Data" / "jxgs.jpg.jpg").string())));

  // The photo is saved with the rest of a new operator, which takes the proposed number CZ00002.
  retype(d->Edit2, QStringLiteral("有相片"));
  retype(d->Edit4, "pw");
  d->saveButton->click();
  settle();
  auto r = row("CZ00002");
  ASSERT_EQ(r->RecordCount(), 1);
  QImage stored;
  // The stored bytes decode as JPEG at the compressed size, not the 1000 by 800 source.
  ASSERT_TRUE(stored.loadFromData(r->FieldByName("CZY_XiangPian").AsBytes(), "JPEG"));
  EXPECT_EQ(stored.size(), QSize(220, 300));
}

// Seeds five related tables for two operators, then deletes one and checks every table.
TEST_F(OperatorsTest, DeleteRefusesTheAdministratorAndCascadesInOneBatchKeepingLogRows) {
  addOperator("GS000001", "CZ00005", QStringLiteral("要删除"));
  addOperator("GS000001", "CZ00006", QStringLiteral("留下"));
  // Each operator gets one row in each related table, so a count of 1 means kept and 0 means
  // deleted.
  for (const char* n : {"CZ00005", "CZ00006"}) {
    const QVariantMap p{{"n", QString::fromLatin1(n)}};
    exec("insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_GongSiID,QX_CaoZuoYuanID) values('GS000001',:n)", p);
    exec("insert into CZY_CaoZuoYuanGongShouZhi_SJB(SH_CaoZuoYuanID,SH_DanHao) values(:n,'X1')", p);
    exec("insert into GG_GongGongZiDingXinXi_SJB(ZD_LeiBieID) values(:n)", p);
    exec("insert into GG_GongGongTuPian_SJB(TP_LeiBieID) values(:n)", p);
    exec("insert into CZY_CaoZuoYuanGongCaoZuoJiLu_SJB(JL_GongSiID,JL_CaoZuoYuanID,JL_ShiJian) "
         "values('GS000001',:n,'2026-12-13 10:00:00')",
         p);
  }
  TJXCaoZuoYuanGongGuanLi* w = openList();
  auto* view = w->list();
  // Three rows: CZ001 from SetUp plus the two added here.
  ASSERT_EQ(view->rowCount(), 3);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("操作员工管理"));
  // Column 3 of the list's model holds the operator number; every row whose text matches is
  // clicked.
  auto select = [&](const QString& number) {
    for (int i = 0; i < view->rowCount(); ++i)
      if (w->list()->model()->text(i, 3) == number) jx::test::clickRow(view->view(), i);
  };

  select("CZ001");
  w->button("删除")->click();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("超级管理员不能删除"));
  // The refusal leaves the list as it was.
  EXPECT_EQ(view->rowCount(), 3);

  select("CZ00005");
  const int logRowsBefore = count("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB");
  w->button("删除")->click();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("操作员删除成功,"));
  // Two confirmations were counted, one for each delete click, the refused one included.
  EXPECT_EQ(ctx_.checks.filter("操作员工管理/删除").size(), 2);  // asked before each delete
  EXPECT_EQ(view->rowCount(), 2);
  const QVariantMap gone{{"n", "CZ00005"}}, kept{{"n", "CZ00006"}};
  // Every related table loses CZ00005's rows except the log table, which keeps its seeded row;
  // CZ00006 keeps one row in each.
  for (const auto& [sql, left] : std::vector<std::pair<QString, int>>{
           {"select count(CZY_ID) from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:n", 0},
           {"select count(ID) from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:n", 0},
           {"select count(SH_ID) from CZY_CaoZuoYuanGongShouZhi_SJB where SH_CaoZuoYuanID=:n", 0},
           {"select count(ZD_ID) from GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID=:n", 0},
           {"select count(TP_ID) from GG_GongGongTuPian_SJB where TP_LeiBieID=:n", 0},
           {"select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoYuanID=:n", 1}}) {
    EXPECT_EQ(count(sql, gone), left) << sql.toStdString();
    EXPECT_EQ(count(sql, kept), 1) << sql.toStdString();
  }
  // The delete adds one log row of its own, worded with the company, the operator and the deleted
  // number.
  EXPECT_EQ(count("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB"), logRowsBefore + 1);
  EXPECT_EQ(count("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ShuoMing=:s",
                  {{"s", QStringLiteral("总店超级管理员删除操作员工信息，删除编号：CZ00005")}}),
            1);

  // The lower pane of the selected row, 500 ms after the selection; its time shows whole.
  select("CZ00006");
  jx::kit::ListView* log = w->related()->pane(0);
  // At 499 ms the pane is still empty; the one extra millisecond reaches 500 and loads the seeded
  // log row.
  ctx_.clock.advance(499);
  EXPECT_EQ(log->rowCount(), 0);
  ctx_.clock.advance(1);
  ASSERT_EQ(log->rowCount(), 1);
  EXPECT_EQ(log->rows()->text(0, 4), QStringLiteral("2026-12-13 10:00:00"));
  // The column is at least as wide as its content needs, so the time is not cut off.
  EXPECT_GE(log->columnWidth(4), static_cast<QAbstractItemView*>(log)->sizeHintForColumn(4));
  // The other tab loads when it is shown; losing the selection empties both.
  QTabBar* tabs = w->related()->tabBar();
  // Clicking the centre of the second tab shows it, which starts its own load.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  ctx_.clock.advance(500);
  EXPECT_EQ(w->related()->pane(1)->rowCount(), 1);
  // Ctrl and a click on the selected row takes the selection away.
  QTest::mouseClick(view->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    jx::test::rowPoint(view->view(), view->view()->currentIndex().row()));
  EXPECT_EQ(log->rowCount(), 0);
  // With no row selected, deleting is disabled.
  EXPECT_FALSE(w->button("删除")->isEnabled());
  w->close();
}

// The list shows only the logged-in company's operators; the query panel escapes wildcards and
// checks its input.
TEST_F(OperatorsTest, TheListIsTheOwnCompanysAndTheMenuCommandOpensIt) {
  // An operator of another company, added before the list opens, must not appear in it.
  addOperator("GS000002", "CZ00008", QStringLiteral("分店员工"));
  registerShellWindows();
  EXPECT_TRUE(jx::kit::windowRegistered(QStringLiteral("操作员工管理")));
  addOperator("GS000001", "CZ00009", QStringLiteral("百分之10%"));
  addOperator("GS000001", "CZ00010", QStringLiteral("百分之10"));
  TJXCaoZuoYuanGongGuanLi* w = openList();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("操作员工管理"));
  // Three: CZ001, CZ00009 and CZ00010; CZ00008 belongs to GS000002.
  EXPECT_EQ(w->list()->rowCount(), 3);
  EXPECT_EQ(w->list()->statusLine()->text(), QStringLiteral("系统提示：当前共有 3 位操作员工。"));
  // All rows fit, so the next-page button stays hidden.
  EXPECT_FALSE(w->list()->nextButton()->isVisible());  // not paged
  jx::kit::QueryPanel& q = *w->query();
  // Item 0 is the number condition, where the hyphen is refused.
  jx::test::chooseItem(q.ComboBox1, q.ComboBox1->itemText(0));
  retype(q.Edit1, "CZ-1");
  q.Button2->click();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("输入有非法字符"));
  // A typed % is a character, not a wildcard.
  jx::test::chooseItem(q.ComboBox1, q.ComboBox1->itemText(1));
  // Item 1 is the name: "10%" matches the name ending in 10% but not the one ending in 10, so % is
  // taken literally.
  retype(q.Edit1, "10%");
  q.Button2->click();
  ASSERT_EQ(w->list()->rowCount(), 1);
  EXPECT_EQ(w->list()->cell(0, QStringLiteral("CZY_CaoZuoYuanID")), QStringLiteral("CZ00009"));
  EXPECT_EQ(w->list()->statusLine()->text(), QStringLiteral("系统提示：系统共查询到 1 位操作员工。"));
  // A day on which no operator was registered gives an empty list and a status line with that day.
  jx::test::clickDay(q.MonthCalendar1, QDate(2031, 1, 1));
  EXPECT_EQ(w->list()->rowCount(), 0);
  EXPECT_EQ(w->list()->statusLine()->text(), QStringLiteral("系统提示：2031-01-01日共登记 0 位操作员工信息。"));
  // The whole calendar shows in the expanded panel.
  EXPECT_GE(q.width(), q.MonthCalendar1->sizeHint().width());
  w->close();
}

// The chooser lists every company's operators and searches number and name together.
TEST_F(OperatorsTest, TheChooserSearchesNumberAndNameAcrossCompanies) {
  addOperator("GS000001", "CZ00002", QStringLiteral("张三"));
  addOperator("GS000002", "CZ00003", QStringLiteral("张小四"));
  addOperator("GS000003", "CZ00004", QStringLiteral("王五"));
  auto* c = new TJCaoZuoYuanGongXuanZe(*JX);
  QPointer<TJCaoZuoYuanGongXuanZe> guard(c);
  c->show();
  settle();
  // Four rows: CZ001 and the three added across three companies.
  EXPECT_EQ(c->rowCount(), 4);
  EXPECT_EQ(c->statusLine()->text(), QStringLiteral("系统提示：共有 4 位操作员信息。"));
  retype(c->searchBox(), QStringLiteral("张"));
  c->searchButton()->click();
  // Two names contain the character searched; the second row is the GS000002 operator.
  ASSERT_EQ(c->rowCount(), 2);
  EXPECT_EQ(c->value(1, "CZY_GongSiID"), QStringLiteral("GS000002"));
  // "0003张" occurs only in CZ00003 followed by its name, so the search runs over the number and
  // name together.
  retype(c->searchBox(), QStringLiteral("0003张"));  // across the number and the name
  c->searchButton()->click();
  ASSERT_EQ(c->rowCount(), 1);
  retype(c->searchBox(), "");
  c->searchButton()->click();
  // An empty search is refused with a message rather than listing everything.
  EXPECT_EQ(fake_->lastText(), QStringLiteral("请输入查询内容"));

  c->close();  // only a choice or 放弃 leaves
  QTest::qWait(20);
  // The close was ignored, so the chooser still exists.
  ASSERT_FALSE(guard.isNull());
  jx::test::doubleClickRow(c->view(), 0);
  QTest::qWait(20);
  // Double-clicking the one remaining row writes its number and name into the global block and
  // frees the chooser.
  EXPECT_EQ(JX->ShuJuID, QStringLiteral("CZ00003"));
  EXPECT_EQ(JX->LinShi, QStringLiteral("张小四"));
  EXPECT_TRUE(guard.isNull());

  // A new chooser, given up without a choice, clears both fields of the global block.
  c = new TJCaoZuoYuanGongXuanZe(*JX);
  c->show();
  c->giveUpButton()->click();
  EXPECT_EQ(JX->ShuJuID, QString());
  EXPECT_EQ(JX->LinShi, QString());
}

}  // namespace

// Sets an offscreen platform when none is given, so the widgets can be created without a display.
int main(int argc, char** argv) {
  // Test discovery runs without ctest's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application must exist before any widget, the TJX below included.
  QApplication app(argc, argv);
  TJX window;  // the process-wide parameter block the windows read
  ::testing::InitGoogleTest(&argc, argv);
  // TJX lives until main returns, so it outlives every test.
  return RUN_ALL_TESTS();
}
