// The message boxes a widget-free piece needs from the main window, as callbacks: the
// window passes its message service in, tests pass recorders.
#pragma once

#include <QString>
#include <functional>

namespace jx::plugin {

struct Prompts {
  std::function<void(const QString& title, const QString& text)> warning;
  std::function<void(const QString& title, const QString& text)> information;
  // Yes/No question; true means Yes.
  std::function<bool(const QString& title, const QString& text)> question;
};

inline const QString kHelloTitle = QStringLiteral("您好");

}  // namespace jx::plugin
