// Writing the answer text into the caller's buffer, shared by the stand-in plug-ins.
#pragma once

#include <QString>
#include <cstring>

namespace jx::plugins {

// Copies `text` as UTF-8, cut at a character boundary so the buffer always holds a
// complete, NUL-terminated text.
inline void writeAnswer(char* answer, int answerSize, const QString& text) {
  if (!answer || answerSize <= 0) return;
  const QByteArray bytes = text.toUtf8();
  qsizetype n = qMin<qsizetype>(bytes.size(), answerSize - 1);
  while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  std::memcpy(answer, bytes.constData(), static_cast<size_t>(n));
  answer[n] = '\0';
}

inline QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace jx::plugins
