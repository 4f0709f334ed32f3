/*
 * Guards every event's delivery: a std::exception escaping a handler is reported over the active
 * window, and the event answers unhandled.
 */
#include "kit/application.h"

#include <exception>

#include "kit/data_call.h"

namespace jx::kit {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    reportFailure(activeWindow(), {}, e);
    return false;
  }
}

}  // namespace jx::kit
