// Stretch-and-encode for imported photos. libjpeg writes into memory so the caller decides
// where the bytes go (a file for YaSuoTuPian, a blob column for the dialogs).
#include "kit/dialogs/photo.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace jx::kit {

namespace {

// The libjpeg error manager must be the first member, so the err pointer libjpeg hands back can be
// cast to the whole struct to reach the jump buffer.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process; jumping instead returns control to the setjmp in
// encodeJpeg, which cleans up and answers empty bytes.
void onJpegError(j_common_ptr info) {
  auto* mgr = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(mgr->jump, 1);
}

}  // namespace

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  // Three bytes per pixel matches input_components = 3 and JCS_RGB, so Qt's scanlines can be
  // handed to libjpeg unchanged.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = onJpegError;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // A nonzero return means onJpegError jumped here; the compressor and any memory destination
  // buffer are released, and the caller gets empty bytes.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  // With a null buffer, libjpeg allocates and grows the output itself and sets size when
  // compression finishes.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // The quality is clamped, so 0 becomes 1 and 150 becomes 100.
  jpeg_set_quality(&cinfo, qBound(1, quality, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before the libjpeg buffer is freed.
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

bool YaSuoTuPian(const QString& path, int quality, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // The test is contains, not a suffix check: "a.BMP" and "a.bmp.png" both get the bitmap hint.
  // Content decides the format in any case.
  const QByteArray hint = path.contains(".bmp", Qt::CaseInsensitive) ? "bmp" : "jpeg";
  QImageReader reader(path, hint);
  reader.setDecideFormatFromContent(true);  // a .jpg that is really a PNG still loads
  QImage picture = reader.read();
  if (picture.isNull()) return false;
  // The aspect ratio is ignored, so a 440×300 picture fitted to 220×300 is squeezed horizontally.
  const QImage stretched = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QByteArray jpeg = encodeJpeg(stretched, quality);
  if (jpeg.isEmpty()) return false;
  // The result goes beside the source with ".jpg" appended ("a.png" becomes "a.png.jpg").
  // QSaveFile replaces the target only on a successful commit.
  QSaveFile file(path + ".jpg");
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(jpeg);
  return file.commit();
}

}  // namespace jx::kit
