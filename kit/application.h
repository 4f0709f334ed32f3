// The client's application object. A failure that leaves a window's handler unguarded (a read
// the window does not catch, the server gone in the middle of a step) is told to the operator
// as the general failure and logged, and the program goes on: Qt would otherwise end the
// process and the operator's open documents with it.
#pragma once

#include <QApplication>

namespace jx::kit {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace jx::kit
