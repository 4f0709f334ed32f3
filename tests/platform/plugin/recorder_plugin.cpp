// A plug-in for the bridge tests: appends every argument it receives, in order, to
// "recorded.txt" in the current directory and answers a text built from them.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/plugin/plugin_abi.h"

namespace {

// Opens recorded.txt in append mode on every call, so successive entries stack up in call order;
// if the file cannot be opened, the call goes unrecorded and the entry still answers.
void record(const char* entry, const char* const* texts, int count, const void* p0,
            const void* p1, int answerSize) {
  FILE* f = std::fopen("recorded.txt", "ab");
  if (!f) return;
  std::fprintf(f, "entry=%s\n", entry);
  // Pointer lines appear only when a pointer is non-null, which keeps them out of the SMS record.
  if (p0 || p1) std::fprintf(f, "ptr0=%p\nptr1=%p\n", p0, p1);
  for (int i = 0; i < count; ++i) std::fprintf(f, "arg%d=%s\n", i, texts[i]);
  std::fprintf(f, "answerSize=%d\n", answerSize);
  std::fclose(f);
}

// "overflow" in the last text fills the whole buffer without a terminator.
void answerWith(const char* lastText, const char* first, char* answer, int answerSize) {
  if (std::strcmp(lastText, "overflow") == 0) {
    std::memset(answer, 'x', static_cast<size_t>(answerSize));
    return;
  }
  // For a positive answerSize, snprintf cuts the text to fit and terminates it inside the buffer.
  std::snprintf(answer, static_cast<size_t>(answerSize), "收到:%s", first);
}

}  // namespace

extern "C" JX_PLUGIN_EXPORT int ShowFLdsoSIEF02(
    const char* a, const char* Port, const char* IP, const char* ZhangHao, const char* MiMa,
    const char* GongSiID, const char* CaoZuoYuanID, const char* CaoZuoYuan,
    const char* MoKuaiID, const char* GongNeng, const char* YinYong, const char* ShuJuID,
    const char* LinShi, char* answer, int answerSize) {
  // The bridge's leading text comes first, thirteen texts in all, matching the count passed to
  // record.
  const char* texts[] = {a, Port, IP, ZhangHao, MiMa, GongSiID, CaoZuoYuanID,
                         CaoZuoYuan, MoKuaiID, GongNeng, YinYong, ShuJuID, LinShi};
  // Null pointers leave the pointer lines out of this entry's record.
  record("ShowFLdsoSIEF02", texts, 13, nullptr, nullptr, answerSize);
  answerWith(LinShi, ShuJuID, answer, answerSize);
  return 7;
}

extern "C" JX_PLUGIN_EXPORT int ShowIUhweuIUHGmkdfkHB(
    void* application, void* mainWindow, const char* BanBen, const char* Port, const char* IP,
    const char* ZhangHao, const char* MiMa, const char* GongSiID, const char* CaoZuoYuanID,
    const char* CaoZuoYuan, const char* MoKuaiID, const char* GongNeng, const char* YinYong,
    const char* ShuJuID, const char* LinShi, char* answer, int answerSize) {
  const char* texts[] = {BanBen, Port, IP, ZhangHao, MiMa, GongSiID, CaoZuoYuanID,
                         CaoZuoYuan, MoKuaiID, GongNeng, YinYong, ShuJuID, LinShi};
  // Only this entry passes the application and window pointers on to the record.
  record("ShowIUhweuIUHGmkdfkHB", texts, 13, application, mainWindow, answerSize);
  // The answer echoes BanBen here, where the SMS entry echoes ShuJuID.
  answerWith(LinShi, BanBen, answer, answerSize);
  return 7;
}
