// QR images must scan back to the exact text with a reader we did not write (zbarimg).
#include "platform/report/qr_code.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "report_test_util.h"

namespace jx::report {
namespace {

QString scan(const QImage& image, const QString& path) {
  EXPECT_TRUE(image.save(path, "PNG"));
  return testing::runTool(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path}).trimmed();
}

TEST(QrCode, DecodesBackToTheText) {
  QTemporaryDir dir;
  const QString texts[] = {
      QStringLiteral("20240301101500"),         // a list print number
      QStringLiteral("XJ20240301101500"),       // a document number
      QStringLiteral("单号20240301101500"),      // Chinese prefix, as the stock documents print
      QStringLiteral("会员充值单-张三-100.00元"),
  };
  for (const QString& text : texts) {
    const QImage qr = makeQrImage(text);
    ASSERT_FALSE(qr.isNull()) << text.toStdString();
    EXPECT_EQ(qr.format(), QImage::Format_RGB888);
    EXPECT_EQ(scan(qr, dir.filePath(QStringLiteral("qr.png"))), text) << text.toStdString();
    // The dialog's 213 × 209 box must scan too: that is what the receipt prints.
    const QImage box = qrBoxImage(qr);
    EXPECT_EQ(box.size(), QSize(kQrBoxWidth, kQrBoxHeight));
    EXPECT_EQ(scan(box, dir.filePath(QStringLiteral("box.png"))), text) << text.toStdString();
  }
}

TEST(QrCode, UnencodableTextGivesABlankBoxWithoutCrashing) {
  const QString tooLong(8000, QLatin1Char('9'));  // beyond the largest QR symbol
  EXPECT_TRUE(makeQrImage(tooLong).isNull());
  const QImage box = qrBoxImage(makeQrImage(tooLong));
  ASSERT_EQ(box.size(), QSize(kQrBoxWidth, kQrBoxHeight));
  for (int y = 0; y < box.height(); y += 7)
    for (int x = 0; x < box.width(); x += 7) ASSERT_EQ(box.pixel(x, y), qRgb(255, 255, 255));
}

TEST(QrCode, WritesTheBoxAsABitmapFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("JXErWeiMa.bmp"));
  ASSERT_TRUE(writeQrBitmap(QStringLiteral("JB20240301"), path));
  QImage written(path);
  ASSERT_EQ(written.size(), QSize(kQrBoxWidth, kQrBoxHeight));
  EXPECT_EQ(scan(written, dir.filePath(QStringLiteral("again.png"))), QStringLiteral("JB20240301"));
  // The next print overwrites the file; a blank box is still written for unencodable text.
  ASSERT_TRUE(writeQrBitmap(QString(8000, QLatin1Char('9')), path));
  EXPECT_EQ(QImage(path).pixel(105, 105), qRgb(255, 255, 255));
  EXPECT_FALSE(writeQrBitmap(QStringLiteral("x"), dir.filePath(QStringLiteral("no/such/folder/x.bmp"))));
}

}  // namespace
}  // namespace jx::report
