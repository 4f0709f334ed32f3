// The level-1 ranges as a table, and the code page through iconv (Qt has no GBK codec of its own).
#include "stock/products/short_code.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace jx::stock {

namespace {

// GB2312 level 1 is ordered by pinyin; each letter's first and last code, both included.
struct Range {
  int from, to;
  char letter;
};
constexpr std::array<Range, 23> kRanges{{
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
}};

// One UTF-16 unit in the Chinese code page: its bytes, or empty when the page cannot hold it.
class Gbk {
 public:
  Gbk() {
    cd_ = iconv_open("CP936", "UTF-16LE");
    if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open("GBK", "UTF-16LE");
  }
  ~Gbk() {
    if (ok()) iconv_close(cd_);
  }
  Gbk(const Gbk&) = delete;
  Gbk& operator=(const Gbk&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string encode(char16_t unit) {
    if (!ok()) return {};
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    char* inp = in;
    char* outp = out;
    size_t inLeft = 2, outLeft = sizeof out;
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) return {};
    return std::string(out, sizeof out - outLeft);
  }

 private:
  iconv_t cd_;
};

}  // namespace

char initialOfGbkCode(int code) {
  for (const Range& r : kRanges)
    if (code >= r.from && code <= r.to) return r.letter;
  return 0;
}

QString HuoQuJianMa(const QString& text) {
  Gbk gbk;
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const std::string bytes = gbk.encode(c.unicode());
    if (bytes.empty()) {
      out += QLatin1Char('?');
    } else if (bytes.size() == 1) {
      out += c;
    } else {
      const int code = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
      const char letter = initialOfGbkCode(code);
      out += letter ? QChar(QLatin1Char(letter)) : c;
    }
  }
  return out;
}

}  // namespace jx::stock
