// A window's start at its first show: once, in the order the steps were given (a base class's
// before its window's); a step may close the window it starts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

#include "kit/first_show.h"

namespace {

TEST(FirstShow, StepsRunOnceWhenShownInTheOrderGiven) {
  QDialog w;
  QStringList ran;
  jx::kit::onFirstShow(&w, [&] { ran << "base"; });
  jx::kit::onFirstShow(&w, [&] { ran << "window"; });
  EXPECT_TRUE(ran.isEmpty());  // made, not yet shown
  w.show();
  EXPECT_EQ(ran, QStringList({"base", "window"}));
  w.hide();
  w.show();  // shown again (a dialog reopened): the start is not repeated
  EXPECT_EQ(ran, QStringList({"base", "window"}));
}

TEST(FirstShow, AStepMayCloseItsWindow) {
  QPointer<QDialog> d = new QDialog;
  d->setAttribute(Qt::WA_DeleteOnClose);
  jx::kit::onFirstShow(d, [d] { d->close(); });  // the record is gone: the window closes at once
  d->show();
  EXPECT_FALSE(d->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(d.isNull());
}

}  // namespace
