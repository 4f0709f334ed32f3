// Print speed: a 100-line list to PDF (target under 200 ms) and one roll receipt with its QR
// code (target under 50 ms), each from a loaded template to a finished file.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/report/default_templates.h"
#include "platform/report/qr_code.h"
#include "platform/report/report_renderer.h"

namespace {

using jx::report::ReportData;

// Header fields plus `rows` lines keyed 内容1 to 内容7. rows = 0 yields the header alone.
ReportData listData(int rows) {
  ReportData data;
  data.NeiRong[QStringLiteral("总标题名称")] = QStringLiteral("玑星便利店");
  data.NeiRong[QStringLiteral("子标题名称")] = QStringLiteral("操作记录详细表");
  data.NeiRong[QStringLiteral("编号")] = QStringLiteral("20240301101500");
  for (int i = 0; i < rows; ++i) {
    std::map<QString, QString> line;
    line[QStringLiteral("内容1")] = QStringLiteral("CZY%1").arg(i, 3, 10, QLatin1Char('0'));
    line[QStringLiteral("内容2")] = QStringLiteral("操作员%1").arg(i);
    line[QStringLiteral("内容3")] = QStringLiteral("会员管理");
    line[QStringLiteral("内容4")] = QStringLiteral("添加会员");
    line[QStringLiteral("内容5")] = QStringLiteral("成功");
    line[QStringLiteral("内容6")] = QStringLiteral("2024-03-01 09:15:00");
    line[QStringLiteral("内容7")] = QStringLiteral("会员卡号M%1").arg(i);
    data.XiangXi.push_back(line);
  }
  return data;
}

void BM_ListOf100LinesToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  // The template is built in memory once, outside the loop, so only rendering is timed.
  const auto tpl = jx::report::makeDefaultTemplate(QStringLiteral("操作记录详细"));
  const ReportData data = listData(100);
  int pages = 0;
  // `pages` ends holding the count from the last iteration.
  for (auto _ : state) pages = jx::report::exportPdf(tpl, data, dir.filePath(QStringLiteral("list.pdf")));
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ListOf100LinesToPdf)->Unit(benchmark::kMillisecond);

void BM_ReceiptWithQrToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const auto tpl = jx::report::makeDefaultTemplate(QStringLiteral("快速消费单"));
  // The header only, with no lines, plus the amount in 内容1.
  ReportData data = listData(0);
  data.NeiRong[QStringLiteral("内容1")] = QStringLiteral("120.00元");
  for (auto _ : state) {
    // The dialog's steps: QR image, the bitmap file, then the print.
    const QString bmp = dir.filePath(QStringLiteral("JXErWeiMa.bmp"));
    // The QR file is written and then read back into picture1 each iteration, so both file steps
    // are timed with the print.
    jx::report::writeQrBitmap(QStringLiteral("XJ20240301101500"), bmp);
    data.picture1 = QImage(bmp);
    jx::report::exportPdf(tpl, data, dir.filePath(QStringLiteral("receipt.pdf")));
  }
}
BENCHMARK(BM_ReceiptWithQrToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Keeps any platform already set, otherwise uses offscreen. This must happen before
  // QApplication.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
