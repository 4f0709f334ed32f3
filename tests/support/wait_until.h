// Waiting for something the event loop brings about (a real timer, a deferred delete, a media
// backend's answer) in a way gtest sees. QTest's QTRY_, QCOMPARE and QVERIFY do not fail a gtest
// test: they only return from it, so whatever they were to check passes silently.
#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace jx::test {

// True once `done` holds, false when `timeoutMs` passed first; events (deferred deletes
// included) are processed meanwhile. The default only bounds a wait that never ends: a loaded
// machine may take seconds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

}  // namespace jx::test
