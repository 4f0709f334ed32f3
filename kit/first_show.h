// A window's start when it is first shown (its FormShow): the one place that watches for the
// first show, so no window keeps a "shown once" flag beside an overridden showEvent.
//
//   TJXiTongDaYin::TJXiTongDaYin(…) {
//     …
//     jx::kit::onFirstShow(this, [this] { FormShow(); });
//   }
#pragma once

#include <functional>

class QWidget;

namespace jx::kit {

// Runs `step` once, when `window` is first shown: inside its first show event, before it is
// painted (and before its own showEvent). Steps given for one window run in the order they were
// given, so a base class's start runs before its window's. A step that may outlive what it
// touches guards itself (the window owns the steps and drops them with it).
void onFirstShow(QWidget* window, std::function<void()> step);

}  // namespace jx::kit
