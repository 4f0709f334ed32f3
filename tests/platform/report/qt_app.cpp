// One QApplication for the whole test program: fonts, painting and widgets need it. Offscreen,
// its one screen is the 1,366 × 768 of a shop's counter (unless a display was asked for), so the
// windows are tried on the screen they must fit.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/offscreen_screen.h"

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    jx::test::useOffscreenScreen(dir_);
    static int argc = 1;
    static char name[] = "jx_report_test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<QApplication> app_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
