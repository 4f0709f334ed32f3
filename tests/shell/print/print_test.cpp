// The print pipeline end to end: the company header from a real jx-server, the staging tables
// in a local file, the print dialog's QR file (read back with zbarimg), prints rendered to PDF
// (read back with pdftotext), and the template catalogue.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/report/report_preview.h"
#include "tests/support/fake_services.h"
#include "shell/print/TJDaYinMoBanGuanLi.h"
#include "shell/print/TJXiTongDaYin.h"
#include "kit/data_call.h"
#include "kit/print_staging.h"
#include "shell/print/printing.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"
#include "tests/support/when_modal.h"

namespace {


// Returns the program's standard output, decoded as UTF-8. The result is empty when the program
// can't start, runs past 30 s or crashes, so a missing tool shows up as a failed comparison rather
// than a hang. A nonzero exit code still counts as a normal exit, and its output is returned.
QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text as a reader copies it.
QString pdfText(const QString& path) {
  // -layout keeps the page's columns in place, so rows come out in page order, which the list
  // test's position checks rely on. "-" sends the text to standard output.
  return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QString scanQr(const QString& imageFile) {
  // --raw prints only the decoded data, without the symbol type, and trimming removes the trailing
  // newline. An image with no readable symbol gives an empty string.
  return runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imageFile}).trimmed();
}

using jx::test::whenModal;

// Answers the next print dialog with one of its buttons.
void answerPrintDialog(QPushButton* TJXiTongDaYin::*button) {
  // The member pointer lets one helper press any of the dialog's buttons. The click is armed for
  // the next print dialog, before the call that opens and waits on it.
  whenModal<TJXiTongDaYin>([button](TJXiTongDaYin* d) { (d->*button)->click(); });
}

// Each test gets its own root folder with Data and the customer template library, a staging SQLite
// file, an in-process server holding one company, and a FakeContext wired to all of them.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir dir(root_.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("Data")));
    ASSERT_TRUE(dir.mkpath(QStringLiteral("DaYinMoBan/客户模板库")));
    // Copy failures are not checked here. A template that didn't arrive shows up later as a
    // missing PDF or as zero preview pages.
    for (const QFileInfo& f : QDir(QStringLiteral(JX_TEMPLATES_DIR)).entryInfoList({QStringLiteral("*.json")}))
      QFile::copy(f.filePath(), dir.filePath(QStringLiteral("DaYinMoBan/客户模板库/") + f.fileName()));
    staging_.open(dir.filePath(QStringLiteral("Data/LSsjdb.sqlite")), jx::kit::stagingTables());

    jx::test::InProcessServerOptions server;
    server.database = dir.filePath(QStringLiteral("server.sqlite")).toStdString();
    server_.start(server);
    server_.connect(conn_);
    jx::remote::TClientDataSet insert(conn_, "SQL");
    insert.CommandText = QStringLiteral(
        "insert into XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_DianHua,GS_DiZhi,"
        "GS_ShuoMing) values (:id,:mc,:jc,:dh,:dz,:sm)");
    // The name and short name carry blanks on both sides, and the staging checks expect them
    // trimmed. GS_ShuoMing is the remark a document gets when it has none of its own.
    insert.Params.set("id", "GS000001")
        .set("mc", " 玑星商行有限公司 ")
        .set("jc", " 玑星商行 ")
        .set("dh", "0571-88886666")
        .set("dz", "杭州市文三路1号")
        .set("sm", "谢谢惠顾");
    insert.Execute();

    ctx_.setConnection(conn_);
    ctx_.folder = root_.path();
    ctx_.staging = &staging_;
    ctx_.jx.CaoZuoYuan = QStringLiteral("管理员");
    // The print request opens the real dialog, as SW_DaYin does in the program.
    ctx_.onPrint = [this] { jx::print::showPrintDialog(ctx_, nullptr); };
    // pdfOutput is a shared target path. Clearing it here and in TearDown means no test inherits
    // another test's file.
    jx::print::pdfOutput().clear();
  }

  void TearDown() override {
    jx::print::pdfOutput().clear();
    // The client connection is closed while the server is still running.
    conn_.Close();
    server_.stop();
  }

  // The dialog writes this file when it is shown, which is why the tests scan it only after
  // show().
  QString qrFile() const { return jx::print::qrImagePath(root_.path()); }

  QString pdf(const QString& name) const { return QDir(root_.path()).filePath(name); }
  // Prints the next request to `file` with "打印".
  void printNextTo(const QString& file) {
    // The output path must be set before the dialog is answered, since the 打印 click renders to
    // whatever pdfOutput holds at that moment.
    jx::print::pdfOutput() = file;
    answerPrintDialog(&TJXiTongDaYin::DaYin);
  }

  // The header values 1 to 12 are filled with "值n", then 12 is overwritten with the amount. The
  // second-document test checks that 3 and 12 survive a print that writes only 1 and 2. Each of
  // the three rows has seven values.
  jx::kit::DanJu sale() const {
    jx::kit::DanJu d;
    d.BiaoTi = QStringLiteral("消费单");
    d.BianHao = QStringLiteral("XF20261213093000");
    for (int n = 1; n <= 12; ++n) d.NeiRong[n] = QStringLiteral("值%1").arg(n);
    d.NeiRong[12] = QStringLiteral("88.00元");
    d.XiangXi = {
        {QStringLiteral("CP001"), QStringLiteral("洗发水"), QString(), QStringLiteral("瓶"), QStringLiteral("2"),
         QStringLiteral("30.00"), QStringLiteral("60.00")},
        {QStringLiteral("CP002"), QStringLiteral("毛巾"), QString(), QStringLiteral("条"), QStringLiteral("1"),
         QStringLiteral("18.00"), QStringLiteral("18.00")},
        {QStringLiteral("CP003"), QStringLiteral("牙刷"), QString(), QStringLiteral("支"), QStringLiteral("2"),
         QStringLiteral("5.00"), QStringLiteral("10.00")},
    };
    d.ShuoMing = QStringLiteral("会员生日");
    d.TiShi = QStringLiteral("是否打印当前消费单");
    d.MoBan = QStringLiteral("商品消费单");
    return d;
  }

  // Members are destroyed in reverse order. root_ goes last, so the folder is removed only after
  // the staging file, connection and server are gone.
  QTemporaryDir root_;
  jx::localdb::LocalDatabase staging_;
  jx::test::InProcessServer server_;
  jx::remote::TSQLConnection conn_;
  jx::ui::FakeServicesGuard fake_;
  jx::test::FakeContext ctx_;
};

TEST_F(PrintTest, QrFileScansBackToTheNumber) {
  const QString numbers[] = {
      QStringLiteral("20261213093000"),
      QStringLiteral("XF20261213093000"),
      QStringLiteral("单号20261213093000"),
      QStringLiteral("会员充值单-张三"),
  };
  for (const QString& number : numbers) {
    // The dialog is constructed and shown without exec, so show() returns at once with the QR file
    // already written.
    TJXiTongDaYin dialog(ctx_);
    dialog.BiaoTi = QStringLiteral("您好");
    dialog.TiShi = QStringLiteral("是否打印当前消费单");
    dialog.ShuJu1 = number;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("您好"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("是否打印当前消费单"));
    // The image keeps its 213×209 size but stays hidden, so the symbol exists only in the file
    // that the scan reads.
    EXPECT_EQ(dialog.Image1->size(), QSize(213, 209));
    EXPECT_FALSE(dialog.Image1->isVisible());
    EXPECT_EQ(scanQr(qrFile()), number) << number.toStdString();
    dialog.close();
  }
  // A number zint cannot encode: the file is replaced by a box without a symbol, so the
  // previous document's code is never printed again.
  TJXiTongDaYin dialog(ctx_);
  // 8000 digits is more than zint can encode.
  dialog.ShuJu1 = QString(8000, QLatin1Char('9'));
  dialog.show();
  const QImage blank(qrFile());
  ASSERT_EQ(blank.size(), QSize(213, 209));
  // The centre of the 213×209 box is white, so no symbol was drawn, and the first loop's last code
  // was overwritten.
  EXPECT_EQ(blank.pixel(105, 105), qRgb(255, 255, 255));
  EXPECT_EQ(scanQr(qrFile()), QString());
}

TEST_F(PrintTest, SecondDocumentShowsOnlyItsOwnLinesAndKeepsUnwrittenHeaderValues) {
  printNextTo(pdf(QStringLiteral("first.pdf")));
  // The first print fills all twelve header values and three rows, which sets the stage for what
  // the second print must replace and what it must keep.
  ASSERT_TRUE(jx::kit::DaYinDanJu(ctx_, sale()));
  const QString first = pdfText(pdf(QStringLiteral("first.pdf")));
  for (const char* expected : {"玑星商行", "消费单", "XF20261213093000", "洗发水", "毛巾", "牙刷", "88.00元", "会员生日"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.toStdString();

  jx::kit::DanJu second;
  second.BiaoTi = QStringLiteral("消费单");
  second.BianHao = QStringLiteral("XF20261213094500");
  second.NeiRong = {{1, QStringLiteral("M0002")}, {2, QStringLiteral("李四")}};
  second.XiangXi = {{QStringLiteral("CP009"), QStringLiteral("香皂"), QString(), QStringLiteral("块"),
                     QStringLiteral("1"), QStringLiteral("6.00"), QStringLiteral("6.00")}};
  second.TiShi = QStringLiteral("是否打印当前消费单");
  second.MoBan = QStringLiteral("商品消费单");
  printNextTo(pdf(QStringLiteral("second.pdf")));
  ASSERT_TRUE(jx::kit::DaYinDanJu(ctx_, second));

  // Reading the staging tables back shows what the report was built from: one detail row, because
  // rows are replaced, and header values taken from the first print wherever the second left them
  // unset.
  const jx::report::ReportData data = jx::kit::readStaging(staging_);
  ASSERT_EQ(data.XiangXi.size(), 1u);
  EXPECT_EQ(data.XiangXi[0].at(QStringLiteral("内容2")), QStringLiteral("香皂"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("编号")), QStringLiteral("XF20261213094500"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("内容2")), QStringLiteral("李四"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("内容3")), QStringLiteral("值3"));      // kept
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("内容12")), QStringLiteral("88.00元"));  // kept
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("说明")), QStringLiteral("谢谢惠顾"));    // no remark: the company's
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("总标题名称")), QStringLiteral("玑星商行"));  // trimmed
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("名称")), QStringLiteral("玑星商行有限公司"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("时间")), QStringLiteral("2026-12-13 09:30:00"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("模块名称")), QStringLiteral("玑星打印模板"));
  // After two prints this table holds one row, so the second print updated the stored record
  // instead of adding another.
  EXPECT_EQ(staging_.select(QStringLiteral("select count(*) from 数据内容打印临时数据表"), {}, nullptr)[0][0].toInt(), 1);

  const QString text = pdfText(pdf(QStringLiteral("second.pdf")));
  EXPECT_TRUE(text.contains(QStringLiteral("香皂")));
  EXPECT_TRUE(text.contains(QStringLiteral("88.00元")));
  // The PDF must not show the first document's rows.
  for (const char* gone : {"洗发水", "毛巾", "牙刷"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
  // The QR file now holds the second number.
  EXPECT_EQ(scanQr(qrFile()), QStringLiteral("XF20261213094500"));
}

TEST_F(PrintTest, QuotesNewlinesAndLongValuesPrintAsText) {
  const QString quoted = QStringLiteral("他说\"好的\"'OK'; drop table x;--");
  const QString multiLine = QStringLiteral("第一行\n第二行");
  const QString longName = QString(500, QChar(u'长'));
  jx::kit::DanJu d = sale();
  d.NeiRong[2] = quoted;
  d.ShuoMing = multiLine;
  d.XiangXi[0][1] = longName;
  // The extra row has 20 values. Values past the table's columns are dropped, while 内容17 of that
  // row is still stored.
  d.XiangXi.push_back(QStringList(20, QStringLiteral("x")));  // more values than the table has
  d.NeiRong[14] = QStringLiteral("ignored");
  printNextTo(pdf(QStringLiteral("odd.pdf")));
  ASSERT_TRUE(jx::kit::DaYinDanJu(ctx_, d));

  const jx::report::ReportData data = jx::kit::readStaging(staging_);
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("内容2")), quoted);
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("说明")), multiLine);
  // Header key 14 has no field, so it is not stored.
  EXPECT_EQ(data.NeiRong.count(QStringLiteral("内容14")), 0u);
  ASSERT_EQ(data.XiangXi.size(), 4u);
  EXPECT_EQ(data.XiangXi[0].at(QStringLiteral("内容2")), longName);
  EXPECT_EQ(data.XiangXi[3].at(QStringLiteral("内容17")), QStringLiteral("x"));
  const QString text = pdfText(pdf(QStringLiteral("odd.pdf")));
  // The quotes and the SQL text reach the PDF unchanged, as data.
  EXPECT_TRUE(text.contains(QStringLiteral("他说\"好的\"'OK'"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("第一行")));
  EXPECT_TRUE(text.contains(QStringLiteral("第二行")));
}

TEST_F(PrintTest, ListPrintRendersHeaderAndRowsInOrder) {
  jx::kit::LieBiao list;
  list.BiaoTi = QStringLiteral("操作记录详细表");
  list.TiShi = QStringLiteral("是否打印当前选择操作记录");
  list.MoBan = QStringLiteral("操作记录详细");
  const QStringList names = {QStringLiteral("赵一"), QStringLiteral("钱二"), QStringLiteral("孙三"),
                             QStringLiteral("李四")};
  for (int i = 0; i < names.size(); ++i)
    list.rows.push_back({QStringLiteral("CZ00%1").arg(i + 1), names[i], QStringLiteral("会员管理"),
                         QStringLiteral("添加会员"), QStringLiteral("成功"),
                         QStringLiteral("2026-12-1%1 08:00:00").arg(i), QStringLiteral("说明%1").arg(i + 1)});
  printNextTo(pdf(QStringLiteral("list.pdf")));
  ASSERT_TRUE(jx::kit::printListRows(ctx_, list));

  const QString text = pdfText(pdf(QStringLiteral("list.pdf")));
  for (const char* expected : {"玑星商行", "操作记录详细表", "20261213093000", "员工编号", "操作员"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // Each row's number must come after the previous row's number. Each name is searched from just
  // past the previous row's number; because last starts at -1, the search begins at 0, and "> 0"
  // also rejects a match at position 0.
  qsizetype last = -1;
  for (int i = 0; i < names.size(); ++i) {
    const qsizetype at = text.indexOf(QStringLiteral("CZ00%1").arg(i + 1));
    ASSERT_GE(at, 0) << i;
    EXPECT_GT(at, last) << "row " << i << " out of order";
    EXPECT_GT(text.indexOf(names[i], last + 1), 0) << i;
    last = at;
  }
  const jx::report::ReportData data = jx::kit::readStaging(staging_);
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("说明")), QStringLiteral("谢谢惠顾"));
  EXPECT_EQ(data.NeiRong.at(QStringLiteral("操作员")), QStringLiteral("管理员"));  // the context's operator
  // The list print's number, also checked in the PDF text, is the code placed in the QR file.
  EXPECT_EQ(scanQr(qrFile()), QStringLiteral("20261213093000"));
  // The request went through the context's fields, as SW_DaYin reads them.
  EXPECT_EQ(ctx_.printed, QStringList{QStringLiteral("20261213093000")});
  EXPECT_EQ(ctx_.jx.MoBan, QStringLiteral("操作记录详细"));
  EXPECT_EQ(ctx_.jx.TiShi, QStringLiteral("是否打印当前选择操作记录"));
  // printListRows fills the context's print fields; YinYong is set to "您好" here.
  EXPECT_EQ(ctx_.jx.YinYong, QStringLiteral("您好"));
}

TEST_F(PrintTest, DialogButtons) {
  // A first print fills the staging tables, so each case below has data to render.
  printNextTo(pdf(QStringLiteral("seed.pdf")));
  ASSERT_TRUE(jx::kit::DaYinDanJu(ctx_, sale()));

  struct Case {
    const char* what;
    QString MoBan;
    QPushButton* TJXiTongDaYin::*button;
    bool printerChosen;
    bool pdfWritten;
    bool dialogCloses;
  };
  // When no template is named, 打印 neither writes a PDF nor closes the dialog. A named but missing
  // template closes it without a PDF. Giving up the printer choice closes it without printing.
  const Case cases[] = {
      {"print", QStringLiteral("商品消费单"), &TJXiTongDaYin::DaYin, true, true, true},
      {"print, missing template", QStringLiteral("没有这个模板"), &TJXiTongDaYin::DaYin, true, false, true},
      {"print, no template named", QString(), &TJXiTongDaYin::DaYin, true, false, false},
      {"choose printer", QStringLiteral("商品消费单"), &TJXiTongDaYin::XuanZeDaYin, true, true, true},
      {"choose printer, given up", QStringLiteral("商品消费单"), &TJXiTongDaYin::XuanZeDaYin, false, false, true},
      {"close", QStringLiteral("商品消费单"), &TJXiTongDaYin::GuanBi, true, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes to its own file, so a PDF from one case can't satisfy another case's check.
    const QString out = pdf(QStringLiteral("case%1.pdf").arg(n++));
    jx::print::pdfOutput() = out;
    fake_->printerChosen = c.printerChosen;
    TJXiTongDaYin dialog(ctx_);
    dialog.ShuJu1 = QStringLiteral("XF1");
    dialog.MoBan = c.MoBan;
    dialog.show();
    (dialog.*(c.button))->click();
    EXPECT_EQ(QFileInfo::exists(out), c.pdfWritten) << c.what;
    EXPECT_EQ(dialog.isVisible(), !c.dialogCloses) << c.what;
    EXPECT_TRUE(fake_->shown.isEmpty()) << c.what << ": " << fake_->lastText().toStdString();
  }

  // The preview shows the receipt, then the dialog closes.
  int pages = -1;
  // The preview is modal, so its handler is armed before the 预览 click. It records the page count
  // and accepts, which returns control to the dialog.
  whenModal<jx::report::ReportPreviewDialog>([&](jx::report::ReportPreviewDialog* p) {
    pages = p->pageCount();
    p->accept();
  });
  {
    TJXiTongDaYin dialog(ctx_);
    dialog.MoBan = QStringLiteral("商品消费单");
    dialog.show();
    dialog.YuLan->click();
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(dialog.isVisible());
  }
  // A missing template previews as no pages.
  whenModal<jx::report::ReportPreviewDialog>([&](jx::report::ReportPreviewDialog* p) {
    pages = p->pageCount();
    p->accept();
  });
  {
    TJXiTongDaYin dialog(ctx_);
    dialog.MoBan = QStringLiteral("没有这个模板");
    dialog.show();
    dialog.YuLan->click();
    EXPECT_EQ(pages, 0);
  }

  // A printer that fails reports it.
  jx::print::pdfOutput() = pdf(QStringLiteral("no/such/folder/x.pdf"));
  TJXiTongDaYin dialog(ctx_);
  dialog.MoBan = QStringLiteral("商品消费单");
  dialog.show();
  dialog.DaYin->click();
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].title, QStringLiteral("对不起"));
  EXPECT_TRUE(fake_->shown[0].text.startsWith(QStringLiteral("打印失败")));
}

TEST_F(PrintTest, StagingFailureShowsAMessageAndPrintsNothing) {
  // This database was never opened, so writing the staging tables fails before any dialog is
  // requested.
  jx::localdb::LocalDatabase closed;
  ctx_.staging = &closed;
  bool dialogShown = false;
  QPointer<QTimer> watcher = whenModal<TJXiTongDaYin>([&](TJXiTongDaYin* d) {
    dialogShown = true;
    d->GuanBi->click();
  });
  EXPECT_FALSE(jx::kit::DaYinDanJu(ctx_, sale()));
  // Pending events are processed here, so a dialog opened late would still trip the watcher before
  // the check.
  QApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  ASSERT_EQ(fake_->shown.size(), 1);
  EXPECT_EQ(fake_->shown[0].title, QStringLiteral("您好"));
  EXPECT_EQ(fake_->shown[0].text, jx::kit::kGeneralFailureText);  // the document names no text of its own
  delete watcher.data();  // no dialog came: the watcher must not answer a later one
}

TEST_F(PrintTest, CatalogueSelectsTheFileOfALeafAndNothingForAGroup) {
  // Something in the staging tables, as after a print.
  jx::kit::StagedPrint staged;
  staged.ZiBiaoTi = QStringLiteral("公司信息详细表");
  staged.XiangXi = {{QStringLiteral("GS000001"), QStringLiteral("玑星商行有限公司")}};
  // Staging gets content with an empty header, so the catalogue's preview has a subtitle to
  // render.
  jx::kit::writeStaging(staging_, {}, staged);

  QPointer<TJDaYinMoBanGuanLi> window = new TJDaYinMoBanGuanLi(ctx_);
  window->resize(1100, 720);
  window->show();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("打印模板管理"));
  int nodes = 0;
  for (QTreeWidgetItemIterator it(window->TreeView1); *it; ++it) ++nodes;
  // The iterator visits groups and leaves alike, so 86 counts every node in the tree.
  EXPECT_EQ(nodes, 86);

  struct Case {
    const char* node;
    const char* file;  // empty: none
    bool pages;
  };
  const Case cases[] = {
      {"公司基本信息", "公司基本信息.json", true},
      {"系统维护", "", false},
      {"公司信息管理", "", false},
      {"积分礼品兑换", "积分礼品兑换.json", true},  // a leaf right under its group
      {"业务受理", "", false},
      {"商品消费单", "商品消费单.json", true},
      {"业务管理", "", false},  // the group (first in tree order)
  };
  // Selecting a group gives no file and a preview with no pages. Selecting a leaf gives its
  // template's path under the customer library and at least one page.
  for (const Case& c : cases) {
    QTreeWidgetItem* node = window->findNode(QString::fromUtf8(c.node));
    ASSERT_NE(node, nullptr) << c.node;
    window->TreeView1->setCurrentItem(node);
    const QString expected = QString::fromUtf8(c.file);
    if (expected.isEmpty())
      EXPECT_TRUE(window->currentFile().isEmpty()) << c.node;
    else
      EXPECT_EQ(window->currentFile(), QDir(root_.path()).filePath(QStringLiteral("DaYinMoBan/客户模板库/") + expected));
    EXPECT_EQ(window->previewPageCount() > 0, c.pages) << c.node;
  }
  // The module 业务管理 under its group of the same name is a leaf with a template of its own.
  QTreeWidgetItem* group = window->findNode(QStringLiteral("业务管理"));
  // findNode returns the group, the first in tree order. Its last child is the module with the
  // same name, which has its own template.
  window->TreeView1->setCurrentItem(group->child(group->childCount() - 1));
  EXPECT_TRUE(window->currentFile().endsWith(QStringLiteral("业务管理.json")));
  EXPECT_GT(window->previewPageCount(), 0);

  // 打印 after its function check.
  window->TreeView1->setCurrentItem(window->findNode(QStringLiteral("公司基本信息")));
  jx::print::pdfOutput() = pdf(QStringLiteral("catalogue.pdf"));
  // Without the grant, 打印 records its check and writes nothing. With the grant, the PDF shows the
  // staged subtitle. Both clicks are recorded as "打印模板管理/打印".
  ctx_.grant = false;
  window->DaYin->click();
  EXPECT_FALSE(QFileInfo::exists(pdf(QStringLiteral("catalogue.pdf"))));
  ctx_.grant = true;
  window->DaYin->click();
  EXPECT_TRUE(pdfText(pdf(QStringLiteral("catalogue.pdf"))).contains(QStringLiteral("公司信息详细表")));
  EXPECT_EQ(ctx_.checks, (QStringList{QStringLiteral("打印模板管理/打印"), QStringLiteral("打印模板管理/打印")}));
  ctx_.grant = false;
  window->SheJi->click();  // refused: no designer opens (a modal one would block here)
  EXPECT_EQ(ctx_.checks.back(), QStringLiteral("打印模板管理/设计"));

  // 关闭 asks first.
  fake_->answers = {jx::ui::Answer::No, jx::ui::Answer::Yes};
  window->GuanBi->click();
  EXPECT_EQ(fake_->lastText(), QStringLiteral("是否确定退出打印模板管理"));
  EXPECT_TRUE(window->isVisible());
  window->GuanBi->click();
  // The accepted close schedules the window for deferred deletion. Delivering the DeferredDelete
  // events deletes it, which nulls the QPointer.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
