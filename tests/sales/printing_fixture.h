// The sales server fixture with the real print path: the shipped templates in a temporary
// installation folder, the local staging tables, and the print dialog behind every print
// request, so a receipt can be read back from its PDF (pdftotext) and its QR code (zbarimg).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "sales/TJFuFeiZhaoLing.h"
#include "sales_fixture.h"
#include "kit/print_staging.h"
#include "shell/print/TJXiTongDaYin.h"
#include "shell/print/printing.h"

namespace jx::sales::testing {

inline QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintingSalesTest : public SalesServerTest {
 protected:
  void SetUp() override {
    SalesServerTest::SetUp();
    if (IsSkipped()) return;
    QDir dir(root_.path());
    ASSERT_TRUE(dir.mkpath("Data"));
    ASSERT_TRUE(dir.mkpath("DaYinMoBan/客户模板库"));
    for (const QFileInfo& f : QDir(QStringLiteral(JX_TEMPLATES_DIR)).entryInfoList({"*.json"}))
      QFile::copy(f.filePath(), dir.filePath("DaYinMoBan/客户模板库/" + f.fileName()));
    staging_.open(dir.filePath("Data/LSsjdb.sqlite"), jx::kit::stagingTables());
    ctx_.folder = root_.path();
    ctx_.staging = &staging_;
    ctx_.onPrint = [this] { jx::print::showPrintDialog(ctx_, nullptr); };
  }
  void TearDown() override {
    jx::print::pdfOutput().clear();
    SalesServerTest::TearDown();
  }
  static void payInCash() {
    whenModal<TJFuFeiZhaoLing>([](TJFuFeiZhaoLing* d) { d->SpeedButton1->click(); });
  }
  static void printOnce() {
    whenModal<TJXiTongDaYin>([](TJXiTongDaYin* d) { d->DaYin->click(); });
  }
  // The text of the PDF printed, compatibility-normalised (the PDF's CJK glyphs may come back as
  // their compatibility forms).
  static QString pdfText(const QString& pdf) {
    return runTool("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC);
  }
  QString qrText() { return runTool("zbarimg", {"--raw", "-q", jx::print::qrImagePath(root_.path())}).trimmed(); }

  QTemporaryDir root_;
  jx::localdb::LocalDatabase staging_;
};

}  // namespace jx::sales::testing
