// QR images through libzint's raster buffer: zint renders the symbol into an RGB buffer, which
// is copied row by row into a QImage so the rest of the engine deals only with Qt images.
#include "platform/report/qr_code.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <cstring>
#include <memory>

#include <zint.h>

namespace jx::report {
namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// Copies zint's bitmap (3 bytes a pixel, rows top to bottom, no padding) into an RGB888 image,
// whose rows are padded to 4 bytes, hence row by row.
QImage bitmapToImage(const zint_symbol& symbol) {
  if (symbol.bitmap == nullptr || symbol.bitmap_width <= 0 || symbol.bitmap_height <= 0) return {};
  QImage image(symbol.bitmap_width, symbol.bitmap_height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  const qsizetype rowBytes = qsizetype(symbol.bitmap_width) * 3;
  for (int y = 0; y < symbol.bitmap_height; ++y)
    std::memcpy(image.scanLine(y), symbol.bitmap + y * rowBytes, size_t(rowBytes));
  return image;
}

}  // namespace

QImage makeQrImage(const QString& text) {
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return {};
  symbol->symbology = BARCODE_QRCODE;
  symbol->input_mode = UNICODE_MODE;
  const QByteArray utf8 = text.toUtf8();
  const int rc = ZBarcode_Encode_and_Buffer(
      symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), 0);
  if (rc >= ZINT_ERROR) return {};
  return bitmapToImage(*symbol);
}

QImage qrBoxImage(const QImage& qr) {
  QImage box(kQrBoxWidth, kQrBoxHeight, QImage::Format_RGB888);
  box.fill(Qt::white);
  if (!qr.isNull()) {
    QPainter painter(&box);
    // Stretched without smoothing: modules must stay sharp-edged for scanners.
    painter.drawImage(QRect(10, 10, 190, 190), qr);  // Rect(10, 10, 200, 200), right/bottom exclusive
  }
  return box;
}

bool writeQrBitmap(const QString& text, const QString& path) {
  return qrBoxImage(makeQrImage(text)).save(path, "BMP");
}

}  // namespace jx::report
