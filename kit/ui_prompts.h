// The message boxes the widget-free plug-in, dialling and update pieces ask for, answered
// by the client's message service so tests can script them like every other box.
#pragma once

#include "platform/plugin/prompts.h"

class QWidget;

namespace jx::kit {

// Warnings, information and Yes/No questions shown over `parent` through jx::ui; the
// callers pass the title ("您好" unless their text says otherwise).
jx::plugin::Prompts uiPrompts(QWidget* parent);

}  // namespace jx::kit
