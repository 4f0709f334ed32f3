// The company list: its description for the kit's list window and its own actions.
#include "staff/TJGongSiXinXiGuanLi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/deferred.h"
#include "kit/inputs.h"
#include "kit/lists/paged_list.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/window_registry.h"
#include "staff/TJGongSijiBenXinXi.h"
#include "kit/texts.h"

namespace {

// The window name is used three times: as the list's window name, as the key in
// registerCompanyListWindow, and so as the menu command that opens this window.
const QString kWindow = QStringLiteral("公司信息管理");
using jx::kit::kHello;
// This is only the count table of the list; addCompanyDeleteStep spells out the same table name in
// its SQL text, so renaming the table means changing both places.
const QString kTable = QStringLiteral("XTWH_GongSiJiBenXinXi_SJB");
// The company number is the first column and the value that selected() returns for the details
// read, the change dialog and the delete; GS_ID, the list key, is used only to pick the row the
// delete step removes.
const QString kNumber = QStringLiteral("GS_GongSiID");

// The searchable columns: the exact search compares all nine, the fuzzy one the chosen one.
const std::pair<const char*, const char*> kSearches[] = {
    {"按公司编号查询", "GS_GongSiID"}, {"按公司名称查询", "GS_MingCheng"}, {"按公司简称查询", "GS_JianCheng"},
    {"按公司电话查询", "GS_DianHua"},  {"按公司传真查询", "GS_ChuanZhen"}, {"按联系人查询", "GS_LianXiRen"},
    {"按电子信箱查询", "GS_Email"},    {"按公司QQ查询", "GS_QQ"},          {"按使用状态查询", "GS_ZhuangTai"}};

// `ctx` is captured by reference in startQuery, so it must outlive the list that calls that query
// on start and on 更新.
jx::kit::PagedListSetup listSetup(jx::kit::ClientContext& ctx) {
  return {
      .windowName = kWindow,
      .countTable = kTable,
      .key = QStringLiteral("GS_ID"),
      .columns = {{kNumber, QStringLiteral("公司编号"), 88},
                  {"GS_MingCheng", QStringLiteral("公司名称"), 158},
                  {"GS_JianCheng", QStringLiteral("公司简称"), 158},
                  {"GS_DianHua", QStringLiteral("公司电话"), 88},
                  {"GS_ChuanZhen", QStringLiteral("公司传真"), 88},
                  {"GS_LianXiRen", QStringLiteral("联系人"), 68},
                  {"GS_DiZhi", QStringLiteral("公司地址"), 158, jx::kit::ColumnFormat::Text, false, true},
                  {"GS_ZhuangTai", QStringLiteral("状态"), 68},
                  {"GS_QiXian", QStringLiteral("期限"), 118},
                  {"GS_RiQi", QStringLiteral("创建日期"), 118}},
      .startDelayMs = 200,
      // The start and "更新": the head company every company, a branch its own row. The queries
      // search every company, so there is no scope.
      .startQuery = [&ctx] {
        // The condition is built again each time the query runs, so a change to the signed-in
        // company's GongSiID is picked up at the next start or 更新.
        const auto c = jx::kit::Condition{}.andCompany(QStringLiteral("GS_GongSiID"), ctx.fields().GongSiID);
        return jx::kit::ListQuery{c, jx::kit::statusFrom(QStringLiteral("系统提示：共有 {n} 家公司记录，合计：{m} 页，每页{k} 家。 "))};
      },
      // Only the details pane and the delete handle their failures: the start, the pages and the
      // queries end in the general failure and keep the list as it was.
      .startFailText = jx::kit::kGeneralFailureText,
      .pageFailText = jx::kit::kGeneralFailureText,
      .printTitle = QStringLiteral("公司信息详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择公司信息"),
      .printTemplate = QStringLiteral("公司基本信息"),
      .printLastFirst = true,
  };
}

// The details pane's fields: label and column, in the order they stand.
const std::pair<const char*, const char*> kDetails[] = {
    {"公司编号", "GS_GongSiID"}, {"公司名称", "GS_MingCheng"}, {"公司简称", "GS_JianCheng"}, {"公司电话", "GS_DianHua"},
    {"公司传真", "GS_ChuanZhen"}, {"QQ", "GS_QQ"}, {"电子信箱", "GS_Email"}, {"公司地址", "GS_DiZhi"},
    {"联系人", "GS_LianXiRen"}, {"说明", "GS_ShuoMing"}};

}  // namespace

namespace jx::staff {

// Each kSearches entry becomes one fuzzy search over its single column; for example, 按公司电话查询
// matches only GS_DianHua. All nine columns together form the single exact search.
jx::kit::QueryPanelSetup companyQueryPanel() {
  jx::kit::QueryPanelSetup s{
      .tabCaption = QStringLiteral("公司查询"),
      .dateColumn = "GS_RiQi",
      .emptyText = QStringLiteral("请输入要查询的信息"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 家公司，合计：{m} 页，每页 {k} 家公司。 "),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 家公司信息，合计：{m} 页，每页 {k} 家。 "),
      .exactStatus = QStringLiteral("系统提示：系统共查询到 {n} 家公司信息，合计：{m} 页，每页 {k} 家。 "),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 家公司信息，合计：{m} 页，每页 {k} 家。 "),
      .textFailText = jx::kit::kGeneralFailureText,
      .dateFailText = jx::kit::kGeneralFailureText,
  };
  // Collects the column names in kSearches order, which becomes the column list of 全精确方式查询.
  QStringList all;
  for (const auto& [caption, column] : kSearches) {
    // Captions are Chinese text and are read as UTF-8; column names are ASCII, so Latin-1 is
    // enough for them.
    s.fuzzy.push_back({QString::fromUtf8(caption), {QString::fromLatin1(column)}});
    all << QString::fromLatin1(column);
  }
  s.exact = {{QStringLiteral("全精确方式查询"), all}};
  return s;
}

// The number is trimmed first so that a padded value from the list still matches kHeadCompany; any
// other number gives an empty string, which means no refusal.
QString companyDeleteRefusal(const QString& number) {
  return number.trimmed() == jx::kit::kHeadCompany ? QStringLiteral("当前公司为系统默认，不能进行删除操作") : QString();
}

// `:i` picks the company row by GS_ID and `:n` is the company number that staff rows carry in
// YG_GongSiID; both values are bound trimmed.
void addCompanyDeleteStep(jx::remote::TBatch& batch, const QString& id, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("i"), id.trimmed());
  p.set(QStringLiteral("n"), number.trimmed());
  batch.execute(QStringLiteral("Delete from XTWH_GongSiJiBenXinXi_SJB where GS_ID=:i and not exists "
                               "(select YG_ID from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongSiID=:n)"),
                p, 1);
}

}  // namespace jx::staff

// The window description is the list setup and the company query panel, with the last two parts
// left empty.
TJGongSiXinXiGuanLi::TJGongSiXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, {listSetup(ctx), jx::staff::companyQueryPanel(), {}, {}}, parent) {
  setObjectName(QStringLiteral("TJGongSiXinXiGuanLi"));
  // The dialog opener is a public member, so it can be swapped out; if it is empty, 添加 and 修改 skip
  // the dialog but still reload the list.
  openCompanyDialog = jx::kit::openDetails<TJGongSijiBenXinXi>;
  auto& l = *list();

  // The details pane: the selected company's fields under their labels, read 300 ms after the
  // selection settles.
  tongJi_ = std::make_unique<jx::kit::Deferred>(ctx, this, 300, [this] { TongJiTimer(); });
  auto* tabs = new QTabWidget;
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // Three fields a row and the profile on one more: the list above keeps eight rows at 768 pixels.
  constexpr int kPerRow = 3;
  int i = 0;
  for (const auto& [label, column] : kDetails) {
    auto* box = new QLineEdit(page);
    box->setReadOnly(true);
    // Storing the boxes by column name lets detail() and showDetails find each one without relying
    // on layout order.
    details_.insert(QString::fromLatin1(column), box);
    grid->addWidget(new QLabel(QString::fromUtf8(label), page), i / kPerRow, (i % kPerRow) * 2);
    grid->addWidget(box, i / kPerRow, (i % kPerRow) * 2 + 1);
    ++i;
  }
  JianJie = new QPlainTextEdit(page);
  JianJie->setReadOnly(true);
  JianJie->setMaximumHeight(48);
  // Ten fields give last = (10+2)/3 = 4, so fields fill rows 0 to 3 (row 3 holds only 说明) and the
  // profile goes on row 4.
  const int last = (i + kPerRow - 1) / kPerRow;
  grid->addWidget(new QLabel(QStringLiteral("简介"), page), last, 0, Qt::AlignTop);
  // The profile box spans columns 1 through 5, so it runs from the first box column to the edge of
  // the last one.
  grid->addWidget(JianJie, last, 1, 1, kPerRow * 2 - 1);
  tabs->addTab(page, QStringLiteral("公司详细信息"));
  l.insertBelowList(tabs);
  connect(&l, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    // With no selection, a pending read is cancelled and the pane is cleared, so it never shows a
    // company that is no longer selected.
    if (row < 0) {
      tongJi_->stop();
      showDetails({});
      return;
    }
    tongJi_->start();
  });
  using jx::kit::command;
  setActions({
      jx::kit::refreshAction(l),
      command(this, "添加", "", false, &TJGongSiXinXiGuanLi::ToolButton2Click),
      command(this, "修改", "", true, &TJGongSiXinXiGuanLi::ToolButton3Click),
      command(this, "删除", "", true, &TJGongSiXinXiGuanLi::ToolButton6Click),
      jx::kit::exportAction(l, this),
      jx::kit::printAction(l, this),
      jx::kit::exitAction(this),
  });
}

// The destructor is defined here because Deferred is only forward-declared in the header, and
// std::unique_ptr needs the complete type to destroy it.
TJGongSiXinXiGuanLi::~TJGongSiXinXiGuanLi() = default;

QString TJGongSiXinXiGuanLi::detail(const QString& column) const {
  // GS_JianJie lives in the plain-text box and every other column in details_; a column found in
  // neither gives an empty string.
  if (column == QStringLiteral("GS_JianJie")) return JianJie->toPlainText();
  const QLineEdit* box = details_.value(column);
  return box ? box->text() : QString();
}

void TJGongSiXinXiGuanLi::showDetails(const QHash<QString, QString>& values) {
  // A key missing from `values` gives an empty string, so showDetails({}) blanks every box and the
  // profile.
  for (auto it = details_.begin(); it != details_.end(); ++it) jx::kit::showValue(it.value(), values.value(it.key()).trimmed());
  JianJie->setPlainText(values.value(QStringLiteral("GS_JianJie")).trimmed());
}

void TJGongSiXinXiGuanLi::TongJiTimer() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  // The select list must name every key of details_ plus GS_JianJie, because the loop below calls
  // FieldByName for each of them; a field added to kDetails also needs its column added here.
  ds.CommandText = QStringLiteral(
      "select top 1 GS_GongSiID,GS_MingCheng,GS_JianCheng,GS_DianHua,GS_ChuanZhen,GS_QQ,GS_Email,GS_DiZhi,GS_ShuoMing,"
      "GS_LianXiRen,GS_JianJie from XTWH_GongSiJiBenXinXi_SJB where GS_GongSiID=:n");
  ds.Params.set(QStringLiteral("n"), selected(kNumber));
  try {
    ds.Open();
  } catch (const std::exception&) {
    context().goData();  // the pane keeps what it showed
    return;
  }
  QHash<QString, QString> values;
  // If the company is gone since the list was read, the dataset is empty, `values` stays empty,
  // and the pane is cleared.
  if (!ds.IsEmpty())
    for (const QString& c : details_.keys() + QStringList{QStringLiteral("GS_JianJie")})
      values.insert(c, ds.FieldByName(c).AsString());
  showDetails(values);
}

void TJGongSiXinXiGuanLi::ToolButton2Click() {
  // Mode "1" opens the dialog for an add with no number. The list is reloaded only after the
  // dialog returns, so a new company appears at once.
  if (openCompanyDialog) openCompanyDialog(context(), this, QStringLiteral("1"), QString());
  list()->GengXin();
}

void TJGongSiXinXiGuanLi::ToolButton3Click() {
  // Mode "2" opens the selected company by number; the reload afterwards shows any changed fields.
  if (openCompanyDialog) openCompanyDialog(context(), this, QStringLiteral("2"), selected(kNumber));
  list()->GengXin();
}

void TJGongSiXinXiGuanLi::ToolButton6Click() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  const QString number = selected(kNumber);
  // The head-company refusal comes before the question, so the user is never asked about a delete
  // that cannot happen.
  if (jx::kit::refused(this, jx::staff::companyDeleteRefusal(number))) return;
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除编号：《") + number + QStringLiteral("》公司信息") + "\r" +
                            QStringLiteral("注意：在删除之前请确定是否已删除当前公司其它信息。")))
    return;
  const QString failed = QStringLiteral("公司资料删除失败");
  bool hasStaff = false;
  // runOrReport returns false after showing `failed`, and the delete stops there; hasStaff is
  // meaningful only when the read succeeded.
  const bool read = jx::kit::runOrReport(context(), [&] {
    jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral("select top 1 YG_ID from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongSiID=:n");
    ds.Params.set(QStringLiteral("n"), number);
    ds.Open();
    hasStaff = !ds.IsEmpty();
  }, this, failed);
  if (!read) return;
  if (hasStaff) {
    jx::ui::warning(this, kHello, QStringLiteral("当前公司还有员工存在，请先删除员工信息,"));
    return;
  }
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  // The guarded delete and the log row are committed together; if the commit fails, the row stays
  // in the list.
  jx::staff::addCompanyDeleteStep(batch, selected(QStringLiteral("GS_ID")), number);
  const jx::kit::LogEntry log{QStringLiteral("公司基本信息"), QStringLiteral("删除公司信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除编号：") + number, true};
  if (!jx::kit::commitWithLog(context(), batch, log, this, failed, false)) return;
  // The row is removed locally only after a successful commit, so the list matches the table
  // without reloading.
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("公司资料删除成功,"));
}

// The registry creates the window with only the context, so it has no parent.
void registerCompanyListWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongSiXinXiGuanLi(ctx); });
}
