#include "kit/ui_prompts.h"

#include <QPointer>
#include <QWidget>

#include "platform/ui/services.h"

namespace jx::kit {

jx::plugin::Prompts uiPrompts(QWidget* parent) {
  // The prompts may be kept beyond the window that made them; a gone parent means no owner.
  QPointer<QWidget> owner(parent);
  jx::plugin::Prompts p;
  p.warning = [owner](const QString& title, const QString& text) {
    jx::ui::warning(owner.data(), title, text);
  };
  p.information = [owner](const QString& title, const QString& text) {
    jx::ui::information(owner.data(), title, text);
  };
  p.question = [owner](const QString& title, const QString& text) {
    return jx::ui::question(owner.data(), title, text);
  };
  return p;
}

}  // namespace jx::kit
