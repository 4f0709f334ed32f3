// The rights vocabulary, the editor's tick cascade, and the checks and editor writes against a
// real jx-server.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "tests/support/fake_services.h"
#include "tests/support/sql_rows.h"
#include "shell/rights/rights_store.h"
#include "shell/rights/rights_vocabulary.h"
#include "tests/support/fake_context.h"
#include "tests/support/in_process_server.h"

using namespace jx::shell;

namespace {

// Checks the rights vocabulary, the tick cascade, and RightsStore with holdsRight, always naming
// nodes as "parent/text" paths. node turns a path into a vocabulary index and path turns an index
// back into a path. click, tickedPaths and subtree then let each expectation be written as a list
// of paths in table order. The cascade cases work on plain tick vectors, one per case.
// RightsStoreTest writes and reads rights rows and log rows through a connection to an in-process
// server. Its context signs as operator CZ001 of company GS000001, so that pair decides the
// company of store writes and the signer of the log rows.
QString path(int i) {
  const QString parent = rightsParentText(i);
  return parent.isEmpty() ? rightsVocabulary()[i].text : parent + "/" + rightsVocabulary()[i].text;
}

// A path without a slash is looked up with an empty parent, so "系统维护" finds the group, while
// "会员联系人/添加" looks up "添加" under "会员联系人". A miss fails the test with the path and still returns
// the negative index.
int node(const QString& p) {
  const int slash = p.indexOf('/');
  const int i = slash < 0 ? findRightsNode(QString(), p) : findRightsNode(p.left(slash), p.mid(slash + 1));
  EXPECT_GE(i, 0) << p.toStdString();
  return i;
}

// Ticked nodes under `root` (or all), as parent/text paths in tree order.
QStringList tickedPaths(const std::vector<bool>& ticks) {
  QStringList out;
  // Indices are visited in table order, so equality with a subtree list holds only while the table
  // stores each subtree in preorder, which the cascade cases rely on.
  for (int i = 0; i < static_cast<int>(ticks.size()); ++i)
    if (ticks[i]) out << path(i);
  return out;
}

QStringList subtree(const QString& p) {
  QStringList out;
  const auto& v = rightsVocabulary();
  // The walk is preorder: the node first, then each child's subtree in children order.
  // std::function is needed so the lambda can call itself.
  std::function<void(int)> walk = [&](int i) {
    out << path(i);
    for (int c : v[i].children) walk(c);
  };
  walk(node(p));
  return out;
}

// One false per vocabulary node, matching the index space node() returns.
std::vector<bool> noTicks() { return std::vector<bool>(rightsVocabulary().size(), false); }

// Sets one tick and lets applyTickCascade adjust the other nodes from index i, the same step a
// single tick-box click takes. ticks must be sized to the vocabulary.
void click(std::vector<bool>& ticks, const QString& p, bool state) {
  const int i = node(p);
  ticks[i] = state;
  applyTickCascade(ticks, i);
}

}  // namespace

TEST(RightsVocabulary, HoldsEightGroupsOf184NodesInTableOrder) {
  const auto& v = rightsVocabulary();
  ASSERT_EQ(v.size(), 184u);
  QStringList groups;
  QList<int> sizes;
  // Depth-0 nodes are the groups. The eight subtree sizes sum to 13+34+16+21+8+32+12+48 = 184, so
  // the groups cover the whole table and no node lies outside a group.
  for (int i = 0; i < 184; ++i)
    if (v[i].depth == 0) {
      groups << v[i].text;
      sizes << subtree(v[i].text).size();
    }
  EXPECT_EQ(groups, (QStringList{"系统维护", "办公中心", "消费收银", "会员管理", "积分管理", "库存管理",
                                 "决策分析", "基本资料"}));
  EXPECT_EQ(sizes, (QList<int>{13, 34, 16, 21, 8, 32, 12, 48}));

  // Children are stored under their parent's text, so the window's own path starts with its group
  // while each action path starts with the window's text.
  EXPECT_EQ(subtree("客户会员管理/会员联系人"),
            (QStringList{"客户会员管理/会员联系人", "会员联系人/添加", "会员联系人/修改", "会员联系人/删除",
                         "会员联系人/详细", "会员联系人/联系", "会员联系人/短信"}));
  EXPECT_EQ(rightsVocabulary()[node("公司员工管理/业务提成详细")].children.size(), 4u);
  EXPECT_EQ(rightsParentText(node("系统维护")), "");
  EXPECT_EQ(rightsParentText(node("打印模板管理/设计")), "打印模板管理");
  EXPECT_EQ(path(183), "维修品种管理/删除");

  // Names some checks ask for but no right can carry.
  for (const auto& [parent, name] : std::vector<std::pair<QString, QString>>{
           {"", "会员刷卡管理"}, {"", "短信记录管理"}, {"", "会员排行分析"},
           {"会员欠款结算", "导出"}, {"会员欠款结算", "打印"}, {"短信预设管理", "删除短信"}}) {
    // An empty parent means the name must be absent at every level; otherwise it must be absent
    // only under that parent.
    for (int i = 0; i < 184; ++i)
      EXPECT_FALSE(v[i].text == name && (parent.isEmpty() || rightsParentText(i) == parent))
          << path(i).toStdString();
  }
}

TEST(RightsCascade, ClicksGiveTheseTicks) {
  struct Click {
    QString node;
    bool state;
  };
  const QStringList whole = subtree("系统维护");
  // Unticking one action takes away that action, its window and the group, leaving 10 of the 13
  // nodes.
  QStringList wholeButAdd = whole;
  wholeButAdd.removeAll("系统维护");
  wholeButAdd.removeAll("系统维护/公司信息管理");
  wholeButAdd.removeAll("公司信息管理/添加");
  QStringList wholeButWindow = whole.mid(0);
  // Unticking a window takes away its whole subtree (the window and its five actions) plus the
  // group, but no sibling window.
  for (const QString& p : subtree("系统维护/公司信息管理")) wholeButWindow.removeAll(p);
  wholeButWindow.removeAll("系统维护");
  QStringList contacts = subtree("客户会员管理/会员联系人");

  // In the completing case the clicks add up to 13. 公司信息管理 with its five actions gives 6 nodes.
  // The three bare windows give 3. The two 打印模板管理 actions tick that window, giving 3 more. The
  // cascade then ticks the group itself for the last one.
  const struct {
    const char* name;
    std::vector<Click> clicks;
    QStringList ticked;
  } cases[] = {
      {"a group ticks its whole subtree", {{"系统维护", true}}, whole},
      {"a window ticks its actions, not its group",
       {{"系统维护/公司信息管理", true}}, subtree("系统维护/公司信息管理")},
      {"the last action ticks its window",
       {{"公司信息管理/添加", true}, {"公司信息管理/修改", true}, {"公司信息管理/删除", true},
        {"公司信息管理/导出", true}, {"公司信息管理/打印", true}},
       subtree("系统维护/公司信息管理")},
      {"all sub-actions tick their action only", {{"会员联系人/添加", true}, {"会员联系人/修改", true},
        {"会员联系人/删除", true}, {"会员联系人/详细", true}, {"会员联系人/联系", true},
        {"会员联系人/短信", true}}, contacts},
      {"completing the last window ticks the group too",
       {{"系统维护/公司信息管理", true}, {"系统维护/系统基本配置", true}, {"系统维护/短信平台配置", true},
        {"系统维护/短信预设管理", true}, {"打印模板管理/打印", true}, {"打印模板管理/设计", true}},
       whole},
      {"unticking an action unticks its window and group",
       {{"系统维护", true}, {"公司信息管理/添加", false}}, wholeButAdd},
      {"unticking a window unticks its subtree and group",
       {{"系统维护", true}, {"系统维护/公司信息管理", false}}, wholeButWindow},
      {"unticking a group clears everything below", {{"系统维护", true}, {"系统维护", false}}, {}},
      {"re-ticking the action restores the whole group",
       {{"系统维护", true}, {"公司信息管理/添加", false}, {"公司信息管理/添加", true}}, whole},
  };
  // Each case starts from an empty vector, so no ticks carry over between cases.
  for (const auto& c : cases) {
    auto ticks = noTicks();
    for (const Click& k : c.clicks) click(ticks, k.node, k.state);
    EXPECT_EQ(tickedPaths(ticks), c.ticked) << c.name;
  }
}

class RightsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // conn_ must be connected before ctx_ takes it, since every store write and helper query goes
    // through it.
    server_.connect(conn_);
    // The signer the log rows name, written through the one log writer.
    ctx_.setConnection(conn_);
    // With writeLogs on, each store write also leaves a row in the operator log table, which
    // logRows reads back.
    ctx_.writeLogs = true;
    // GS_MingCheng and CaoZuoYuan make up the "总店admin" signer text in the log rows, and YingPan
    // the "客户端：ABCD1234" note.
    ctx_.jx.GongSiID = "GS000001";
    ctx_.jx.CaoZuoYuanID = "CZ001";
    ctx_.jx.GS_MingCheng = "总店";
    ctx_.jx.CaoZuoYuan = "admin";
    ctx_.jx.YingPan = "ABCD1234";
  }

  // Inserts a row straight into the rights table without RightsStore. The values are bound as
  // parameters, and flag lands in QX_QuanXianID, where "0" marks a row that does not grant.
  void grant(const QString& company, const QString& op, const QString& parent, const QString& name,
             const QString& flag = "1") {
    jx::remote::TClientDataSet ds(conn_, "SQL");
    ds.CommandText =
        "insert into CZY_CaoZuoYuanGongQuanXian_SJB(QX_GongSiID,QX_CaoZuoYuanID,QX_CaoZuoMingCheng,"
        "QX_QuanXianMingCheng,QX_QuanXianID) values(:g,:c,:p,:n,:f)";
    ds.Params.set("g", company).set("c", op).set("p", parent).set("n", name).set("f", flag);
    ds.Execute();
  }
  // Each row reads "company:parent/name" in ID order. A group row has an empty parent, giving
  // "GS000001:/系统维护".
  QStringList rows(const QString& op) {
    jx::remote::TClientDataSet ds(conn_, "SQL");
    ds.CommandText = "select QX_GongSiID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng from CZY_CaoZuoYuanGongQuanXian_SJB"
                     " where QX_CaoZuoYuanID=:c order by ID";
    ds.Params.set("c", op);
    ds.Open();
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
      out << ds.Fields(0).AsString() + ":" + ds.Fields(1).AsString() + "/" + ds.Fields(2).AsString();
    return out;
  }
  QStringList logRows() {
    // selectRows joins each row's columns with "|", as the expected log strings show.
    return jx::test::selectRows(conn_, "select JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing,JL_ShiJian,JL_BeiZhu"
                                       " from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB order by JL_ID");
  }
  // A fresh RightsStore per call over the same context, so only the database carries state between
  // calls.
  RightsStore store() { return RightsStore(ctx_); }

  // Members are built in declaration order, so the server exists before conn_ and ctx_, which use
  // it, and they are destroyed in reverse.
  jx::ui::FakeServicesGuard fake_;
  jx::test::InProcessServer server_{jx::test::InProcessServerOptions{}};  // started at once
  jx::remote::TSQLConnection conn_;
  jx::test::FakeContext ctx_;
};

TEST_F(RightsStoreTest, ChecksMatchTheseRows) {
  grant("GS000001", "CZ002", "公司信息管理", "添加");       // an action without its window
  grant("GS000001", "CZ003", "系统维护", "公司信息管理");   // a window without its actions
  grant("GS000002", "CZ004", "系统维护", "公司信息管理");   // granted in another company
  grant("GS000001", "CZ005", "系统维护", "公司信息管理", "0");  // not granted
  // CZ006 holds every one of the 184 nodes, written through the store rather than grant.
  store().addTicked("CZ006", std::vector<bool>(184, true));

  // Every check for the signer CZ001 passes, even for names no row or node carries. CZ004's row
  // from another company still grants, and CZ005's row with flag "0" does not.
  const struct {
    const char* op;
    RightKind kind;
    const char* window;
    const char* action;
    bool granted;
  } cases[] = {
      {"CZ001", RightKind::Window, "公司信息管理", "", true},
      {"CZ001", RightKind::Function, "公司信息管理", "添加", true},
      {"CZ001", RightKind::Window, "会员刷卡管理", "", true},
      {"CZ001", RightKind::Function, "短信预设管理", "删除短信", true},
      {"CZ002", RightKind::Window, "公司信息管理", "", false},
      {"CZ002", RightKind::Function, "公司信息管理", "添加", true},
      {"CZ002", RightKind::Function, "公司信息管理", "修改", false},
      {"CZ003", RightKind::Window, "公司信息管理", "", true},
      {"CZ003", RightKind::Function, "公司信息管理", "添加", false},
      {"CZ004", RightKind::Window, "公司信息管理", "", true},
      {"CZ005", RightKind::Window, "公司信息管理", "", false},
      {"CZ006", RightKind::Window, "操作员工管理", "", true},
      {"CZ006", RightKind::Function, "会员联系人", "修改", true},
      {"CZ006", RightKind::Window, "会员刷卡管理", "", false},
      {"CZ006", RightKind::Window, "短信记录管理", "", false},
      {"CZ006", RightKind::Window, "会员排行分析", "", false},
      {"CZ006", RightKind::Function, "会员排行分析", "分析", false},
      {"CZ006", RightKind::Function, "会员欠款结算", "导出", false},
      {"CZ006", RightKind::Function, "会员欠款结算", "打印", false},
      {"CZ006", RightKind::Function, "短信预设管理", "删除短信", false},
      {"CZ006", RightKind::Window, "x' or '1'='1", "", false},
      {"CZ006' or ''='", RightKind::Window, "公司信息管理", "", false},
  };
  jx::remote::TClientDataSet ds(conn_, "SQL");
  // The last two cases put quotes into the window and the operator. They must match no row, which
  // holds only while both reach the query as bound values.
  for (const auto& c : cases)
    EXPECT_EQ(holdsRight(ds, c.kind, c.op, c.window, c.action), c.granted)
        << c.op << " " << c.window << "/" << c.action;
}

TEST_F(RightsStoreTest, AddingTheSameTreeTwiceStoresNoDuplicates) {
  auto ticks = noTicks();
  click(ticks, "系统维护", true);
  // The group click ticks all 13 nodes, so the first add writes 13 rows. The second add finds each
  // node already held and writes 0.
  EXPECT_EQ(store().addTicked("CZ002", ticks), 13);
  EXPECT_EQ(store().addTicked("CZ002", ticks), 0);
  const QStringList stored = rows("CZ002");
  EXPECT_EQ(stored.size(), 13);
  // rows orders by ID, and the group is the first node written.
  EXPECT_EQ(stored.first(), "GS000001:/系统维护");  // the group with an empty parent
  EXPECT_TRUE(stored.contains("GS000001:系统维护/公司信息管理"));
  EXPECT_TRUE(stored.contains("GS000001:打印模板管理/设计"));

  // Unticking one action afterwards adds nothing: every still ticked node has its row.
  click(ticks, "公司信息管理/添加", false);
  // The untick cascades off the action, its window and the group. The 10 nodes left ticked all
  // have rows.
  EXPECT_EQ(store().addTicked("CZ002", ticks), 0);

  // A row granted from another company counts as held too.
  grant("GS000002", "CZ003", "系统维护", "系统基本配置");
  auto one = noTicks();
  click(one, "系统维护/系统基本配置", true);
  // The only ticked node already has a row under GS000002, so whether a node is held ignores the
  // company, and nothing is written.
  EXPECT_EQ(store().addTicked("CZ003", one), 0);

  const QStringList log = logRows();
  // Each of the four addTicked calls logs one row, including the three that wrote nothing.
  ASSERT_EQ(log.size(), 4);
  EXPECT_EQ(log[0], "操作权限管理|批量添加操作权限|添加成功|总店admin批量添加操作权限|2026-12-13 09:30:00|客户端：ABCD1234");
}

TEST_F(RightsStoreTest, ListsRowsOfTheSignersCompanyUnderTheOwner) {
  auto ticks = noTicks();
  // The window click ticks 打印模板管理 and its two actions 打印 and 设计, giving three rows under GS000001.
  click(ticks, "系统维护/打印模板管理", true);
  store().addTicked("CZ002", ticks);
  grant("GS000002", "CZ002", "打印模板管理", "导出");
  QStringList names;
  // granted lists rows whose parent is the given name and whose company is the signer's, so the
  // GS000002 row "导出" is left out.
  for (const auto& r : store().granted("CZ002", "打印模板管理")) names << r.name;
  EXPECT_EQ(names, (QStringList{"打印", "设计"}));
  // Under 系统维护 only the window row itself is stored.
  EXPECT_EQ(store().granted("CZ002", "系统维护").size(), 1u);
}

TEST_F(RightsStoreTest, RemoveAndClearWriteOneBatchEach) {
  auto ticks = noTicks();
  click(ticks, "系统维护/打印模板管理", true);
  store().addTicked("CZ002", ticks);
  grant("GS000002", "CZ002", "会员管理", "会员区域管理");
  grant("GS000001", "CZ003", "会员管理", "会员区域管理");

  const auto listed = store().granted("CZ002", "打印模板管理");
  // listed[0] is the 打印 row. The non-numeric id removes nothing and does not stop the other
  // removal.
  store().removeIds({listed[0].id, "not-a-number"});
  EXPECT_EQ(rows("CZ002"), (QStringList{"GS000001:系统维护/打印模板管理", "GS000001:打印模板管理/设计",
                                        "GS000002:会员管理/会员区域管理"}));
  store().clearAll("CZ002");
  // clearAll removes CZ002's rows of every company, including the GS000002 one, but leaves other
  // operators' rows.
  EXPECT_TRUE(rows("CZ002").isEmpty());  // every company
  EXPECT_EQ(rows("CZ003").size(), 1);
  const QStringList log = logRows();
  // One log row each for the add, the removal and the clear.
  ASSERT_EQ(log.size(), 3);
  EXPECT_TRUE(log[1].startsWith("操作权限管理|批量删除操作权限|删除成功|总店admin批量删除操作权限|"));
  EXPECT_TRUE(log[2].startsWith("操作权限管理|清空操作权限|清空成功|总店admin清空操作权限|"));
}

TEST_F(RightsStoreTest, AFailingAddLeavesTheRightsAsTheyWere) {
  auto ticks = noTicks();
  click(ticks, "系统维护/公司信息管理", true);
  store().addTicked("CZ002", ticks);
  const QStringList before = rows("CZ002");

  // The server refuses one node half-way through the walk.
  sqlite3* db = nullptr;
  // The trigger is created through SQLite directly on the server's database file, outside the
  // remote connection.
  ASSERT_EQ(sqlite3_open(server_.databasePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON CZY_CaoZuoYuanGongQuanXian_SJB "
                         "WHEN NEW.QX_QuanXianMingCheng='短信预设管理' BEGIN SELECT RAISE(ABORT,'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  // Ticking the whole group adds the 短信预设管理 window to the walk, and the trigger aborts that
  // insert.
  click(ticks, "系统维护", true);
  EXPECT_THROW(store().addTicked("CZ002", ticks), jx::remote::RemoteError);
  // None of the walk's new rows remain, so the add is undone as a whole. Its log row is not
  // written either, leaving only the first add's.
  EXPECT_EQ(rows("CZ002"), before);
  EXPECT_EQ(logRows().size(), 1);
}
