// Answering a modal dialog a window opens: the action runs on the first modal window of type T
// once it is up (the window under test then blocks in its exec()).
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace jx::test {

// The watcher deletes itself after it ran; stop it with the pointer when the dialog never came.
// T need not declare Q_OBJECT (a dialog without signals of its own).
template <class T>
QPointer<QTimer> whenModal(std::function<void(T*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      action(w);
    }
  });
  timer->start();
  return timer;
}

// Clicks `button` and answers the T it opens with `action`; false when no T came up.
template <class T, class Button>
bool clickAndAnswer(Button* button, std::function<void(T*)> action) {
  bool opened = false;
  QPointer<QTimer> watcher = whenModal<T>([&opened, action](T* dialog) {
    opened = true;
    action(dialog);
  });
  button->click();
  if (watcher) delete watcher.data();
  return opened;
}

}  // namespace jx::test
