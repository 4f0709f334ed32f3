// A test's own threads (tills, senders, terminators). An exception that escapes a thread's
// function ends the whole test program through std::terminate, and the run shows an abort and
// no test that failed. Wrapped here, it fails the running test with what was thrown instead;
// the thread ends there and the test goes on to its checks.
//
// The same abort, "terminate called without an active exception", follows a test body that
// leaves early (a failed ASSERT, an exception) while a std::thread of it still runs: its threads
// are std::jthread, told to stop and joined on the way out, or joined before anything that may
// leave early.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <exception>
#include <utility>

namespace jx::test {

// `fn` as a thread's function: `std::thread t(reporting([&] { ... }));`, or with a std::jthread
// `reporting([&](std::stop_token stop) { ... })`.
template <typename Fn>
auto reporting(Fn fn) {
  return [fn = std::move(fn)]<typename... Args>(Args&&... args) mutable requires std::invocable<Fn&, Args...> {
    try {
      fn(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "a test thread ended with an exception: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "a test thread ended with an exception that is no std::exception";
    }
  };
}

}  // namespace jx::test
