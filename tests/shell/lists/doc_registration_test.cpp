// The registration example of docs/window-kit.md ("5. Register the window"), compiled as the
// page shows it (CMake copies the block out of the page) and run: it registers the
// operation-log window under its permission, and the factory makes that window from the
// context it is handed.
#include <gtest/gtest.h>

#include <memory>

#include "kit/window_registry.h"
#include "platform/remote/connection.h"
#include "shell/lists/TJXCaoZuoJiLuChaXun.h"
#include "shell/lists/oplog_query.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"

namespace doc_example {
using jx::oplog::kWindow;
#include "window_kit_registration.inc"
}  // namespace doc_example

namespace {

TEST(WindowKitDoc, TheRegistrationExampleRegistersAWindowMadeFromTheContext) {
  jx::ui::FakeServicesGuard ui;
  jx::remote::TSQLConnection connection;  // never opened: the window only keeps it
  jx::test::FakeContext ctx(&connection);
  jx::kit::unregisterWindow(jx::oplog::kWindow);
  doc_example::registerOperationLogWindow();
  const jx::kit::WindowFactory make = jx::kit::registeredWindow(jx::oplog::kWindow);
  ASSERT_TRUE(make);
  std::unique_ptr<QWidget> window(make(ctx));
  auto* list = dynamic_cast<TJXCaoZuoJiLuChaXun*>(window.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(&list->context(), &ctx);
  jx::kit::unregisterWindow(jx::oplog::kWindow);
}

}  // namespace
