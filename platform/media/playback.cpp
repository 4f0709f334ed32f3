// See playback.h.
#include "platform/media/playback.h"

#include <QMediaFormat>
#include <QMimeDatabase>

#include <gst/gst.h>

namespace jx::media {
namespace {

// What the backend's player makes (seen with GST_DEBUG=GST_ELEMENT_FACTORY:4 on Qt 6.4.2):
// without the first five it crashes, without the others it fails to play.
constexpr const char* kPlayerElements[] = {
    "uridecodebin", "decodebin", "input-selector", "queue", "fakesink",      // core, playback
    "audioconvert", "audioresample", "volume", "autoaudiosink",               // sound out
};

}  // namespace

void selectBackend() { qputenv("QT_MEDIA_BACKEND", "gstreamer"); }

QStringList missingPlayerElements() {
  static const QStringList missing = [] {
    QStringList out;
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
      g_clear_error(&error);
      return QStringList{QStringLiteral("gstreamer")};
    }
    for (const char* name : kPlayerElements) {
      // Made, not only found in the registry: a plug-in that is listed but no longer loads counts.
      GstElement* e = gst_element_factory_make(name, nullptr);
      if (!e) {
        out << QString::fromLatin1(name);
        continue;
      }
      gst_object_unref(gst_object_ref_sink(e));
    }
    return out;
  }();
  return missing;
}

QString playbackProblem(const QString& file) {
  if (const QStringList missing = missingPlayerElements(); !missing.isEmpty())
    return QStringLiteral("GStreamer elements missing: ") + missing.join(QStringLiteral(", "));
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
  QMediaFormat any;  // supportedFileFormats() is not const in Qt 6.4
  for (QMediaFormat::FileFormat f : any.supportedFileFormats(QMediaFormat::Decode))
    if (type.inherits(QMediaFormat(f).mimeType().name())) return {};
  return QStringLiteral("no decoder for %1 (%2)").arg(file, type.name());
}

}  // namespace jx::media
