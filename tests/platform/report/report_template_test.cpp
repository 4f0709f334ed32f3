// The template file format: round trips, damaged files, and the shipped default templates.
#include "platform/report/report_template.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/report/default_templates.h"

namespace jx::report {
namespace {

// Builds a template with one object of each kind: text, line, rect and picture. Fractional sizes
// (22.5, 11.5, 0.35) and a quoted, two-line text check that values survive the JSON round trip.
ReportTemplate everyKindOfObject() {
  ReportTemplate t;
  t.name = QStringLiteral("测试模板");
  t.pageSize = QSizeF(80, 0);
  t.margins = QMarginsF(3, 4, 5, 6);
  t.fontFamily = QStringLiteral("Noto Serif CJK SC");
  Band& title = t.ensureBand(BandKind::Title);
  title.height = 22.5;
  ReportObject text;
  text.name = QStringLiteral("Memo1");
  text.geometry = QRectF(1.5, 2, 60, 7);
  // Holds a field, embedded double quotes and a newline, all of which must be escaped in the file
  // and restored on load.
  text.text = QStringLiteral("单号：[NeiRong.\"编号\"] \"引号\"\n第二行");
  text.fontFamily = QStringLiteral("Noto Sans CJK SC");
  text.fontSize = 11.5;
  text.bold = true;
  text.alignment = Qt::AlignRight | Qt::AlignBottom;
  text.frame = kFrameTop | kFrameBottom;
  text.lineWidth = 0.35;
  text.wordWrap = false;
  title.objects.push_back(text);
  ReportObject line;
  line.kind = ObjectKind::Line;
  line.geometry = QRectF(0, 10, 72, 0);
  line.lineWidth = 0.5;
  title.objects.push_back(line);
  ReportObject rect;
  rect.kind = ObjectKind::Rect;
  rect.geometry = QRectF(0, 11, 20, 8);
  title.objects.push_back(rect);
  ReportObject picture;
  picture.kind = ObjectKind::Picture;
  picture.name = QStringLiteral("Picture1");
  picture.geometry = QRectF(40, 11, 10, 10);
  // A 4 × 3 red image. After loading, its size and pixel (0, 0) show that the picture is stored in
  // the file itself.
  picture.image = QImage(4, 3, QImage::Format_RGB32);
  picture.image.fill(Qt::red);
  title.objects.push_back(picture);
  // Added out of order on purpose: bands keep print order.
  t.ensureBand(BandKind::PageFooter).height = 5;
  // Loading must give Title, Detail and PageFooter in that order, whatever order the bands were
  // added in.
  t.ensureBand(BandKind::Detail).height = 4.5;
  return t;
}

// Saves and reloads the template, then compares it field by field. Geometry and line width are
// compared for all four objects. The text fields are compared only for the text object (index 0),
// and the image only for the picture (index 3).
TEST(ReportTemplate, SaveAndLoadKeepEveryObject) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("测试模板.json"));
  const ReportTemplate original = everyKindOfObject();
  ASSERT_TRUE(saveTemplate(original, path));
  QString error;
  const ReportTemplate loaded = loadTemplate(path, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  EXPECT_EQ(loaded.name, original.name);
  EXPECT_EQ(loaded.pageSize, original.pageSize);
  EXPECT_EQ(loaded.margins, original.margins);
  EXPECT_EQ(loaded.fontFamily, original.fontFamily);
  ASSERT_EQ(loaded.bands.size(), 3u);
  EXPECT_EQ(loaded.bands[0].kind, BandKind::Title);
  EXPECT_EQ(loaded.bands[1].kind, BandKind::Detail);
  EXPECT_EQ(loaded.bands[2].kind, BandKind::PageFooter);
  EXPECT_EQ(loaded.bands[0].height, 22.5);
  const auto& a = original.bands[0].objects;
  const auto& b = loaded.bands[0].objects;
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b[i].kind, a[i].kind);
    EXPECT_EQ(b[i].name, a[i].name);
    EXPECT_EQ(b[i].geometry, a[i].geometry);
    EXPECT_EQ(b[i].lineWidth, a[i].lineWidth);
  }
  EXPECT_EQ(b[0].text, a[0].text);
  EXPECT_EQ(b[0].fontFamily, a[0].fontFamily);
  EXPECT_EQ(b[0].fontSize, a[0].fontSize);
  EXPECT_EQ(b[0].bold, a[0].bold);
  EXPECT_EQ(b[0].alignment, a[0].alignment);
  EXPECT_EQ(b[0].frame, a[0].frame);
  EXPECT_EQ(b[0].wordWrap, a[0].wordWrap);
  EXPECT_EQ(b[3].image.size(), QSize(4, 3));
  EXPECT_EQ(b[3].image.pixel(0, 0), qRgb(255, 0, 0));
  // Saving again gives the same file: nothing drifts between saves.
  EXPECT_EQ(templateToJson(loaded), templateToJson(original));
}

TEST(ReportTemplate, MissingOrDamagedFilesLoadEmpty) {
  QTemporaryDir dir;
  struct Case {
    const char* file;
    QByteArray content;  // null: the file is not created
    const char* error;   // part of the message
  };
  // Each damaged or missing file must load as an empty template. The error must hold the listed
  // fragment and the file's path. "header" is not accepted as a band type, and a second detail
  // band is rejected as repeated.
  const Case cases[] = {
      {"missing.json", QByteArray(), "cannot read template"},
      {"not-json.json", "{\"format\": \"jx-report\", ", "not JSON"},
      {"other.json", "{\"format\": \"something\"}", "not a report template"},
      {"band.json", R"({"format":"jx-report","bands":[{"type":"header"}]})", "unknown or repeated band \"header\""},
      {"twice.json", R"({"format":"jx-report","bands":[{"type":"detail"},{"type":"detail"}]})", "repeated band"},
      {"object.json", R"({"format":"jx-report","bands":[{"type":"detail","objects":[{"type":"chart"}]}]})",
       "unknown object type \"chart\""},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    // A null content leaves the file uncreated, so the loader fails at reading.
    if (!c.content.isNull()) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.content);
    }
    QString error;
    const ReportTemplate t = loadTemplate(path, &error);
    EXPECT_TRUE(t.isEmpty()) << c.file;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.file << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
  }
}

// The path joins the program's folder, DaYinMoBan/客户模板库 and the name with ".json".
TEST(ReportTemplate, TemplatePathIsBesideTheProgram) {
  EXPECT_EQ(templatePath(QStringLiteral("/opt/jx"), QStringLiteral("操作记录详细")),
            QStringLiteral("/opt/jx/DaYinMoBan/客户模板库/操作记录详细.json"));
}

// Every template the windows print with and every catalogue leaf has a shipped file, and the
// files are what the generator makes (regenerate with jx_report_make_templates after a change).
TEST(DefaultTemplates, EveryNameHasItsFile) {
  // Each of these names must be among defaultTemplateNames.
  const QStringList requested = {
      "公司基本信息", "通话记录详细", "交班详细单", "员工奖罚单", "员工业务详细表", "业务转账单", "工资发放详细单",
      "工资批量发放详细表", "会员单项还款单", "会员欠款详细单", "欠款会员信息单", "现金收支单", "快速消费单",
      "商品消费单", "商品退货单", "会员充值单", "会员提现单", "会员消费记录", "公司流水详细", "客户会员详细表",
      "积分礼品兑换", "积分现金兑换", "会员积分变动", "积分变动记录", "公司产品信息", "公司产品标签", "产品入库详细",
      "产品调拨详细", "调拨清单详细", "公司库存详细", "库存修改详细", "产品预警详细", "库存变动详细", "操作记录详细",
      "操作员工详细", "公司员工详细", "商家资料信息",
      // catalogue leaves no window prints with yet
      "消费挂单详细", "送修业务单", "预约维修单", "预约安装单", "预约拆机单", "业务管理"};
  const QStringList names = defaultTemplateNames();
  for (const QString& name : requested) EXPECT_TRUE(names.contains(name)) << name.toStdString();

  const QDir dir(QStringLiteral(JX_TEMPLATES_DIR));
  // The count of .json files equals the count of names, so the folder has no stray file and lacks
  // none.
  EXPECT_EQ(dir.entryList({QStringLiteral("*.json")}, QDir::Files).size(), names.size());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name + QStringLiteral(".json"));
    QString error;
    const ReportTemplate t = loadTemplate(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Comparing the shipped file's JSON with the generator's output catches a file left stale
    // after the generator changed.
    EXPECT_EQ(templateToJson(t), templateToJson(makeDefaultTemplate(name)));
    EXPECT_EQ(t.fontFamily, QStringLiteral("Noto Sans CJK SC"));
    ReportTemplate copy = t;
    EXPECT_NE(copy.findObject(QStringLiteral("Picture1")), nullptr);
    for (const Band& band : t.bands)
      for (const ReportObject& o : band.objects) {
        // Every object must lie within the content width and its band's height. The 1e-6 allows
        // for floating-point rounding.
        EXPECT_LE(o.geometry.right(), t.contentWidth() + 1e-6);
        EXPECT_LE(o.geometry.bottom(), band.height + 1e-6) << bandKindName(band.kind).toStdString();
      }
  }
  // An unknown name gives an empty template.
  EXPECT_TRUE(makeDefaultTemplate(QStringLiteral("没有这个模板")).isEmpty());
}

// A column's caption in the shipped lists and documents shows on one line of its cell, as the
// printer's fonts draw it: a narrow column wrapped "重要等级" into "重要等" and a cut "级".
TEST(DefaultTemplates, ColumnCaptionsFitTheirCells) {
  // Fonts are measured at 1,200 pixels per inch, about 47.24 px per mm, so rounding to whole
  // pixels barely moves the width.
  constexpr double pxPerMm = 1200 / 25.4;
  constexpr double paddingMm = 0.8;  // the renderer's, inside every text box
  for (const QString& name : defaultTemplateNames()) {
    const ReportTemplate t = makeDefaultTemplate(name);
    for (const Band& band : t.bands) {
      if (band.kind != BandKind::PageHeader) continue;
      for (const ReportObject& o : band.objects) {
        // Only fixed captions are measured: texts containing a field are skipped.
        if (o.kind != ObjectKind::Text || o.text.contains(QLatin1Char('['))) continue;
        QFont font;
        // DejaVu Sans is tried first, so Latin text measures in it, and ideographs fall back to
        // the template's CJK family.
        font.setFamilies({QStringLiteral("DejaVu Sans"), t.fontFamily});
        // Points become pixels through millimetres. For example, 9 pt × 25.4 / 72 = 3.175 mm, and
        // × 47.24 gives about 150 px.
        font.setPixelSize(int(std::lround(o.fontSize * 25.4 / 72.0 * pxPerMm)));
        font.setBold(o.bold);
        const double need = QFontMetricsF(font).horizontalAdvance(o.text) / pxPerMm;
        // The caption's width must fit the box less the padding on both sides.
        EXPECT_LE(need, o.geometry.width() - 2 * paddingMm)
            << name.toStdString() << ": " << o.text.toStdString() << " in " << o.geometry.width() << " mm";
      }
    }
  }
}

}  // namespace
}  // namespace jx::report
