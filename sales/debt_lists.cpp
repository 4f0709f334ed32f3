// The debts window's lists, legend and form; see debt_lists.h.
#include "sales/debt_lists.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <map>
#include <memory>

#include "kit/data_call.h"
#include "kit/client_context.h"
#include "kit/lists/lookup_text.h"
#include "kit/lists/paged_list.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/posting_rows.h"
#include "sales/public/amounts.h"

namespace jx::sales {

namespace {

using jx::kit::Condition;
using jx::kit::ListColumn;
// Every member's debt total; a member whose debts add up beyond the range of amounts (or hold
// a number beyond it) has none, and the debts that make it up are named instead.
struct Sums {
  // After loadSums, a member listed in `beyond` has no entry here, and a member with no debt rows
  // has none either.
  std::map<QString, jx::Money> total;
  std::map<QString, QStringList> beyond;  // member → his debts' numbers
};

// The same window name is given to both the debtor list and the debt list.
const QString kWindow = QStringLiteral("会员欠款结算");
// A debtor is a member whose number appears as the debtor id of at least one debt row.
const QString kHasDebt = QStringLiteral("exists (select QK_ID from GSCW_GongSiQianKuan_SJB where QK_QianKuanRenID=KH_BianHao)");
const QString kDebtorStatus = QStringLiteral("系统提示：当前共有 {n} 位欠款会员信息。");
const QString kExportQuestion = QStringLiteral("数据导出成功，是否打开当前数据，");
// The order of a debt line's fields, as debtLine reads them and the slips print them: eight
// columns from number to time.
const QStringList kDebtSources{"QK_BianHao",  "QK_FaPiaoHaoMa", "QK_LeiBie",        "QK_QianKuanJinE",
                               "QK_ShiYou",   "QK_ShuoMing",    "QK_HaiKuanQiXian", "QK_ShiJian"};

// The amount with two decimals, right-aligned in a field ten characters wide, for example "150.00"
// padded with four leading spaces.
QString padded2(jx::Money m) { return QStringLiteral("%1").arg(jx::sales::text2(m), 10); }

// A stored text that is a plain number, only too large for an amount.
bool beyondRange(const QString& stored) {
  // Captures the integer digits after any sign and leading zeros; surrounding spaces and a
  // fraction are allowed.
  static const QRegularExpression number(QStringLiteral("^\\s*-?0*(\\d+)(\\.\\d*)?\\s*$"));
  const auto m = number.match(stored);
  // More than fourteen integer digits counts as beyond range: "000123.5" captures "123" (three
  // digits) and gives false, while a text with fifteen digits gives true. A text that is no number
  // gives false.
  return m.hasMatch() && m.captured(1).size() > 14;
}

// Every member's debt total, summed exactly (debts of every company count).
void loadSums(jx::kit::ClientContext& ctx, Sums& sums) {
  // Reset first, so a reload does not add to the totals of the previous load.
  sums = {};
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select QK_QianKuanRenID,QK_BianHao,QK_QianKuanJinE from GSCW_GongSiQianKuan_SJB order by QK_ID");
  ds.Open();
  std::map<QString, QStringList> debts;  // member → his debts' numbers, to name them
  // Every debt of every member is read, in QK_ID order; no company filter is applied here.
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString member = ds.FieldByName(QStringLiteral("QK_QianKuanRenID")).AsString().trimmed();
    const QString stored = ds.FieldByName(QStringLiteral("QK_QianKuanJinE")).AsString();
    // Each debt's number is recorded before its amount is checked, so an overflowing member can
    // later be shown with all of his debts.
    debts[member] << ds.FieldByName(QStringLiteral("QK_BianHao")).AsString().trimmed();
    const auto m = jx::sales::storedAmount(stored);
    // A stored text that is no number adds zero. `plus` yields nothing when the sum would leave
    // the range of amounts.
    const auto sum = sums.total[member].plus(m.value_or(jx::Money()));
    // Once a member is in `beyond`, later rows still update his total; it is erased after the loop
    // anyway.
    if (sum && !beyondRange(stored)) sums.total[member] = *sum;
    else sums.beyond[member];
  }
  // The empty list left by the insertion above is replaced by all of the member's debt numbers,
  // not just the one that overflowed.
  for (auto& [member, numbers] : sums.beyond) {
    numbers = debts[member];
    sums.total.erase(member);
  }
}

// "金额超出范围" with each such member and his debts, after the status line.
QString beyondNote(const Sums& sums) {
  // Builds "金额超出范围：M1（D1、D2），M2（D3）" for members M1 and M2 and their debt numbers; returns empty
  // when no member overflowed.
  QStringList parts;
  for (const auto& [member, numbers] : sums.beyond)
    parts << member + QStringLiteral("（") + numbers.join(QStringLiteral("、")) + QStringLiteral("）");
  return parts.isEmpty() ? QString() : jx::sales::kOutOfRange + QStringLiteral("：") + parts.join(QStringLiteral("，"));
}

}  // namespace

jx::kit::ListWindowSetup debtorListSetup(jx::kit::ClientContext& ctx,
                                         std::function<jx::kit::QueryOutcome(const QString& typed)> quickSearch) {
  auto sums = std::make_shared<Sums>();  // read by the start query, shown by the total column
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  l.paged = false;
  l.countTable = l.fromStr = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
  l.key = QStringLiteral("KH_ID");
  l.orderBy = QStringLiteral("KH_ID");
  l.selectStr = QStringLiteral("KH_ID,KH_BianHao,KH_MingCheng,KH_DianHua,KH_ShouJi,KH_DiZhi,KH_ZuiJinLianXiShiJian");
  ListColumn total{QStringLiteral("QK_HeJi"), QStringLiteral("欠款总额"), 88, jx::kit::ColumnFormat::Number};
  // Reads whatever `sums` held at the last start query, so the column's totals change only when
  // the list is started again.
  total.derive = [sums](const auto& field) {
    const QString member = field(QStringLiteral("KH_BianHao")).trimmed();
    // The marker text replaces the number for an overflowing member.
    if (sums->beyond.count(member)) return jx::sales::kOutOfRange;
    const auto it = sums->total.find(member);
    // A listed member with no recorded total shows zero, padded like the others.
    return padded2(it == sums->total.end() ? jx::Money() : it->second);
  };
  l.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("编号"), 98},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("名称"), 98},
               {QStringLiteral("KH_DianHua"), QStringLiteral("电话"), 98},
               {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 108},
               {QStringLiteral("KH_DiZhi"), QStringLiteral("地址"), 160, jx::kit::ColumnFormat::Text, false, true},
               total,
               {QStringLiteral("KH_ZuiJinLianXiShiJian"), QStringLiteral("最近联系时间"), 128}};
  // The head company sees every company's debtors.
  l.scope = [&ctx] { return Condition{}.andCompany(QStringLiteral("KH_GongSiID"), ctx.fields().GongSiID); };
  l.startStatus = kDebtorStatus;
  l.startQuery = [&ctx, sums] {
    loadSums(ctx, *sums);
    // The debtor condition takes no parameters; the status text counts the rows with
    // kDebtorStatus.
    jx::kit::ListQuery q{{kHasDebt, {}}, jx::kit::statusFrom(kDebtorStatus)};
    if (const QString note = beyondNote(*sums); !note.isEmpty())
      q.status = [status = q.status, note](int n, int m, int k) { return status(n, m, k) + note; };
    q.failText = jx::kit::kGeneralFailureText;  // the start's failures are not the window's to catch
    return q;
  };
  l.printTitle = QStringLiteral("欠款会员详细表");
  l.printQuestion = QStringLiteral("是否打印当前选择欠款会员信息单");
  l.printTemplate = QStringLiteral("欠款会员信息单");
  l.printAllRows = true;  // every debtor listed, ticked or not
  l.exportQuestion = kExportQuestion;
  // The quick search on the left, and the window's "高级查询" under it.
  s.query = jx::kit::QueryPanelSetup{};
  s.query->width = 200;
  // The third field is left empty; the typed text goes to the caller's quickSearch.
  s.query->quick = jx::kit::QuickSearch{QStringLiteral("快速查询"), QStringLiteral("请输入会员卡号、姓名、手机查询"), {},
                                        std::move(quickSearch)};
  return s;
}

jx::kit::Condition debtorSearch(const QString& typed) {
  // The three columns are concatenated in SQL and tested with LIKE against the trimmed text,
  // escaped by likeLiteral and bound as p.
  return {jx::kit::likeTest(QStringLiteral("KH_BianHao+KH_MingCheng+KH_ShouJi"), QStringLiteral("p")),
          {{QStringLiteral("p"), jx::kit::likeLiteral(typed.trimmed())}}};
}

bool anyMember(jx::kit::ClientContext& ctx, const jx::kit::PagedList& debtors, const jx::kit::Condition& c) {
  // The list's own scope comes first and `c` is added to it, so a match outside the operator's
  // company does not count.
  Condition own = debtors.setup().scope();
  own.andAlso(c.where, c.params);
  // Only the first matching id is read; any row means true.
  return jx::sales::readRow(ctx.connection(), QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where ") + own.where,
                            own.params)
      .has_value();
}

QString chosenDebtorRefusal(jx::kit::ClientContext& ctx, const QString& number) {
  const QVariantMap p{{QStringLiteral("b"), number}};
  // The member's existence is checked before his debts, so an unknown number gets the first
  // message, never the second.
  if (!jx::sales::readRow(ctx.connection(), QStringLiteral("select top 1 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b"), p))
    return QStringLiteral("没有查询到当前会员信息");
  // This check ignores the company scope: any debt with this debtor id is enough.
  if (!jx::sales::readRow(ctx.connection(), QStringLiteral("select top 1 QK_ID from GSCW_GongSiQianKuan_SJB where QK_QianKuanRenID=:b"), p))
    return QStringLiteral("当前会员没有欠款信息");
  return {};
}

jx::kit::PagedListSetup debtListSetup() {
  jx::kit::PagedListSetup l;
  l.windowName = kWindow;
  l.paged = false;
  l.countTable = l.fromStr = QStringLiteral("GSCW_GongSiQianKuan_SJB");
  l.key = QStringLiteral("QK_ID");
  l.orderBy = QStringLiteral("QK_ID desc");  // newest first
  // Zero: no delay before the debt list's first load.
  l.startDelayMs = 0;
  l.exportQuestion = kExportQuestion;
  // The key column is width 0, hidden and left out of exports, but it stays in the row so the key
  // can be read.
  ListColumn id{QStringLiteral("QK_ID"), QStringLiteral("ID"), 0};
  id.hidden = true;
  id.exported = false;
  // Short of room (a 1,366-pixel screen), 说明 and then a long reason give way, so the agreed
  // repayment and the time stay in view: the form beside shows both whole.
  l.columns = {{QStringLiteral("QK_BianHao"), QStringLiteral("单号"), 128},
               {QStringLiteral("QK_FaPiaoHaoMa"), QStringLiteral("发票号码"), 98},
               {QStringLiteral("QK_LeiBie"), QStringLiteral("类别"), 68},
               {QStringLiteral("QK_QianKuanJinE"), QStringLiteral("金额"), 68, jx::kit::ColumnFormat::Number},
               {QStringLiteral("QK_ShiYou"), QStringLiteral("事由"), 78},
               {QStringLiteral("QK_ShuoMing"), QStringLiteral("说明"), 128, jx::kit::ColumnFormat::Text, false, true},
               {QStringLiteral("QK_HaiKuanQiXian"), QStringLiteral("约定还款"), 88},
               {QStringLiteral("QK_ShiJian"), QStringLiteral("发生时间"), 128},
               id};
  return l;
}

QStringList debtLine(const jx::kit::PagedList& debts, int row) {
  QStringList line;
  // Cells are trimmed, and their order is kDebtSources', which is not the column order of the
  // list.
  for (const QString& s : kDebtSources) line << debts.cell(row, s).trimmed();
  return line;
}

std::optional<jx::Money> tickedTotal(const jx::kit::PagedList& debts) {
  jx::Money sum;
  // Unticked rows are ignored; with no ticks the result is zero.
  for (int i : debts.tickedRows()) {
    const QString amount = debts.cell(i, QStringLiteral("QK_QianKuanJinE"));
    // A non-numeric amount adds zero, as in loadSums.
    const auto added = sum.plus(jx::sales::amountOf(amount).value_or(jx::Money()));
    // Overflow of the sum or a too-large stored text ends the loop at once with nullopt.
    if (!added || beyondRange(amount)) return std::nullopt;
    sum = *added;
  }
  return sum;
}

QString shortest(jx::Money m) {
  QString t = jx::sales::text2(m);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

namespace {

// A debtor slip's head: debtor `row` of `debtors` (none: empty) as its lines 1 to 4.
jx::kit::DanJu debtorSlip(const QString& title, const jx::kit::PagedList& debtors, int row, const QString& debtor) {
  // A negative row leaves every head field empty rather than reading the list.
  auto cell = [&](const char* source) { return row < 0 ? QString() : debtors.cell(row, QString::fromLatin1(source)).trimmed(); };
  jx::kit::DanJu d;
  d.BiaoTi = title;
  d.BianHao = debtor;
  // Keys 1 to 4 of NeiRong carry name, phone, mobile and address; debtsSlip adds the total as key
  // 5.
  d.NeiRong = {{1, cell("KH_MingCheng")}, {2, cell("KH_DianHua")}, {3, cell("KH_ShouJi")}, {4, cell("KH_DiZhi")}};
  return d;
}

}  // namespace

jx::kit::DanJu debtsSlip(const jx::kit::PagedList& debtors, int row, const jx::kit::PagedList& debts, const QString& debtor) {
  jx::kit::DanJu d = debtorSlip(QStringLiteral("会员欠款详细表"), debtors, row, debtor);
  // The total is read from the derived QK_HeJi column, so it may be the out-of-range marker text.
  d.NeiRong[5] = row < 0 ? QString() : debtors.cell(row, QStringLiteral("QK_HeJi")).trimmed();
  for (int i = 0; i < debts.rowCount(); ++i) {
    QStringList line = debtLine(debts, i);
    // Each debt line has ten fields: the eight of debtLine, an empty received amount and the
    // remaining amount.
    line << QString() << debts.cell(i, QStringLiteral("QK_QianKuanJinE")).trimmed();  // nothing received: all remains
    d.XiangXi.push_back(line);
  }
  d.TiShi = QStringLiteral("是否打印当前会员欠款详细单");
  d.MoBan = QStringLiteral("会员欠款详细单");
  return d;
}

jx::kit::DanJu singleRepaymentSlip(const DebtForm& form, const QString& debtor) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("会员单项还款单");
  d.BianHao = debtor;
  d.ShuoMing = form.Memo2->toPlainText().trimmed();
  d.NeiRong = {{1, form.Edit1->text().trimmed()},
               {2, form.Edit2->text().trimmed()},
               {3, form.Edit3->text().trimmed()},
               {4, form.Memo1->toPlainText().trimmed() + QStringLiteral("元")}};
  d.TiShi = QStringLiteral("还款成功，是否打印当前还款单");
  d.MoBan = QStringLiteral("会员单项还款单");
  return d;
}

jx::kit::DanJu batchRepaymentSlip(const jx::kit::PagedList& debtors, int row, std::vector<QStringList> lines,
                                  const QString& debtor) {
  jx::kit::DanJu d = debtorSlip(QStringLiteral("会员批量还款单"), debtors, row, debtor);
  d.XiangXi = std::move(lines);
  d.TiShi = QStringLiteral("结算成功，是否打印当前会员欠款详细单");
  d.MoBan = QStringLiteral("会员欠款详细单");
  return d;
}

DueLegend::DueLegend(QWidget* parent) : QWidget(parent) {
  // Widgets
  auto colourBox = [this](const QColor& c) {
    auto* b = new jx::kit::ColourBox(c, this);
    // Every colour box and the day count emit `changed`, which DebtsPage connects to repainting
    // the debt rows.
    connect(b, &jx::kit::ColourBox::colourChanged, this, &DueLegend::changed);
    return b;
  };
  ColorBox1 = colourBox(QColor(Qt::green));
  ColorBox2 = colourBox(QColor(180, 180, 180));  // the active border's grey
  ColorBox5 = colourBox(QColor(Qt::yellow));
  SpinEdit1 = new QSpinBox(this);
  // Up to a year ahead; the default three days sets the window the spin box controls.
  SpinEdit1->setRange(0, 365);
  SpinEdit1->setValue(3);

  // Connections
  connect(SpinEdit1, &QSpinBox::valueChanged, this, &DueLegend::changed);

  // Layout
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->addWidget(new QLabel(QStringLiteral("欠款期内颜色"), this));
  row->addWidget(ColorBox1);
  row->addWidget(new QLabel(QStringLiteral("过期欠款颜色"), this));
  row->addWidget(ColorBox2);
  row->addWidget(new QLabel(QStringLiteral("最近收款颜色"), this));
  row->addWidget(SpinEdit1);
  row->addWidget(ColorBox5);
  row->addStretch(1);
}

QColor DueLegend::colourOf(const QString& due, const QDate& today) const {
  // Dates are compared as yyyy-MM-dd texts, which sort like the dates themselves.
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  QColor c;
  // An empty due text is less than any date text, so it first gets the recent colour and then the
  // overdue colour at the last test.
  if (due <= today.addDays(SpinEdit1->value()).toString(QStringLiteral("yyyy-MM-dd"))) c = ColorBox5->colour();
  // Every due date after today, even one inside the spin box's window, ends here with the
  // in-period colour.
  if (due > day) c = ColorBox1->colour();
  if (due < day) c = ColorBox2->colour();
  return c;
}

DebtForm::DebtForm(QWidget* parent) : QWidget(parent) {
  // Widgets
  Label12 = new QLabel(QStringLiteral("0.00元"), this);
  Label10 = new QLabel(QStringLiteral("0.00元"), this);
  // The repayment amount is the only box of the form that is editable.
  Edit5 = new QLineEdit(QStringLiteral("0"), this);
  auto line = [this] {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    return e;
  };
  Edit1 = line(); Edit2 = line(); Edit3 = line(); Edit4 = line(); Edit6 = line();
  // Edit1 and Edit6 are also disabled, not just read-only.
  Edit1->setEnabled(false);
  Edit6->setEnabled(false);
  // A document number whole: prefix and fourteen digits; an invoice number is often one too.
  for (QLineEdit* e : {Edit1, Edit2})
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("XF20261205110000")) + 16);
  Memo1 = new QPlainTextEdit(this);
  Memo2 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo2->setReadOnly(true);
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(32);  // a line each (they scroll): the page under the debtors stays low

  // Layout
  auto* all = new QGroupBox(QStringLiteral("合计欠款"), this);
  // A single row: total label, total, repayment label, repayment box.
  auto* allLayout = new QGridLayout(all);  // one line
  allLayout->addWidget(new QLabel(QStringLiteral("合计金额："), all), 0, 0);
  allLayout->addWidget(Label12, 0, 1);
  allLayout->addWidget(new QLabel(QStringLiteral("还款金额"), all), 0, 2);
  allLayout->addWidget(Edit5, 0, 3);
  auto* one = new QGroupBox(QStringLiteral("单项欠款"), this);
  auto* oneLayout = new QGridLayout(one);
  // Two label/box pairs a line: the form stays low beside the debts.
  int at = 0;
  for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"单号", Edit1}, {"发票编号", Edit2}, {"类别", Edit3}, {"约定还款", Edit4}, {"事由", Memo1}, {"说明", Memo2},
           {"结算金额", Edit6}, {"欠款金额：", Label10}}) {
    // Item `at` goes to row at/2, columns 0–1 for even and 2–3 for odd: the eight pairs fill four
    // rows.
    oneLayout->addWidget(new QLabel(QString::fromUtf8(caption), one), at / 2, at % 2 * 2);
    oneLayout->addWidget(w, at / 2, at % 2 * 2 + 1);
    ++at;
  }
  // One above the other beside the debts: the debts keep the width to show their amounts.
  auto* groups = new QVBoxLayout(this);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->addWidget(all);
  groups->addWidget(one);
  groups->addStretch(1);
}

// The width is the minimum size hint's and the height the usual hint's; the page gives this form
// stretch 0.
QSize DebtForm::sizeHint() const {
  // As narrow as its inputs allow: the debts beside it take the rest.
  return {minimumSizeHint().width(), QWidget::sizeHint().height()};
}

void DebtForm::show(const jx::kit::PagedList& debts, int row, std::optional<jx::Money> ticked) {
  // With no row, only the single-debt fields are cleared; Label12 and Edit5 keep the previous
  // total.
  if (row < 0) {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6}) e->clear();
    Memo1->clear();
    Memo2->clear();
    Label10->setText(QStringLiteral("0.00元"));
    return;
  }
  // Without a total, the label shows the marker and the repayment box is emptied rather than reset
  // to "0".
  Label12->setText(ticked ? shortest(*ticked) + QStringLiteral("元") : jx::sales::kOutOfRange);
  Edit5->setText(ticked ? shortest(*ticked) : QString());
  auto c = [&](const char* source) { return debts.cell(row, QString::fromLatin1(source)).trimmed(); };
  Edit1->setText(c("QK_BianHao"));
  Edit2->setText(c("QK_FaPiaoHaoMa"));
  Edit3->setText(c("QK_LeiBie"));
  // The amount appears twice: in the disabled Edit6 and, with "元", in Label10.
  Edit6->setText(c("QK_QianKuanJinE"));
  Label10->setText(c("QK_QianKuanJinE") + QStringLiteral("元"));
  Memo1->setPlainText(c("QK_ShiYou"));
  Memo2->setPlainText(c("QK_ShuoMing"));
  Edit4->setText(c("QK_HaiKuanQiXian"));
}

// Both are reset to their values from the constructor.
void DebtForm::clearTotal() {
  Label12->setText(QStringLiteral("0.00元"));
  Edit5->setText(QStringLiteral("0"));
}

DebtsPage::DebtsPage(jx::kit::ClientContext& ctx, std::vector<jx::kit::ListAction> commands, QWidget* parent)
    : QTabWidget(parent) {
  // Widgets
  auto* page = new QWidget(this);
  legend = new DueLegend(page);
  auto setup = debtListSetup();
  // The legend is created before this lambda is stored, so every row painted can use it; today
  // comes from the context, not the system clock.
  setup.rowColour = [this, &ctx](const jx::kit::PagedList& list, int row) {
    return legend->colourOf(list.cell(row, QStringLiteral("QK_HaiKuanQiXian")).trimmed(), ctx.ui().now().date());
  };
  // The debt list is built from the setup that includes the colour rule, and its widget parent is
  // the page.
  debts = new jx::kit::PagedList(setup, ctx.connection(), parent, ctx, page);
  actions = new jx::kit::ActionBar(*debts, std::move(commands), page);
  form = new DebtForm(page);

  // Connections
  connect(legend, &DueLegend::changed, debts, &jx::kit::PagedList::recolour);

  // Layout
  // The legend beside the commands and the form beside the debts, not under them: under the
  // debtors the page keeps eight rows.
  auto* bar = new QHBoxLayout;
  // The command bar sits left and the legend right, with a stretch between them.
  bar->addWidget(actions);
  bar->addStretch(1);
  bar->addWidget(legend);
  auto* column = new QVBoxLayout;
  column->addLayout(bar);
  column->addWidget(debts, 1);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(4, 4, 4, 4);
  row->addLayout(column, 1);
  // The debt column has stretch 1 and the form stretch 0, so extra width goes to the debts.
  row->addWidget(form, 0);
  addTab(page, QStringLiteral("欠款详细"));
}

}  // namespace jx::sales
