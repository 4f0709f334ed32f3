// A plug-in exporting all three entries for the main-window tests: each call appends one
// line to "calls.txt" in the current directory, the entry name and then every argument,
// tab-separated (the telephony entry's two pointers as %p), and answers "<entry>:<ShuJuID>".
#include <cstdio>

#include "platform/plugin/plugin_abi.h"

namespace {

// Appends one tab-separated line per call, then fills the answer buffer. The two pointers are
// printed only when at least one is non-null: the SMS entries pass two nulls and get no pointer
// columns, while the telephony entry gets two. answerSize goes last, after the texts.
void record(const char* entry, const void* p0, const void* p1, const char* const* texts,
            int count, char* answer, int answerSize, const char* shuJuID) {
  // Opened for binary append, so calls pile up across every load in the same current directory and
  // "\n" is written as is, which matches the test's split on '\n'. If the file can't be opened,
  // nothing is recorded, but the answer is still written.
  if (FILE* f = std::fopen("calls.txt", "ab")) {
    std::fprintf(f, "%s", entry);
    if (p0 || p1) std::fprintf(f, "\t%p\t%p", p0, p1);
    for (int i = 0; i < count; ++i) std::fprintf(f, "\t%s", texts[i]);
    std::fprintf(f, "\t%d\n", answerSize);
    std::fclose(f);
  }
  // snprintf cuts the answer to answerSize bytes, terminator included. For ShuJuID "13800138000"
  // the answer is "ShowFLdsoSIEF02:13800138000".
  std::snprintf(answer, static_cast<size_t>(answerSize), "%s:%s", entry, shuJuID);
}

}  // namespace

// Each expansion exports one C-linkage entry under its own name (#name). It records its thirteen
// texts in parameter order.
#define JX_RECORD_SMS(name)                                                                     \
  extern "C" JX_PLUGIN_EXPORT int name(                                                         \
      const char* a, const char* Port, const char* IP, const char* ZhangHao, const char* MiMa,  \
      const char* GongSiID, const char* CaoZuoYuanID, const char* CaoZuoYuan,                   \
      const char* MoKuaiID, const char* GongNeng, const char* YinYong, const char* ShuJuID,     \
      const char* LinShi, char* answer, int answerSize) {                                       \
    const char* texts[] = {a,          Port,     IP,       ZhangHao, MiMa,    GongSiID, CaoZuoYuanID, \
                           CaoZuoYuan, MoKuaiID, GongNeng, YinYong,  ShuJuID, LinShi};      \
    record(#name, nullptr, nullptr, texts, 13, answer, answerSize, ShuJuID);                     \
    return 0;                                                                                   \
  }

JX_RECORD_SMS(ShowFLdsoSIEF02)
JX_RECORD_SMS(ShowFLdxpqzEUD01)

extern "C" JX_PLUGIN_EXPORT int ShowIUhweuIUHGmkdfkHB(
    void* application, void* mainWindow, const char* BanBen, const char* Port, const char* IP,
    const char* ZhangHao, const char* MiMa, const char* GongSiID, const char* CaoZuoYuanID,
    const char* CaoZuoYuan, const char* MoKuaiID, const char* GongNeng, const char* YinYong,
    const char* ShuJuID, const char* LinShi, char* answer, int answerSize) {
  const char* texts[] = {BanBen,       Port,       IP,       ZhangHao, MiMa,
                         GongSiID,     CaoZuoYuanID, CaoZuoYuan, MoKuaiID, GongNeng,
                         YinYong,      ShuJuID,    LinShi};
  record("ShowIUhweuIUHGmkdfkHB", application, mainWindow, texts, 13, answer, answerSize,
         ShuJuID);
  return 0;
}
