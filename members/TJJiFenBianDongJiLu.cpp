// The points records list: its description, its search panel and its delete.
#include "members/TJJiFenBianDongJiLu.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/lookup_text.h"
#include "kit/lists/query_panel.h"
#include "kit/texts.h"

namespace {

// The window name, used both as the list's name and as the window in the delete's log entry.
const QString kWindow = QStringLiteral("积分变动记录");
using jx::kit::kHello;
// This one text is the failure message for the quick, date and member searches and for the member
// panel's lookup and chooser.
const QString kQueryFailed = QStringLiteral("查询失败，请确定数据连接或更新数据连接");

jx::kit::ListWindowSetup description() {
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  // The table whose records are counted and listed; JF_ID is the key that the delete also uses.
  l.countTable = QStringLiteral("KHZL_KeHuJiFenJiLu_SJB");
  l.key = QStringLiteral("JF_ID");
  l.columns = {{QStringLiteral("JF_DanHao"), QStringLiteral("编号"), 128},
               {QStringLiteral("JF_LeiXing"), QStringLiteral("类型"), 88},
               {QStringLiteral("JF_KeHuID"), QStringLiteral("会员卡号"), 98},
               {QStringLiteral("JF_LeiBie"), QStringLiteral("类别"), 78},
               {QStringLiteral("JF_JiFen"), QStringLiteral("积分"), 68, jx::kit::ColumnFormat::Number},
               {QStringLiteral("JF_ShuoMing"), QStringLiteral("说明"), 158, jx::kit::ColumnFormat::Text, false, true},
               {QStringLiteral("JF_ShiJian"), QStringLiteral("发生时间"), 128}};
  // The history of every company: the records carry no company of their own.
  l.startQuery = [] {
    // The first query has no condition, so it reads the whole table, across every company.
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(QStringLiteral("系统提示：共有 {n} 条积分信息，合计：{m} 页，每页 {k} 条。 "))};
    q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    return q;
  };
  l.printTitle = QStringLiteral("积分记录详细表");
  l.printQuestion = QStringLiteral("是否打印当前选择积分变动记录");
  l.printTemplate = QStringLiteral("积分变动记录");
  l.printNumberPrefix = QStringLiteral("单号");
  return s;
}

// The search by date's rules: at most 30 days, the start not after the end.
jx::kit::QueryPanelSetup dateRule() {
  jx::kit::QueryPanelSetup s;
  // The range filters on JF_RiQi, a column that is not among the shown ones (the list shows
  // JF_ShiJian).
  s.dateColumn = QStringLiteral("JF_RiQi");
  s.maxRangeDays = 30;
  s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 会员积分信息，合计：{m} 页，每页 {k} 条。 ");
  return s;
}

}  // namespace

TJJiFenBianDongJiLu::TJJiFenBianDongJiLu(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(), parent) {
  auto& l = *list();
  // The column is found by name, so the alignment still holds if the column order changes.
  l.model()->setAlignment(l.model()->columnOf(QStringLiteral("JF_ShiJian")), Qt::AlignRight);

  // Widgets
  jx::members::ChaXunHuiYuanSetup ms;
  ms.columns = jx::members::ChaXunHuiYuanSetup::Columns::B;
  ms.balanceAsStored = true;
  ms.narrow = true;
  ms.notFoundText = QStringLiteral("没有查询到当前会员信息");
  ms.lookupFailure = ms.chooserFailure = kQueryFailed;
  // Each found member immediately reruns the list for that member, so a lookup both fills the
  // panel and filters the records.
  ms.found = [this](const jx::members::MemberRow&) { FenYeTongJi_HuiYuan(); };
  HuiYuan = new jx::members::ChaXunHuiYuan(std::move(ms), ctx, this);
  HuiYuan->setTitle(QStringLiteral("客户查询"));
  Edit2 = new QLineEdit(this);
  Edit2->setPlaceholderText(QStringLiteral("请输入编号或类型查询"));
  SpeedButton2 = new QPushButton(QStringLiteral("查询"), this);
  // Both dates start at today, taken from the context's clock, so the first date search covers a
  // single day.
  const QDate today = ctx.ui().now().date();
  CalendarPicker2 = new QDateEdit(today, this);
  CalendarPicker3 = new QDateEdit(today, this);
  for (QDateEdit* d : {CalendarPicker2, CalendarPicker3}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  SpeedButton15 = new QPushButton(QStringLiteral("查询"), this);
  setActions({jx::kit::refreshAction(l, QStringLiteral("更新")),
              {QStringLiteral("删除"), QStringLiteral("删除记录"), QStringLiteral("删除"), true, [this] { ToolButton3Click(); }},
              jx::kit::exportAction(l, this, QStringLiteral("导出记录")),
              jx::kit::printAction(l, this, QStringLiteral("打印记录")),
              jx::kit::exitAction(this, QStringLiteral("退出"))});

  // Connections
  connect(SpeedButton2, &QPushButton::clicked, this, &TJJiFenBianDongJiLu::SpeedButton2Click);
  // Enter in the text box runs the same search as the button.
  connect(Edit2, &QLineEdit::returnPressed, this, &TJJiFenBianDongJiLu::SpeedButton2Click);
  connect(SpeedButton15, &QPushButton::clicked, this, &TJJiFenBianDongJiLu::SpeedButton15Click);

  // Layout
  auto* quick = new QGroupBox(QStringLiteral("快速查询 "), this);
  auto* q = new QHBoxLayout(quick);
  q->addWidget(Edit2, 1);
  q->addWidget(SpeedButton2);
  auto* dates = new QGroupBox(QStringLiteral("日期查询"), this);
  auto* d = new QGridLayout(dates);  // the start above the end, in the panel's width
  d->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 0);
  d->addWidget(CalendarPicker2, 0, 1);
  d->addWidget(new QLabel(QStringLiteral("至"), this), 1, 0, Qt::AlignRight);
  d->addWidget(CalendarPicker3, 1, 1);
  d->addWidget(SpeedButton15, 1, 2);
  d->setColumnStretch(1, 1);
  // One page, "积分查询", holds the three searches.
  PageControl1 = new QTabWidget(this);
  auto* page = new QWidget(PageControl1);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(HuiYuan);
  pageLayout->addWidget(quick);
  pageLayout->addWidget(dates);
  pageLayout->addStretch();
  PageControl1->addTab(page, QStringLiteral("积分查询"));
  setSidePanel(PageControl1, 268);
}

void TJJiFenBianDongJiLu::SpeedButton2Click() {
  context().goData();
  // An empty text is no refusal: it finds every record.
  jx::kit::ListQuery q{
      jx::kit::containsText({QStringLiteral("JF_DanHao"), QStringLiteral("JF_LeiXing"), QStringLiteral("JF_KeHuID")}, Edit2->text()),
      jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条积分信息，合计：{m} 页，每页 {k} 条。 "))};
  // The quick and member searches set keepPage themselves, whereas the date search takes whatever
  // rangeQuery builds.
  q.keepPage = true;
  q.failText = kQueryFailed;
  list()->run(q);
}

void TJJiFenBianDongJiLu::SpeedButton15Click() {
  context().goData();
  list()->JinYongAnNiu();
  const auto q = jx::kit::rangeQuery(dateRule(), CalendarPicker2->date(), CalendarPicker3->date());
  // On a refused range no query runs: the warning uses rangeQuery's own title and text, and focus
  // goes back to the start date for correction.
  if (q.refused()) {
    jx::ui::warning(this, q.errorTitle, q.error);
    CalendarPicker2->setFocus();
    return;
  }
  // The query is copied out of rangeQuery's result so its failure text can be replaced with this
  // window's message.
  jx::kit::ListQuery query = q.query;
  query.failText = kQueryFailed;
  list()->run(query);
}

void TJJiFenBianDongJiLu::FenYeTongJi_HuiYuan() {
  context().goData();
  // The member number is bound as the parameter :m rather than pasted into the condition, and the
  // status line names the member from the panel's Edit9, trimmed.
  jx::kit::ListQuery q{{QStringLiteral("JF_KeHuID=:m"), {{QStringLiteral("m"), HuiYuan->memberNumber()}}},
                         jx::kit::statusFrom(QStringLiteral("系统提示：当前会员《{name}》共查询到 {n} 条积分信息，合计：{m} 页，每页 {k} 条。 "),
                                               {{QStringLiteral("name"), HuiYuan->Edit9->text().trimmed()}})};
  q.keepPage = true;
  q.failText = kQueryFailed;
  list()->run(q);
}

void TJJiFenBianDongJiLu::ToolButton3Click() {
  // Declining the question returns before any batch is built, so nothing is deleted or logged.
  if (!jx::ui::question(this, kHello, QStringLiteral("是否删除当前选择的积分记录"))) return;
  jx::remote::TBatch batch(context().connection(), list()->setup().provider);
  // The ticked rows are collected once and reused after the commit, so removeRows gets the same
  // indexes the deletes were built from.
  const std::vector<int> gone = list()->tickedRows();
  for (int i : gone) {
    jx::remote::TParams p;
    // The key is trimmed before it is bound, so padding in the cell does not change which record
    // the delete matches.
    p.set(QStringLiteral("id"), list()->cell(i, QStringLiteral("JF_ID")).trimmed());
    batch.execute(QStringLiteral("Delete from KHZL_KeHuJiFenJiLu_SJB where JF_ID=:id"), p);
  }
  const jx::kit::LogEntry log{kWindow, QStringLiteral("批量删除积分变动记录"), QStringLiteral("删除成功"),
                              QStringLiteral("批量删除积分变动记录")};
  // The deletes and the log entry are committed together, and only on success are the rows removed
  // from the list; a failed commit leaves the list as it was, and the success box is not shown.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("积分变动记录删除失败"), false)) return;
  list()->removeRows(gone);
  jx::ui::information(this, kHello, QStringLiteral("积分变动记录删除完成"));
}
