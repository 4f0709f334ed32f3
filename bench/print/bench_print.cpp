// Print speed through the staging path the windows use: the staging tables written in
// Data/LSsjdb.sqlite, read back, the template loaded from its file and rendered to PDF.
// A 100-line list (target under 200 ms) and one receipt with its QR file (under 50 ms).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/report/qr_code.h"
#include "platform/report/report.h"
#include "kit/print_staging.h"

namespace {

// The company header for both benchmarks, rebuilt by each writeStaging call inside the timed
// loops.
jx::kit::CompanyHeader company() {
  jx::kit::CompanyHeader c;
  c.MingCheng = QStringLiteral("玑星商行有限公司");
  c.JianCheng = QStringLiteral("玑星商行");
  c.DianHua = QStringLiteral("0571-88886666");
  c.DiZhi = QStringLiteral("杭州市文三路1号");
  c.ShuoMing = QStringLiteral("谢谢惠顾");
  return c;
}

// Templates are read from the directory given at build time by JX_TEMPLATES_DIR, as name plus
// ".json".
QString templateFile(const QString& name) { return QDir(QStringLiteral(JX_TEMPLATES_DIR)).filePath(name + ".json"); }

// Every step is timed inside the loop: writing staging, loading the template, reading staging back
// and rendering.
void BM_ListOf100LinesThroughStagingToPdf(benchmark::State& state) {
  // The temporary directory holds the staging database and the PDFs, and is removed when the
  // benchmark returns.
  QTemporaryDir dir;
  jx::localdb::LocalDatabase db;
  db.open(dir.filePath(QStringLiteral("LSsjdb.sqlite")), jx::kit::stagingTables());
  jx::kit::StagedPrint print;
  print.ZiBiaoTi = QStringLiteral("操作记录详细表");
  print.BianHao = QStringLiteral("20261213093000");
  print.ShiJian = QDateTime::currentDateTime();
  // 100 rows with codes CZ000 to CZ099. The eighth field is left empty.
  for (int i = 0; i < 100; ++i)
    print.XiangXi.push_back({QStringLiteral("CZ%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("操作员%1").arg(i),
                             QStringLiteral("会员管理"), QStringLiteral("添加会员"), QStringLiteral("成功"),
                             QStringLiteral("2026-12-13 09:15:00"), QStringLiteral("会员卡号M%1").arg(i), QString()});
  // Holds the page count of the last iteration only.
  int pages = 0;
  for (auto _ : state) {
    jx::kit::writeStaging(db, company(), print);
    jx::report::Report report;
    report.loadFromFile(templateFile(QStringLiteral("操作记录详细")));
    report.setData(jx::kit::readStaging(db));
    pages = report.exportPdf(dir.filePath(QStringLiteral("list.pdf")));
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ListOf100LinesThroughStagingToPdf)->Unit(benchmark::kMillisecond);

void BM_ReceiptWithQrThroughStagingToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  jx::localdb::LocalDatabase db;
  db.open(dir.filePath(QStringLiteral("LSsjdb.sqlite")), jx::kit::stagingTables());
  jx::kit::StagedPrint print;
  print.ZiBiaoTi = QStringLiteral("消费单");
  print.BianHao = QStringLiteral("XF20261213093000");
  print.ShiJian = QDateTime::currentDateTime();
  // Content slots 1 to 12 hold "10.00元" to "120.00元".
  for (int n = 1; n <= 12; ++n) print.NeiRong[n] = QStringLiteral("%1.00元").arg(n * 10);
  print.XiangXi = {{QStringLiteral("CP001"), QStringLiteral("洗发水"), QString(), QStringLiteral("瓶"),
                    QStringLiteral("2"), QStringLiteral("30.00"), QStringLiteral("60.00")},
                   {QStringLiteral("CP002"), QStringLiteral("毛巾"), QString(), QStringLiteral("条"),
                    QStringLiteral("1"), QStringLiteral("18.00"), QStringLiteral("18.00")}};
  const QString qr = dir.filePath(QStringLiteral("JXErWeiMa.bmp"));
  for (auto _ : state) {
    // The document window's staging, then the dialog's steps: QR file, template, data, print.
    jx::kit::writeStaging(db, company(), print);
    // The QR bitmap is rewritten every iteration from the voucher number, before the template's
    // Picture1 loads it, so its file writing is timed.
    jx::report::writeQrBitmap(print.BianHao, qr);
    jx::report::Report report;
    report.loadFromFile(templateFile(QStringLiteral("商品消费单")));
    report.setData(jx::kit::readStaging(db));
    report.loadPicture(QStringLiteral("Picture1"), qr);
    report.exportPdf(dir.filePath(QStringLiteral("receipt.pdf")));
  }
}
BENCHMARK(BM_ReceiptWithQrThroughStagingToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform unless one is already set. This must happen before
  // QApplication is created.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
