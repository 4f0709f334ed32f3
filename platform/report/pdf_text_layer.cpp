// See pdf_text_layer.h.
#include "platform/report/pdf_text_layer.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QRawFont>

namespace jx::report {
namespace {

// The radicals' blocks: the supplement, the Kangxi radicals, and the strokes.
constexpr std::pair<char16_t, char16_t> kRadicals[] = {{0x2E80, 0x2EFF}, {0x2F00, 0x2FDF}, {0x31C0, 0x31EF}};
// The ideographs a radical's glyph may belong to: the unified block first, extension A after.
constexpr std::pair<char16_t, char16_t> kIdeographs[] = {{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}};

QString block(std::pair<char16_t, char16_t> range) {
  QString s;
  for (char32_t c = range.first; c <= range.second; ++c) s += QChar(char16_t(c));
  return s;
}

// The four hex digits of `at` in `bytes` as a code; -1 when they are none.
int hex4(const QByteArray& bytes, qsizetype at) {
  bool ok = false;
  const int v = bytes.mid(at, 4).toInt(&ok, 16);
  return ok ? v : -1;
}

// A ToUnicode section between `begin` and `end` ("beginbfrange" ... "endbfrange"), walked token
// by token: each destination that is a radical of `ideographs` is rewritten in place.
class Section {
 public:
  Section(QByteArray& bytes, qsizetype from, qsizetype to, const QHash<char16_t, char16_t>& ideographs)
      : bytes_(bytes), at_(from), to_(to), ideographs_(ideographs) {}

  // "<src> <dst>" pairs.
  void mendChars() {
    qsizetype src = 0, dst = 0;
    while (next(src) && next(dst)) mend(dst);
  }

  // "<first> <last> <dst>" (a linear range) or "<first> <last> [<dst> <dst> ...]".
  void mendRanges() {
    qsizetype first = 0, last = 0;
    while (next(first) && next(last)) {
      skipSpace();
      if (at_ < to_ && bytes_[at_] == '[') {
        ++at_;
        for (qsizetype dst = 0; nextBefore(']', dst);) mend(dst);
        continue;
      }
      qsizetype dst = 0;
      if (!next(dst)) return;
      if (hex4(bytes_, first + 1) == hex4(bytes_, last + 1)) mend(dst);  // one glyph; a longer run is left
    }
  }

 private:
  void skipSpace() {
    while (at_ < to_ && (bytes_[at_] == ' ' || bytes_[at_] == '\n' || bytes_[at_] == '\r' || bytes_[at_] == '\t')) ++at_;
  }
  // The next "<...>" token's start; false at the section's end.
  bool next(qsizetype& token) {
    const qsizetype open = bytes_.indexOf('<', at_);
    if (open < 0 || open >= to_) return false;
    const qsizetype close = bytes_.indexOf('>', open);
    if (close < 0 || close >= to_) return false;
    token = open;
    at_ = close + 1;
    return true;
  }
  // The same inside brackets: false once `stop` comes first.
  bool nextBefore(char stop, qsizetype& token) {
    const qsizetype end = bytes_.indexOf(stop, at_);
    const qsizetype open = bytes_.indexOf('<', at_);
    if (open < 0 || (end >= 0 && end < open) || open >= to_) {
      if (end >= 0) at_ = end + 1;
      return false;
    }
    return next(token);
  }
  void mend(qsizetype token) {
    if (bytes_.indexOf('>', token) != token + 5) return;  // a character of four hex digits only
    const int code = hex4(bytes_, token + 1);
    if (code < 0) return;
    const auto it = ideographs_.find(char16_t(code));
    if (it == ideographs_.end()) return;
    const QByteArray digits = QByteArray::number(int(*it), 16).toUpper().rightJustified(4, '0');
    bytes_.replace(token + 1, 4, digits);
  }

  QByteArray& bytes_;
  qsizetype at_, to_;
  const QHash<char16_t, char16_t>& ideographs_;
};

void mendSections(QByteArray& bytes, const QByteArray& begin, const QByteArray& end,
                  const QHash<char16_t, char16_t>& ideographs, bool ranges) {
  for (qsizetype from = bytes.indexOf(begin); from >= 0; from = bytes.indexOf(begin, from)) {
    from += begin.size();
    const qsizetype to = bytes.indexOf(end, from);
    if (to < 0) return;
    Section section(bytes, from, to, ideographs);
    if (ranges) section.mendRanges();
    else section.mendChars();
    from = to;
  }
}

}  // namespace

QHash<char16_t, char16_t> radicalIdeographs(const QStringList& families) {
  QHash<char16_t, char16_t> out;
  for (const QString& family : families) {
    const QRawFont font = QRawFont::fromFont(QFont(family), QFontDatabase::SimplifiedChinese);
    if (!font.isValid()) continue;
    QHash<quint32, char16_t> ideographOf;  // by glyph; the first block's ideograph kept
    for (const auto& range : kIdeographs) {
      const QString chars = block(range);
      const QList<quint32> glyphs = font.glyphIndexesForString(chars);
      for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i)
        if (glyphs[i] != 0 && !ideographOf.contains(glyphs[i])) ideographOf.insert(glyphs[i], chars[i].unicode());
    }
    for (const auto& range : kRadicals) {
      const QString chars = block(range);
      const QList<quint32> glyphs = font.glyphIndexesForString(chars);
      for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i)
        if (glyphs[i] != 0 && ideographOf.contains(glyphs[i]) && !out.contains(chars[i].unicode()))
          out.insert(chars[i].unicode(), ideographOf.value(glyphs[i]));
    }
  }
  return out;
}

bool mendTextLayer(const QString& path, const QHash<char16_t, char16_t>& ideographs) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("jx: the PDF %s could not be read to mend its text layer: %s", qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  QByteArray bytes = file.readAll();
  file.close();
  const QByteArray before = bytes;
  mendSections(bytes, "beginbfrange", "endbfrange", ideographs, true);
  mendSections(bytes, "beginbfchar", "endbfchar", ideographs, false);
  if (bytes == before) return true;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    qWarning("jx: the PDF %s could not be written back with its text layer mended: %s", qPrintable(path),
             qPrintable(file.errorString()));
    return false;
  }
  return true;
}

}  // namespace jx::report
