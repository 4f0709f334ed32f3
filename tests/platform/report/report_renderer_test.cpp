// Fields, pagination and PDF output, checked with pdftotext.
#include "platform/report/report_renderer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/report/default_templates.h"
#include "platform/report/qr_code.h"
#include "platform/report/report.h"
#include "report_test_util.h"

namespace jx::report {
namespace {

using testing::pdfPages;
using testing::pdfText;
using testing::sampleData;

// Converts the expected literal with fromUtf8, so Chinese text is compared as characters and not
// as raw bytes.
bool holds(const QString& text, const char* expected) { return text.contains(QString::fromUtf8(expected)); }

// "第 p 页  共 n 页", as the footer prints it.
bool holdsPageNumber(const QString& text, int page, int pages) {
  // pdftotext -layout pads text with spaces, so any run of whitespace is allowed between the
  // parts. For page 2 of 5 both "第 2 页  共 5 页" and "第2页共5页" match.
  return text.contains(QRegularExpression(QStringLiteral("第\\s*%1\\s*页\\s*共\\s*%2\\s*页").arg(page).arg(pages)));
}

// expandFields replaces each field with a value taken from NeiRong, from the XiangXi row `row`, or
// from the page counters. Text that names no known source stays as written, and a substituted
// value is never scanned again.
TEST(ExpandFields, ReplacesFieldsAndLeavesOtherText) {
  ReportData data;
  data.NeiRong[QStringLiteral("编号")] = QStringLiteral("XJ001");
  data.NeiRong[QStringLiteral("说明")] = QStringLiteral("[NeiRong.\"编号\"]");  // a value is never expanded again
  data.XiangXi.push_back({{QStringLiteral("内容1"), QStringLiteral("甲")}});
  data.XiangXi.push_back({{QStringLiteral("内容1"), QStringLiteral("乙")}});
  // `row` is the zero-based detail row being printed, and -1 stands for a band outside the detail
  // rows.
  struct Case {
    const char* text;
    int row;
    const char* expected;
  };
  // These cases pin down the syntax. Quotes around the column name and spaces inside the brackets
  // are optional. A missing row or column gives an empty string. In "[[...]]" only the inner field
  // is replaced, so one literal bracket stays on each side.
  const Case cases[] = {
      {"单号：[NeiRong.\"编号\"]", -1, "单号：XJ001"},
      {"[NeiRong.编号]/[ NeiRong.\"编号\" ]", -1, "XJ001/XJ001"},
      {"[XiangXi.\"内容1\"]", 1, "乙"},
      {"[XiangXi.\"内容1\"]", -1, ""},         // not in a detail band
      {"[XiangXi.\"内容1\"]", 7, ""},          // past the rows
      {"[NeiRong.\"内容9\"]!", -1, "!"},       // unknown column of a known source
      {"[NeiRong.\"说明\"]", -1, "[NeiRong.\"编号\"]"},
      {"第[Page]页/共[Pages]页 [Row]/[Rows]", 0, "第2页/共5页 1/2"},
      {"[Other.x] [注意] a[b", -1, "[Other.x] [注意] a[b"},
      {"[[NeiRong.\"编号\"]]", -1, "[XJ001]"},
      {"", -1, ""},
  };
  // Each case is expanded as page 2 of 5. Row 0 prints as [Row] 1 because rows count from one.
  // [Rows] is 2, the number of XiangXi rows pushed above.
  for (const Case& c : cases)
    EXPECT_EQ(expandFields(QString::fromUtf8(c.text), data, c.row, 2, 5), QString::fromUtf8(c.expected)) << c.text;
}

// Lays out 100 sample rows with the list template and walks every page. Page 1 opens with the
// Title and later pages with the PageHeader. Every page ends with its PageFooter.
TEST(Layout, DetailRowsFlowOntoFurtherPagesUnderTheirHeader) {
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("操作记录详细"));
  const ReportData data = sampleData(100);
  const ReportLayout layout = layoutReport(t, data);
  ASSERT_GE(layout.pages.size(), 3u);
  int next = 0;
  for (size_t p = 0; p < layout.pages.size(); ++p) {
    const auto& bands = layout.pages[p].bands;
    SCOPED_TRACE(p);
    ASSERT_GE(bands.size(), 2u);
    EXPECT_EQ(bands.front().band->kind, p == 0 ? BandKind::Title : BandKind::PageHeader);
    EXPECT_EQ(bands.back().band->kind, BandKind::PageFooter);
    // Tracks the lowest edge of any band above the footer. It must stay within the body: the page
    // height less both margins and the footer band's height.
    double bottom = 0;
    for (const PlacedBand& b : bands) {
      if (b.band->kind == BandKind::Detail) {
        // `next` counts detail bands across all pages, so a skipped or repeated row shows up here.
        EXPECT_EQ(b.row, next++);  // every row once, in order
      }
      if (b.band->kind != BandKind::PageFooter) bottom = b.top + b.height;
    }
    EXPECT_LE(bottom, t.pageSize.height() - t.margins.top() - t.margins.bottom() - t.band(BandKind::PageFooter)->height);
  }
  EXPECT_EQ(next, 100);
  // The band just before the last page's footer must be the Summary, so the total prints after the
  // final row.
  EXPECT_EQ(layout.pages.back().bands[layout.pages.back().bands.size() - 2].band->kind, BandKind::Summary);
}

// The receipt template has a page 80 wide and, laid out, a single page whose height follows its
// rows. The height is read from the layout, not from the template.
TEST(Layout, RollReceiptIsOnePageAsLongAsItsContents) {
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("商品消费单"));
  ReportData few = sampleData(2);
  ReportData many = sampleData(40);
  const ReportLayout a = layoutReport(t, few);
  const ReportLayout b = layoutReport(t, many);
  ASSERT_EQ(a.pages.size(), 1u);
  ASSERT_EQ(b.pages.size(), 1u);
  EXPECT_EQ(a.pageSize.width(), 80);
  // 40 rows against 2 rows is 38 extra detail bands, so the laid-out page must be taller by
  // exactly 38 detail heights.
  EXPECT_NEAR(b.pageSize.height() - a.pageSize.height(), 38 * t.band(BandKind::Detail)->height, 1e-6);
}

// A list row grows to its longest wrapped cell; rows that fit keep the template's height, and
// a cell longer than a whole page stops at the page.
TEST(Layout, StretchingRowsGrowToTheirWrappedText) {
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("操作记录详细"));
  const Band* detail = t.band(BandKind::Detail);
  ASSERT_TRUE(detail->stretch);
  // Three rows: row 0 keeps the sample's short values, row 1 gets a long wrapped note, row 2 a
  // note taller than a page.
  ReportData data = sampleData(3);
  // The sentence repeated three times wraps onto more than two lines of the 内容7 column.
  data.XiangXi[1][QStringLiteral("内容7")] = QStringLiteral("说明文字较长，需要换行显示。").repeated(3);
  // 4,000 copies of U+6C49 need more height than a page body holds, so the row is cut at the page.
  data.XiangXi[2][QStringLiteral("内容7")] = QString(4000, QChar(0x6C49));
  const ReportLayout layout = layoutReport(t, data);
  std::vector<PlacedBand> rows;
  for (const PageLayout& page : layout.pages)
    for (const PlacedBand& b : page.bands)
      if (b.band->kind == BandKind::Detail) rows.push_back(b);
  ASSERT_EQ(rows.size(), 3u);
  // A row whose cells fit keeps exactly the template's detail height.
  EXPECT_EQ(rows[0].height, detail->height);
  EXPECT_GT(rows[1].height, 2 * detail->height);
  EXPECT_EQ(layout.pages.size(), 3u) << "the page-long row fills a page of its own; the summary follows";
  const double body = t.pageSize.height() - t.margins.top() - t.margins.bottom() - t.band(BandKind::PageFooter)->height;
  // The page-long row ends exactly at the bottom of the body, which is computed the same way as in
  // the pagination test.
  EXPECT_NEAR(rows[2].top + rows[2].height, body, 1e-6);
}

// Body height is 50 − 5 − 5 = 40, and the header takes 10 of it, so a 60-high detail band can
// never fit. Each of the three rows is still placed once, one row to a page, which gives three
// pages.
TEST(Layout, BandTallerThanThePageIsPlacedOnce) {
  ReportTemplate t;
  t.pageSize = QSizeF(100, 50);
  t.margins = QMarginsF(5, 5, 5, 5);
  t.ensureBand(BandKind::PageHeader).height = 10;
  t.ensureBand(BandKind::Detail).height = 60;
  const ReportLayout layout = layoutReport(t, sampleData(3));
  EXPECT_EQ(layout.pages.size(), 3u);
}

TEST(Pdf, ListPrintsItsHeaderAndRowsInOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("list.pdf"));
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("操作记录详细"));
  // exportPdf answers the number of pages it wrote, and three rows fit on one.
  ASSERT_EQ(exportPdf(t, sampleData(3), path), 1);
  const QString text = pdfText(path);
  for (const char* expected : {"玑星商行", "操作记录详细表", "20240301101500", "员工编号", "操作类别", "处理结果",
                               "合计：3 条"})
    EXPECT_TRUE(holds(text, expected)) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(holdsPageNumber(text, 1, 1)) << text.toStdString();
  // The positions in the extracted text check that the column header comes before the rows and
  // that the rows keep the sample's order.
  const qsizetype header = text.indexOf(QStringLiteral("操作类别"));
  const qsizetype first = text.indexOf(QStringLiteral("YG001"));
  const qsizetype second = text.indexOf(QStringLiteral("YG002"));
  const qsizetype third = text.indexOf(QStringLiteral("YG003"));
  EXPECT_LT(header, first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

// The page count from pdfinfo must equal exportPdf's answer. Every page repeats the column header
// and carries "page p of n". The last row, YG100, lands on the last page.
TEST(Pdf, HundredRowsSpanPagesWithTheHeaderRepeated) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.pdf"));
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("操作记录详细"));
  const int pages = exportPdf(t, sampleData(100), path);
  ASSERT_GE(pages, 3);
  EXPECT_EQ(pdfPages(path), pages);
  for (int p = 1; p <= pages; ++p) {
    const QString text = pdfText(path, p);
    EXPECT_TRUE(text.contains(QStringLiteral("操作类别"))) << "page " << p;
    EXPECT_TRUE(holdsPageNumber(text, p, pages)) << "page " << p;
  }
  EXPECT_TRUE(pdfText(path, 1).contains(QStringLiteral("操作记录详细表")));
  EXPECT_FALSE(pdfText(path, 2).contains(QStringLiteral("操作记录详细表")));  // the title prints once
  EXPECT_TRUE(pdfText(path, pages).contains(QStringLiteral("YG100")));
}

// The line of pdftotext's layout output holding `needle`; -1 when none does.
int lineOf(const QString& text, const QString& needle) {
  // Indexes are lines of the -layout text, so a smaller index means printed higher on the page.
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(needle)) return i;
  return -1;
}

// A wrapped cell prints every line of it, and the next row starts below its last line.
TEST(Pdf, WrappedCellsPrintWholeAndPushTheNextRowDown) {
  // Each long value ends in a marker. Every marker must sit on a line above the one holding YG002,
  // the next row's staff number, so each wrapped line printed inside row 1.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("wrapped.pdf"));
  ReportData data = sampleData(2);
  data.XiangXi[0][QStringLiteral("内容2")] = QStringLiteral("超级管理员超级管理员QX1");
  data.XiangXi[0][QStringLiteral("内容4")] = QStringLiteral("修改会员资料 AA1 删除过期记录 BB2 导出会员清单 CC3 结束标记 DD4");
  data.XiangXi[0][QStringLiteral("内容7")] = QStringLiteral("第一段说明 EE5 第二段说明 FF6 第三段说明 GG7");
  ASSERT_EQ(exportPdf(makeDefaultTemplate(QStringLiteral("操作记录详细")), data, path), 1);
  const QString text = pdfText(path);
  const int next = lineOf(text, QStringLiteral("YG002"));
  ASSERT_GE(next, 0) << text.toStdString();
  for (const char* marker : {"QX1", "AA1", "BB2", "CC3", "DD4", "EE5", "FF6", "GG7"}) {
    const int line = lineOf(text, QString::fromLatin1(marker));
    EXPECT_GE(line, 0) << marker << "\n" << text.toStdString();
    EXPECT_LT(line, next) << marker << "\n" << text.toStdString();
  }
}

// A page of the member list as a shop prints it: twenty members with their real numbers fit
// one page with the total, no number wrapped onto a second line.
TEST(Pdf, TwentyMembersWithTheirNumbersFitOnePageWithTheTotal) {
  QTemporaryDir dir;
  const QString path = QStringLiteral("/tmp/wtsB/members.pdf");
  ReportData data = sampleData(0);
  data.NeiRong[QStringLiteral("子标题名称")] = QStringLiteral("客户会员详细表");
  for (int i = 1; i <= 20; ++i) {
    // Thirteen values, one for each column. The mobile number for i = 1 is "139" followed by
    // 11112223.
    const QStringList values = {QStringLiteral("JX%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("欧阳晓燕"),
                                QStringLiteral("小姐"), QStringLiteral("010-84561234"),
                                QStringLiteral("139%1").arg(11112222 + i), QStringLiteral("1988-06-05"),
                                QStringLiteral("12345.67"), QStringLiteral("123456"), QStringLiteral("98765.43"),
                                QStringLiteral("2026-12-13 09:30:00"), QStringLiteral("普通会员"),
                                QStringLiteral("玑星商行东城分店"), QStringLiteral("2026-11-01")};
    std::map<QString, QString> line;
    // Keys run 内容1 to 内容13, in column order.
    for (int c = 0; c < values.size(); ++c) line[QStringLiteral("内容%1").arg(c + 1)] = values[c];
    data.XiangXi.push_back(line);
  }
  ASSERT_EQ(exportPdf(makeDefaultTemplate(QStringLiteral("客户会员详细表")), data, path), 1);
  const QString text = pdfText(path);
  EXPECT_TRUE(holds(text, "合计：20 条")) << text.toStdString();
  for (int i = 1; i <= 20; ++i)
    EXPECT_TRUE(text.contains(QStringLiteral("139%1").arg(11112222 + i))) << "whole on its line: " << i;
}

// Text copied or searched in a PDF reads the characters printed: the ideographs whose glyphs the
// CJK font shares with a radical (手 with ⼿, 金 with ⾦, 页 with ⻚) too, bold or not.
TEST(Pdf, CopiedTextReadsTheCharactersPrinted) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("text.pdf"));
  ReportData data = sampleData(0);
  // Ideographs the check below expects to read back as themselves, not as radical code points.
  const QString shared = QStringLiteral("手机金额行页长门见贝车马鱼鸟龟齿一人口日月水火木土言走足");
  data.NeiRong[QStringLiteral("说明")] = shared;
  data.NeiRong[QStringLiteral("子标题名称")] = QStringLiteral("手机金额");  // in bold
  ASSERT_EQ(exportPdf(makeDefaultTemplate(QStringLiteral("操作记录详细")), data, path), 1);
  const QString text = pdfText(path);
  EXPECT_TRUE(text.contains(shared)) << text.toStdString();
  // The bold sub-title must come out as the same four ideographs, ending its line.
  EXPECT_TRUE(text.contains(QStringLiteral("手机金额\n"))) << text.toStdString();
  // Rejects any character in the CJK Radicals Supplement and Kangxi Radicals blocks
  // (U+2E80–U+2FDF) or the CJK Strokes block (U+31C0–U+31EF).
  for (const QChar c : text)
    EXPECT_FALSE((c >= QChar(0x2E80) && c <= QChar(0x2FDF)) || (c >= QChar(0x31C0) && c <= QChar(0x31EF)))
        << "a radical in place of its ideograph: U+" << std::hex << int(c.unicode());
}

// With no template loaded, prepare gives no pages, exportPdf answers 0 and creates no file, and
// loading a picture reports failure.
TEST(Pdf, MissingTemplatePrintsNothingWithoutError) {
  QTemporaryDir dir;
  Report report;
  EXPECT_FALSE(report.loadFromFile(dir.filePath(QStringLiteral("不存在.json"))));
  report.setData(sampleData(3));
  EXPECT_TRUE(report.prepare().pages.empty());
  const QString path = dir.filePath(QStringLiteral("none.pdf"));
  EXPECT_EQ(report.exportPdf(path), 0);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(report.loadPicture(QStringLiteral("Picture1"), path));
}

TEST(Pdf, AwkwardValuesPrintAsText) {
  QTemporaryDir dir;
  ReportData data = sampleData(0);
  const QString longValue = QString(500, QChar(0x6C49)) + QStringLiteral("END");  // 500 × 汉, no break opportunity
  // Quotes, an ampersand, markup and field syntax in a value must print literally, because values
  // are not expanded again.
  const QString quoted = QStringLiteral("他说\"你好\"，'引号' & <b>[NeiRong.\"编号\"]</b>");
  const QString multiline = QStringLiteral("第一行\n第二行\r\n第三行");
  data.NeiRong[QStringLiteral("内容1")] = longValue;
  data.NeiRong[QStringLiteral("内容2")] = quoted;
  data.NeiRong[QStringLiteral("内容3")] = multiline;
  // 600 Latin letters with no spaces, a second value with no break opportunity.
  data.NeiRong[QStringLiteral("说明")] = QString(600, QLatin1Char('x'));
  data.XiangXi.push_back({{QStringLiteral("内容1"), quoted}, {QStringLiteral("内容2"), longValue},
                          {QStringLiteral("内容5"), multiline}, {QStringLiteral("内容6"), QString()}});
  // Five templates of different shapes each get the same awkward data. Each must export at least
  // one page, with "END" never reaching the text because the long run is clipped.
  for (const char* name : {"快速消费单", "商品消费单", "操作记录详细", "产品入库详细", "公司产品标签"}) {
    const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".pdf"));
    ASSERT_GE(exportPdf(makeDefaultTemplate(QString::fromUtf8(name)), data, path), 1) << name;
    const QString text = pdfText(path);
    EXPECT_FALSE(text.contains(QStringLiteral("END"))) << name;  // clipped inside its box
  }
  const QString text = pdfText(dir.filePath(QStringLiteral("快速消费单.pdf")));
  EXPECT_TRUE(holds(text, "他说\"你好\"")) << text.toStdString();
  // Only the start of the field syntax is checked, since the box may cut the rest.
  EXPECT_TRUE(holds(text, "[NeiRong.\"编")) << text.toStdString();
  EXPECT_TRUE(holds(text, "第一行")) << text.toStdString();
}

// Writes the QR bitmap, loads it into the template's Picture1 and exports one page. pdftoppm then
// rasterises the page at 200 dpi, and zbarimg must read back the document number.
TEST(Pdf, ReceiptShowsTheQrPicture) {
  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("JXErWeiMa.bmp"));
  ASSERT_TRUE(writeQrBitmap(QStringLiteral("XJ20240301101500"), bmp));
  Report report;
  report.setTemplate(makeDefaultTemplate(QStringLiteral("现金收支单")));
  ReportData data = sampleData(0);
  report.setData(data);
  ASSERT_TRUE(report.loadPicture(QStringLiteral("Picture1"), bmp));
  const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
  ASSERT_EQ(report.exportPdf(pdf), 1);
  // A base name without an extension, because pdftoppm -singlefile appends ".png" itself.
  const QString png = dir.filePath(QStringLiteral("receipt"));
  testing::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                                               QStringLiteral("-singlefile"), pdf, png});
  const QString scanned = testing::runTool(QStringLiteral("zbarimg"),
                                           {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
  EXPECT_EQ(scanned.trimmed(), QStringLiteral("XJ20240301101500"));
}

}  // namespace
}  // namespace jx::report
