// QR images of document numbers, made with libzint. The print dialog encodes the number it
// prints, draws it into its image box and saves that picture as a bitmap file that the
// report's "Picture1" object then shows.
#pragma once

class QImage;
class QString;

namespace jx::report {

// Size of the print dialog's image box, and the square the symbol is stretched into.
inline constexpr int kQrBoxWidth = 213;
inline constexpr int kQrBoxHeight = 209;

// The symbol of `text` (UTF-8, QR Code, zint's defaults otherwise) as a 24-bit image the size
// of zint's bitmap. Text zint cannot encode, or no symbol at all, gives a null image.
QImage makeQrImage(const QString& text);

// A white kQrBoxWidth × kQrBoxHeight picture with `qr` stretched into the rectangle from
// (10, 10) to (200, 200); a null `qr` leaves the box blank.
QImage qrBoxImage(const QImage& qr);

// makeQrImage + qrBoxImage, saved as a BMP file at `path` (overwriting it). False when the
// file cannot be written; an unencodable text still writes the blank box.
bool writeQrBitmap(const QString& text, const QString& path);

}  // namespace jx::report
