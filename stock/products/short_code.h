// HuoQuJianMa: the short code (简码) of a product name, one character per character of the
// name: the pinyin initial of a GB2312 level-1 Chinese character, every other character as it
// is, a character the Chinese code page cannot hold as "?". Kept apart so the code-page rules
// are tested on their own.
#pragma once

#include <QString>

namespace jx::stock {

// The letter of a double-byte GBK code (first byte × 256 + second), or 0 when the code lies in
// no level-1 range (level 2, symbols, and I, U, V, which have none).
char initialOfGbkCode(int code);

QString HuoQuJianMa(const QString& text);

}  // namespace jx::stock
