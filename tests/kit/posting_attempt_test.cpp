// The posting attempt against jx-server in-process, through a relay that loses answers or
// answers "busy" in the server's place: an attempt whose answer is missing stays open and is
// resent on the context's clock until it is answered, and posts once; a refusal ends it with
// its reason; reading the outcome back settles it without posting it. SQLite, and PostgreSQL
// when JX_TEST_PG is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/money.h"
#include "kit/close_holds.h"
#include "kit/postings/window_posting.h"
#include "kit/postings/posting_attempt.h"
#include "kit/postings/posting_methods.h"
#include "kit/print_staging.h"
#include "platform/remote/connection.h"
#include "tests/server/support/test_db.h"
#include "tests/support/fake_context.h"
#include "tests/support/fake_services.h"
#include "tests/support/in_process_server.h"
#include "tests/support/relayed_connection.h"
#include "tests/support/sql_rows.h"
#include "tests/support/temp_staging.h"
#include "tests/support/wait_until.h"

namespace {

using jx::kit::PostingAttempt;
using jx::kit::PostingStep;
using jx::posting::Outcome;

QString plus(const QString& a, const char* b) {
  return QString::fromStdString((*jx::Money::parse(a.toStdString()) + *jx::Money::parse(b)).format2());
}

class PostingAttemptTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<jx::test::TestDatabase>(GetParam());
    if (!db_->available()) GTEST_SKIP() << "JX_TEST_PG not set";
    jx::test::InProcessServerOptions options;
    options.database = db_->database();
    server_.start(options);
    via_ = std::make_unique<jx::test::RelayedConnection>(server_, ctx_);
    ctx_.jx.GongSiID = "GS000001";
    ctx_.jx.CaoZuoYuanID = "CZ001";
    ctx_.jx.CaoZuoYuan = "张三";
    ctx_.jx.YingPan = "ABCD1234";
    exec("insert into XTWH_GongSiJiBenXinXi_SJB(GS_GongSiID,GS_MingCheng) values('GS000001','总店')");
    exec("insert into CZY_CaoZuoYuanGong_SJB(CZY_GongSiID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE) values('GS000001','CZ001','张三','5.00')");
    exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_DangQianJiFen,KH_ZongJiFen) "
         "values('KH000001','李四','50.00','0','0')");
  }
  void TearDown() override {
    via_.reset();
    server_.stop();
  }

  void exec(const QString& sql) { jx::test::execSql(via_->connection, sql); }
  QString scalar(const QString& sql) { return jx::test::selectScalar(via_->connection, sql); }
  QString balance() { return scalar("select KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB"); }
  int journal() { return scalar("select count(*) from XTWH_GongSiLiuShuiXiangXi_SJB").toInt(); }

  static QString points(const QString& amount) { return QString::fromStdString(jx::Money::parse(amount.toStdString())->format0()); }
  // Each posting its own document: a number books once.
  QString nextNumber() { return QStringLiteral("CZ2026121309%1").arg(++documents_, 4, 10, QLatin1Char('0')); }
  PostingStep recharge(const QString& amount) {
    return jx::kit::postingStep(jx::kit::HuiYuanChongZhi{.caller = jx::kit::callerArgs(ctx_),
                                                          .DanHao = nextNumber(),
                                                          .HuiYuanID = "KH000001",
                                                          .FangShi = "现金结算",
                                                          .ChongZhiJinE = amount,
                                                          .ZengSongJine = "0",
                                                          .ChongZhiHeJi = amount,
                                                          .JiFen = points(amount),
                                                          .ShuoMing = {}});
  }
  PostingStep withdrawal(const QString& amount) {
    return jx::kit::postingStep(jx::kit::HuiYuanTiXian{
        .caller = jx::kit::callerArgs(ctx_), .DanHao = nextNumber(), .HuiYuanID = "KH000001", .JinE = amount,
        .ShuoMing = {}});
  }

  std::unique_ptr<jx::test::TestDatabase> db_;
  jx::test::InProcessServer server_;
  std::unique_ptr<jx::test::RelayedConnection> via_;
  jx::test::FakeContext ctx_;
  QObject window_;  // the document's window: deferred resends live as long as it
  int documents_ = 0;  // numbers given so far
};

// The answer is lost (the posting landed); then the resends meet a lost answer again or a busy
// server: the attempt stays open, says nothing has failed, and the first answered resend gets
// the first answer. The recharge is in the books once.
TEST_P(PostingAttemptTest, AnUnansweredAttemptStaysOpenAndIsResentUntilAnsweredPostingOnce) {
  struct Case {
    const char* name;
    int lostFirst;  // answers lost for the first sending and its immediate resend
    int busyLater;  // resends answered 503 by the relay (never reaching the server)
  };
  const Case cases[] = {{"lost, then answered", 2, 0}, {"lost, then busy, then answered", 2, 2}, {"busy from the start", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = balance();
    const int journalBefore = journal();
    PostingAttempt attempt(ctx_, &window_);
    std::vector<Outcome> settled;
    attempt.onSettled([&](const Outcome& o) { settled.push_back(o); });
    via_->relay.dropAnswers(c.lostFirst);
    if (c.lostFirst == 0) via_->relay.answerBusy(c.busyLater);
    Outcome out = attempt.post(recharge("10.00"));
    EXPECT_TRUE(out.unknown()) << out.failure;
    EXPECT_TRUE(attempt.open());
    if (c.lostFirst > 0) via_->relay.answerBusy(c.busyLater);

    // Resent on the clock, 1 s after the failure and twice as long each time: never at once.
    int waited = 0;
    for (int delay = 1000; attempt.open() && waited < 60000; delay *= 2) {
      ctx_.clock.advance(delay - 1);
      EXPECT_TRUE(settled.empty());
      ctx_.clock.advance(1);
      waited += delay;
    }
    ASSERT_FALSE(attempt.open());
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_TRUE(settled[0].posted());
    EXPECT_EQ(settled[0].answer, nlohmann::json(true));
    EXPECT_EQ(balance(), plus(before, "10.00")) << "posted other than once";
    EXPECT_EQ(journal(), journalBefore + 1);
    EXPECT_EQ(ctx_.clock.pending(), 0) << "a settled attempt still resends";
  }

  // The operator presses again meanwhile: resent at once, answered with the first answer.
  PostingAttempt attempt(ctx_, &window_);
  via_->relay.dropAnswers(2);
  ASSERT_TRUE(attempt.post(recharge("1.00")).unknown());
  EXPECT_THROW(attempt.post(recharge("2.00")), std::logic_error) << "a second posting beside an open one";
  EXPECT_TRUE(attempt.resend().posted());
  ctx_.clock.advance(60000);
  EXPECT_EQ(journal(), 4);
}

TEST_P(PostingAttemptTest, ARefusalEndsTheAttemptWithItsReason) {
  PostingAttempt attempt(ctx_, &window_);
  Outcome out = attempt.post(withdrawal("50.01"));
  ASSERT_TRUE(out.refused());
  EXPECT_FALSE(attempt.open());
  EXPECT_EQ(jx::kit::refusalText(out.refusal), QStringLiteral("会员余额不足（现有 50.00，需要 50.01）"));
  // The till holds 5.00: the withdrawal's cash is short. Another attempt, another reason.
  out = attempt.post(withdrawal("6.00"));
  ASSERT_TRUE(out.refused());
  EXPECT_EQ(jx::kit::refusalText(out.refusal), QStringLiteral("操作员现金不足（现有 5.00，需要 6.00）"));
  // A batch whose guard finds its row changed refuses whole, naming the step.
  const auto guard = [](const char* member) {
    return nlohmann::json{{"op", "execute"},
                          {"sql", std::string("update KHZL_KeHuZiLiaoXiangXi_SJB set KH_DangQianYuCun='0' where KH_BianHao='") +
                                      member + "'"},
                          {"expect", 1}};
  };
  out = attempt.postBatch(nlohmann::json::array({guard("KH000001"), guard("KH999999")}));
  ASSERT_TRUE(out.refused());
  EXPECT_EQ(out.refusal.reason, jx::posting::Reason::Changed);
  EXPECT_EQ(out.step, 1);
  EXPECT_EQ(balance(), "50.00");
  EXPECT_EQ(journal(), 0);
  EXPECT_EQ(ctx_.clock.pending(), 0);
}

// Read back by its id: an attempt that landed answers Posted with its first answer; one that
// never reached the server is settled as not posted, and a copy of it arriving later is refused.
TEST_P(PostingAttemptTest, ReadingTheOutcomeBackSettlesWithoutPosting) {
  PostingAttempt landed(ctx_, &window_);
  via_->relay.dropAnswers(2);
  ASSERT_TRUE(landed.post(recharge("10.00")).unknown());
  Outcome out = landed.readBack();
  EXPECT_TRUE(out.posted());
  EXPECT_EQ(out.answer, nlohmann::json(true));
  EXPECT_FALSE(landed.open());

  PostingAttempt lost(ctx_, &window_);
  via_->relay.answerBusy(1);
  const PostingStep lostStep = recharge("20.00");
  ASSERT_TRUE(lost.post(lostStep).unknown());
  via_->relay.answerBusy(1);
  EXPECT_TRUE(lost.readBack().unknown()) << "no answer to the read either";
  EXPECT_TRUE(lost.open());
  ctx_.clock.advance(1000);  // read again on the clock, never posted
  EXPECT_FALSE(lost.open());
  EXPECT_EQ(balance(), "60.00");

  // The id the read closed: the last the server recorded.
  const QString lostId = scalar("select top 1 RQ_Key from JX_RequestLog order by RQ_ID desc");
  nlohmann::json copy{{"args", nlohmann::json::array()}, {"requestId", lostId.toStdString()}};
  for (const QString& a : lostStep.args) copy["args"].push_back(a.toStdString());
  try {
    via_->connection.post("/datasnap/rest/TServerMethods1/SW_HuiYuanChongZhi", copy);
    FAIL() << "a copy of an attempt settled as not posted landed";
  } catch (const jx::remote::RemoteError& e) {
    EXPECT_EQ(e.status(), 409);
  }
  EXPECT_EQ(balance(), "60.00");
  EXPECT_EQ(journal(), 1);
}

// A window's posting policy. While the outcome is unknown the inputs it carried are locked and
// every close is refused naming the document; a deferred resend that lands while the "unknown"
// box is up replaces it: what landed is said after the box, never from inside it, then the
// window's step runs once.
TEST_P(PostingAttemptTest, AWindowSaysWhatLandedAfterItsBoxAndRefusesClosingMeanwhile) {
  jx::ui::FakeServicesGuard ui;
  QWidget form;
  auto* amount = new QLineEdit(&form);
  jx::kit::WindowPosting posting(ctx_, &form);
  posting.carries({amount});
  posting.pressedBy("会员充值");
  form.show();
  const QString number = "单号CZ20261213093000";
  jx::kit::PostingTexts texts{"会员充值失败", "会员充值"};
  texts.document = number;
  texts.landed = number + "，金额10.00元";
  int steps = 0;
  QStringList shownAtStep;
  const auto step = [&](const Outcome&) {
    ++steps;
    for (const auto& m : ui->shown) shownAtStep << m.text;
  };

  via_->relay.dropAnswers(2);
  posting.post(recharge("10.00"), texts, step, {"10.00"});
  EXPECT_EQ(ui->lastText(), "会员充值结果未知：服务器没有应答，" + number + "可能已经入账。请勿另行办理，稍后再按“会员充值”，系统将按原单查询");
  EXPECT_FALSE(amount->isEnabled());
  const QString refused = "会员充值（" + number + "）结果未知，请先再次提交，确认结果后再关闭";
  EXPECT_FALSE(form.close());
  EXPECT_EQ(ui->lastText(), refused);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(jx::kit::anyCloseRefusal(), refused);  // what ending the program reads
  EXPECT_EQ(steps, 0);

  // The resend lands while the refusal's box is up.
  ui->shown.clear();
  ui->whileShowing = [&](const QString& text) {
    if (text == refused) ctx_.clock.advance(1000);
  };
  form.close();
  ui->whileShowing = nullptr;
  ASSERT_EQ(ui->shown.size(), 2);
  EXPECT_EQ(ui->shown[1].text, "会员充值已入账：" + number + "，金额10.00元");
  EXPECT_EQ(ui->shown[1].depth, 0) << "said from inside the box it replaces";
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(shownAtStep.size(), 2) << "the step ran before what landed was said";
  EXPECT_TRUE(amount->isEnabled());
  EXPECT_TRUE(jx::kit::anyCloseRefusal().isEmpty());
  EXPECT_EQ(balance(), "60.00");

  // Another dialog is waited for: the outcome is shown once it has closed.
  via_->relay.dropAnswers(2);
  posting.post(recharge("1.00"), texts, step, {"1.00"});
  ui->shown.clear();
  QDialog other(&form);
  QTimer::singleShot(0, &other, [&] {
    ctx_.clock.advance(1000);  // landed while the other dialog is up
    EXPECT_TRUE(ui->shown.isEmpty());
    other.accept();
  });
  other.exec();
  EXPECT_EQ(steps, 1);
  ctx_.clock.advance(250);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(ui->lastText(), "会员充值已入账：" + number + "，金额10.00元");
}

// Pressed again with the same content, the open attempt is resent; with other content it is
// read back: landed, the first step runs with what it booked and the new content is not posted;
// not landed, the new content is posted.
TEST_P(PostingAttemptTest, AWindowReadsBackAChangedPostingAndBooksWhatLanded) {
  jx::ui::FakeServicesGuard ui;
  QWidget form;
  jx::kit::WindowPosting posting(ctx_, &form);
  QStringList booked;
  const auto post = [&](const QString& amount) {
    posting.post(recharge(amount), {"会员充值失败", "会员充值"}, [&, amount](const Outcome&) { booked << amount; }, {amount});
  };
  via_->relay.dropAnswers(2);
  post("10.00");
  ASSERT_TRUE(posting.open());
  post("20.00");  // changed: the first is read back, and it landed
  EXPECT_EQ(booked, QStringList{"10.00"});
  EXPECT_EQ(balance(), "60.00");
  EXPECT_FALSE(posting.open());

  via_->relay.answerBusy(2);
  post("5.00");  // never reached the server
  ASSERT_TRUE(posting.open());
  post("5.00");  // the same: resent under its id, busy again
  EXPECT_TRUE(posting.open());
  post("7.00");  // changed: read back as not posted, and 7.00 goes
  EXPECT_EQ(booked, (QStringList{"10.00", "7.00"}));
  EXPECT_EQ(balance(), "67.00");
  ctx_.clock.advance(60000);
  EXPECT_EQ(balance(), "67.00");
}

// A server that takes its time: the deferred resend waits for its answer off the UI thread. The
// window stays the operator's meanwhile (a press says the outcome is still unknown and sends
// nothing; closing is refused) and the answer, once it comes, books the recharge once.
TEST_P(PostingAttemptTest, ADeferredResendWaitsForItsAnswerOffTheUiThread) {
  jx::ui::FakeServicesGuard ui;
  ctx_.realBackground = true;
  QWidget form;
  auto* press = new QPushButton("会员充值", &form);
  jx::kit::WindowPosting posting(ctx_, &form);
  posting.pressedBy("会员充值");
  const QString number = "单号CZ20261213093000";
  const PostingStep request = recharge("10.00");
  int steps = 0;
  QObject::connect(press, &QPushButton::clicked, [&] {
    if (posting.settleOpen()) return;
    jx::kit::PostingTexts texts{"会员充值失败", "会员充值"};
    texts.document = number;
    texts.amount = "10.00";
    posting.post(request, texts, [&](const Outcome&) { ++steps; });
  });
  form.show();

  // A resend waiting on the UI thread would wait for the held answer until the connection's
  // read timeout; a watchdog releases it when the resend's going out has not returned within
  // 30 s, so that such a wait fails the test (a loaded machine returns far sooner).
  std::atomic<bool> advanced{false}, fired{false};
  std::thread watchdog([&] {
    QElapsedTimer guard;
    guard.start();
    while (!advanced && guard.elapsed() < 30000) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!advanced) {
      fired = true;
      via_->relay.releaseAnswers();
    }
  });
  struct Join {
    std::atomic<bool>& advanced;
    std::thread& t;
    ~Join() {
      advanced = true;
      t.join();
    }
  } join{advanced, watchdog};

  via_->relay.dropAnswers(2);
  QTest::mouseClick(press, Qt::LeftButton);
  ASSERT_TRUE(posting.open());
  const QString unknownText = ui->lastText();
  ASSERT_TRUE(unknownText.startsWith("会员充值结果未知")) << unknownText.toStdString();

  via_->relay.holdAnswers(1);
  ctx_.clock.advance(1000);  // the deferred resend goes out
  advanced = true;
  ASSERT_FALSE(fired) << "the deferred resend waited for its answer on the UI thread";
  ASSERT_TRUE(jx::test::waitUntil([&] { return via_->relay.held() > 0; }, 60000)) << "the resend never reached the server";

  // Its answer is held: the window answers the operator meanwhile.
  // A press that sent the document again would get its answer (only one is held) and settle it.
  ui->shown.clear();
  QTest::mouseClick(press, Qt::LeftButton);
  EXPECT_EQ(ui->lastText(), unknownText);
  EXPECT_FALSE(form.close());
  EXPECT_EQ(ui->lastText(), "会员充值（" + number + "）结果未知，请先再次提交，确认结果后再关闭");
  EXPECT_TRUE(posting.open());
  EXPECT_EQ(steps, 0);

  via_->relay.releaseAnswers();
  ASSERT_TRUE(jx::test::waitUntil([&] { return !posting.open(); }, 60000));
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ui->lastText(), "会员充值已入账：" + number + "，金额10.00元");
  EXPECT_TRUE(form.close());
  EXPECT_EQ(balance(), "60.00");
  EXPECT_EQ(journal(), 1);
}

// A press against a server that takes the request and never answers: the program keeps running
// its events and, after a moment, a box says what it waits for and for how long; after one read
// timeout the press is unknown, without a second wait on a fresh socket (that resend's answer,
// not held, would have settled it), and the deferred resends take it from there.
TEST_P(PostingAttemptTest, APressWaitsForItsAnswerWithTheProgramRunningForOneReadTimeout) {
  jx::ui::FakeServicesGuard ui;
  ctx_.realBackground = true;
  via_->connection.TimeoutSeconds = 1;  // answers are waited for 4 s
  QWidget form;
  auto* press = new QPushButton("会员充值", &form);
  jx::kit::WindowPosting posting(ctx_, &form);
  posting.pressedBy("会员充值");
  const QString number = "单号CZ20261213093000";
  QObject::connect(press, &QPushButton::clicked, [&] {
    if (posting.settleOpen()) return;
    posting.post(recharge("10.00"), {.failed = "会员充值失败", .action = "会员充值", .document = number}, nullptr);
  });
  form.show();

  int ticks = 0;
  QStringList boxes;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++ticks;
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
      if (auto* text = box->findChild<QLabel*>("waitText")) boxes << text->text();
  });
  watch.start(50);
  via_->relay.holdAnswers(1);
  QElapsedTimer pressed;
  pressed.start();
  QTest::mouseClick(press, Qt::LeftButton);
  const qint64 waited = pressed.elapsed();
  watch.stop();
  via_->relay.releaseAnswers();

  EXPECT_GE(waited, 3500);
  EXPECT_LT(waited, 8000) << "waited for the answer twice";
  EXPECT_GT(ticks, 20) << "the program's events stood still while the press waited";
  ASSERT_FALSE(boxes.isEmpty()) << "nothing said what the press waits for";
  EXPECT_EQ(boxes.first().section('\n', 0, 0), "正在等待服务器应答：会员充值（" + number + "）");
  EXPECT_TRUE(boxes.contains("正在等待服务器应答：会员充值（" + number + "）\n已等待 2 秒")) << boxes.join("|").toStdString();
  EXPECT_TRUE(posting.open()) << "answered by a second sending after the read timed out";
  EXPECT_TRUE(ui->lastText().startsWith("会员充值结果未知：服务器没有应答，")) << ui->lastText().toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The clock's resend is answered with the first answer: booked once.
  ctx_.clock.advance(1000);
  ASSERT_TRUE(jx::test::waitUntil([&] { return !posting.open(); }, 60000));
  EXPECT_EQ(balance(), "60.00");
  EXPECT_EQ(journal(), 1);
}

// The program made to end (the sign-in's forced exit) reads every open posting back at once,
// each on a connection of its own: both reads reach the server before either is answered, and
// what became of each is said, the one that landed and the one that never did.
TEST_P(PostingAttemptTest, TheForcedExitReadsEveryOpenPostingBackTogether) {
  jx::ui::FakeServicesGuard ui;
  ctx_.realBackground = true;
  QWidget first, second;
  jx::kit::WindowPosting landed(ctx_, &first), lost(ctx_, &second);
  via_->relay.dropAnswers(2);
  landed.post(recharge("10.00"), {.failed = "会员充值失败", .action = "会员充值", .document = "单号A", .amount = "10"}, nullptr);
  via_->relay.answerBusy(1);
  lost.post(recharge("20.00"), {.failed = "会员充值失败", .action = "会员充值", .document = "单号B"}, nullptr);
  ASSERT_TRUE(landed.open() && lost.open());

  // Read one after the other, the first read's answer would wait in the relay for good.
  via_->relay.holdAnswers(2);
  std::atomic<bool> done{false};
  std::thread release([&] {
    while (!done && via_->relay.held() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    via_->relay.releaseAnswers();
  });
  const QString said = jx::kit::readBackOpenPostings(&first);
  done = true;
  release.join();
  EXPECT_EQ(said, "会员充值已入账：单号A，金额10.00元\n会员充值未入账：单号B");
  EXPECT_FALSE(landed.open());
  EXPECT_FALSE(lost.open());
  EXPECT_TRUE(jx::kit::anyCloseRefusal().isEmpty());
  EXPECT_EQ(balance(), "60.00");
}

// A slip printed by a posting's step names the operator the posting was sent under, also when
// its answer comes after someone else signed in.
TEST_P(PostingAttemptTest, ASlipNamesTheOperatorThePostingWasSentUnder) {
  jx::ui::FakeServicesGuard ui;
  jx::test::TempStaging staging(ctx_);
  QWidget form;
  jx::kit::WindowPosting posting(ctx_, &form);
  jx::kit::DanJu d;
  d.BiaoTi = "充值单";
  d.BianHao = "CZ20261213093000";
  const auto slip = [&](const Outcome&) { jx::kit::DaYinDanJu(ctx_, d); };
  via_->relay.dropAnswers(2);
  posting.post(recharge("10.00"), {.failed = "会员充值失败", .action = "会员充值"}, slip);
  ASSERT_TRUE(posting.open());
  ctx_.jx.CaoZuoYuanID = "CZ002";
  ctx_.jx.CaoZuoYuan = "收银乙";
  ctx_.clock.advance(1000);
  ASSERT_FALSE(posting.open());
  ASSERT_EQ(ctx_.printed.size(), 1);
  EXPECT_EQ(jx::kit::readStaging(staging.db).NeiRong.at("操作员"), "张三");
  // A print of the one signed in now names him.
  jx::kit::DaYinDanJu(ctx_, d);
  EXPECT_EQ(jx::kit::readStaging(staging.db).NeiRong.at("操作员"), "收银乙");
}

INSTANTIATE_TEST_SUITE_P(Backends, PostingAttemptTest, ::testing::ValuesIn(jx::test::backendKinds()),
                         [](const auto& info) { return info.param; });

}  // namespace
