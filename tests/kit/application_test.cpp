// A failure no window caught, thrown from a button's handler or a timer, is told as the general
// failure and the program goes on serving events; it does not end the process.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "kit/application.h"
#include "kit/data_call.h"
#include "tests/support/fake_services.h"
#include "tests/support/wait_until.h"

namespace {

TEST(Application, AnUncaughtFailureIsToldAndTheProgramGoesOn) {
  auto* ui = new jx::ui::FakeServices;
  auto before = jx::ui::setServices(std::unique_ptr<jx::ui::Services>(ui));
  QPushButton button;
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    if (++clicks == 1) throw std::runtime_error("the remote connection is closed");
  });
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_EQ(ui->shown.size(), 1);
  EXPECT_EQ(ui->shown[0].text, jx::kit::kGeneralFailureText);
  EXPECT_EQ(ui->shown[0].title, "您好");

  bool fired = false;
  QTimer::singleShot(0, [&] {
    fired = true;
    throw std::runtime_error("statement failed");
  });
  ASSERT_TRUE(jx::test::waitUntil([&] { return fired; }));
  EXPECT_EQ(ui->shown.size(), 2);
  QTest::mouseClick(&button, Qt::LeftButton);  // the button still answers
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ui->shown.size(), 2);
  jx::ui::setServices(std::move(before));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  jx::kit::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
