// One QApplication for the widget tests of this folder (offscreen unless a display is set).
#pragma once

#include <QApplication>

inline QApplication* testApp() {
  static int argc = 1;
  static char name[] = "lists_test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return app;
}
