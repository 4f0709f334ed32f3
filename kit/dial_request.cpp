/*
 * Forwards a dial request to the telephony channel, with its prompts shown over the given parent
 * widget.
 */
#include "kit/dial_request.h"

#include "kit/ui_prompts.h"

namespace jx::kit {

bool dialRequest(QWidget* parent, jx::plugin::DialTarget target, const QString& name,
                 const QString& number) {
  return jx::plugin::confirmAndRequestDial(target, name, number, uiPrompts(parent));
}

}  // namespace jx::kit
