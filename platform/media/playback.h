// Whether this machine can play a recording, asked before any media player exists. Qt 6.4's
// GStreamer backend builds its player from GStreamer elements and takes the whole program down
// (a null element dereferenced) when the core or playback elements are missing; without the
// audio elements it plays nothing. So the client selects that backend on purpose and looks its
// elements up first; the player is made only where they are all there.
#pragma once

#include <QString>
#include <QStringList>

namespace jx::media {

// Selects Qt Multimedia's GStreamer backend for this process: call before the QApplication
// (Qt reads the choice when it first loads a backend). Debian's Qt also carries an FFmpeg
// backend, a preview in 6.4 that ends the program when no sound device is there.
void selectBackend();

// The GStreamer elements the player is built from that cannot be made here (empty: none).
// Looked up once per process, as GStreamer reads its plug-in registry once.
QStringList missingPlayerElements();

// Why `file` cannot be played here, for the log (empty: it can): the elements above, or a
// file format the backend does not decode.
QString playbackProblem(const QString& file);

}  // namespace jx::media
