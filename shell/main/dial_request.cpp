/*
 * Asks for a dial through the plug-in's confirm-and-request step, using the shell's prompts over
 * the given parent.
 */
#include "shell/main/dial_request.h"

#include "shell/main/jx_prompts.h"

namespace jx::shell {

bool dialRequest(QWidget* parent, jx::plugin::DialTarget target, const QString& name,
                 const QString& number) {
  return jx::plugin::confirmAndRequestDial(target, name, number, jxPrompts(parent));
}

}  // namespace jx::shell
