// The server fixture (tests/support/server_test.h) signed in to GS000002.
#pragma once

#include "platform/remote/dataset.h"
#include "tests/support/server_test.h"

namespace jx::kit::testing {

class KitServerTest : public jx::test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    ctx_.jx.GongSiID = "GS000002";
    ctx_.jx.YanChi = 0;
  }
};

}  // namespace jx::kit::testing
