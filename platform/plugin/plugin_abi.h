// The binary interface between the client and its plug-in libraries, shared by both sides.
// Plain C so that a plug-in can be written in any language that exports C functions; the
// full contract (encoding, answer buffer, lifetimes) is in docs/plugins.md.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define JX_PLUGIN_EXPORT __declspec(dllexport)
#else
#define JX_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

// Every text is NUL-terminated UTF-8, owned by the caller and valid only during the call.
// The plug-in writes its answer as NUL-terminated UTF-8 into `answer`, at most answerSize
// bytes including the terminator. The int result is ignored by the client.

// SMS plug-in ("ShowFLdsoSIEF02") and SMS settings plug-in ("ShowFLdxpqzEUD01").
typedef int (*JxSmsEntry)(const char* a, const char* Port, const char* IP,
                          const char* ZhangHao, const char* MiMa, const char* GongSiID,
                          const char* CaoZuoYuanID, const char* CaoZuoYuan,
                          const char* MoKuaiID, const char* GongNeng, const char* YinYong,
                          const char* ShuJuID, const char* LinShi, char* answer,
                          int answerSize);

// Telephony plug-in ("ShowIUhweuIUHGmkdfkHB"). `application` is the process's QApplication*,
// `mainWindow` the client's main QWidget*; both outlive the plug-in's use of them.
typedef int (*JxTelephonyEntry)(void* application, void* mainWindow, const char* BanBen,
                                const char* Port, const char* IP, const char* ZhangHao,
                                const char* MiMa, const char* GongSiID,
                                const char* CaoZuoYuanID, const char* CaoZuoYuan,
                                const char* MoKuaiID, const char* GongNeng,
                                const char* YinYong, const char* ShuJuID,
                                const char* LinShi, char* answer, int answerSize);

#define JX_SMS_ENTRY "ShowFLdsoSIEF02"
#define JX_SMS_SETTINGS_ENTRY "ShowFLdxpqzEUD01"
#define JX_TELEPHONY_ENTRY "ShowIUhweuIUHGmkdfkHB"

// Library paths relative to the current directory, without the platform's suffix.
#define JX_SMS_LIBRARY "DuanXin/DLL_ZXDXFS"
#define JX_SMS_SETTINGS_LIBRARY "DuanXin/DLL_DXPTPZ"
#define JX_TELEPHONY_LIBRARY "DianHua/DHPT_DLDNBH"

// Fixed module codes the client passes in MoKuaiID and the plug-ins recognise.
#define JX_MODULE_SMS_SETTINGS "DXPT_PZ001"              /* 10 characters */
#define JX_MODULE_TELEPHONY "DHPT_DLDNBH_KHDNBH0001"     /* 22 characters */

// Size of the answer buffer the client passes.
#define JX_PLUGIN_ANSWER_SIZE 4096

#ifdef __cplusplus
}
#endif
