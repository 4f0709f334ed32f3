// The text layer of the PDFs Qt writes, mended so that a copied or searched text reads the
// characters printed. Its own file: it works on the written file's bytes, after the painting.
//
// Qt's PDF writer tells a reader which character each glyph is from the font's own map, taking
// for a glyph the first code point that the font draws with it. The CJK fonts draw a Kangxi
// radical (U+2F00...) or a radical of the supplement (U+2E80...) with the very glyph of its
// ideograph, and those code points come first: 手, 金, 行 and 页 copy as ⼿, ⾦, ⾏ and ⻚, and a
// search for them finds nothing.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace jx::report {

// Each radical that the CJK font of `families` (each looked up as Qt's painting does, for
// Chinese) draws with an ideograph's glyph, to that ideograph.
QHash<char16_t, char16_t> radicalIdeographs(const QStringList& families);

// Rewrites, in the PDF file `path`, every radical that a ToUnicode map of the file names as a
// glyph's character into its ideograph (`radicalIdeographs`). The maps Qt writes are plain text
// with four hex digits a character, so each is mended in place and no offset of the file moves.
// A run of glyphs mapped as one linear range is left as it is (Qt writes one only for ten
// consecutive characters, which radicals never are in text). False, after a warning on the log,
// when the file cannot be read or written back.
bool mendTextLayer(const QString& path, const QHash<char16_t, char16_t>& ideographs);

}  // namespace jx::report
