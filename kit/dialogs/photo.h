// Photo shrinking for the details dialogs (operators, members, staff): a picture file is
// stretched to a fixed size and stored as a small JPEG. Kept apart from the dialogs so it
// runs and is tested without widgets; JPEG is written with libjpeg.
#pragma once

#include <QByteArray>
#include <QString>

class QImage;

namespace jx::kit {

// JPEG bytes of `image` at `quality` (1..100); empty when the image is null.
QByteArray encodeJpeg(const QImage& image, int quality);

// `YaSuoTuPian`: loads `path` (as a bitmap when the name contains ".bmp" in any case, else as a
// JPEG, falling back to whatever format the data has), stretches the whole picture to
// width × height pixels, encodes it at `quality` and writes it to path + ".jpg". False, with
// nothing written, when the file is not a readable picture or the result cannot be written.
bool YaSuoTuPian(const QString& path, int quality, int width, int height);

}  // namespace jx::kit
