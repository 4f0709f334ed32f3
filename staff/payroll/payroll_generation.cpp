// See payroll_generation.h. Instead of statements per employee (about ten round trips per staff
// member), six grouped queries read what the generation needs; the write is one batch.
#include "staff/payroll/payroll_generation.h"

#include <QDateTime>
#include <QMetaObject>
#include <QRegularExpression>

#include <chrono>
#include <stdexcept>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"

namespace jx::staff::payroll {

namespace {

// One payslip row per staff member per month, with LS_FFQK giving its payment state.
const QString kSlips = QStringLiteral("GSCW_YuanGongGongZiFaFangLinShi_SJB");
// The month's generation record, one row per LS_YueFen month.
const QString kRuns = QStringLiteral("GSCW_YuanGongGongZiShengChengQingKuang_SJB");


// Each query closes the dataset first, so one dataset serves every query in turn; the parameters
// are replaced whole rather than merged.
void open(jx::remote::TClientDataSet& ds, const QString& sql, const jx::remote::TParams& p = {}) {
  ds.Close();
  ds.CommandText = sql;
  ds.Params = p;
  ds.Open();
}

// Why a stored amount cannot be read, in the operator's words.
QString whyUnreadable(const QString& value) {
  // Group 1 holds the whole digits after leading zeros and group 2 the decimals.
  // "0001234567890123456" has 16 whole digits and is out of range, "1.23456" has five decimals,
  // and "12a" matches nothing, so it is no number. The range test comes first.
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?0*(\\d*)(?:\\.(\\d*))?\\s*$"));
  const auto m = number.match(value);
  if (m.hasMatch() && m.captured(1).size() > 14) return QStringLiteral("金额超出范围");
  if (m.hasMatch() && m.captured(2).size() > 4) return QStringLiteral("超过四位小数");
  return QStringLiteral("不是数字");
}

// One source summed by staff member (and kind): the server's grouped sum, or, when the server
// cannot add a value up (one that is no number), the rows themselves added up here, so the
// value that stops the payroll is found with its staff member. `sumSql` and `rowSql` select
// the staff id (and a kind), then the sum or the value; `into` takes each kind's sums; `what`
// names the rows (empty: the kind + "金额").
void sumBy(jx::remote::TClientDataSet& ds, const QString& sumSql, const QString& rowSql, const jx::remote::TParams& p,
           const std::function<std::map<QString, Money>*(const QString& kind)>& into, const QString& what, bool round,
           Sources& s) {
  // With three or more columns the second one is the kind; a two-column (staff, value) query
  // yields an empty kind for `into`.
  const auto keyOf = [&] { return ds.FieldCount() > 2 ? ds.Fields(1).AsString() : QString(); };
  const auto named = [&](const QString& kind) { return what.isEmpty() ? kind.trimmed() + QStringLiteral("金额") : what; };
  try {
    open(ds, sumSql, p);
    for (ds.First(); !ds.Eof(); ds.Next()) {
      auto* sums = into(keyOf());
      // A null map from `into` drops the row, so only the kinds the caller wants are kept.
      if (!sums) continue;
      const QString staff = ds.Fields(0).AsString(), text = ds.Fields(ds.FieldCount() - 1).AsString();
      if (const auto m = Money::parse(text.toStdString())) (*sums)[staff] = round ? roundCents(*m) : *m;
      else s.unreadableSums.emplace(staff, Unreadable{named(keyOf()), text});  // beyond the range of amounts
    }
    return;
  } catch (const jx::remote::RemoteError& e) {
    // Only InvalidArgument leads to reading row by row; any other remote error goes up to
    // PayrollJob::run and ends the generation.
    if (e.kind() != jx::remote::RemoteError::Kind::InvalidArgument) throw;
  }
  // Row sums are keyed by (staff, kind) and handed to `into` only after every row is read.
  std::map<std::pair<QString, QString>, Money> added;
  open(ds, rowSql, p);
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString staff = ds.Fields(0).AsString(), kind = keyOf(), text = ds.Fields(ds.FieldCount() - 1).AsString();
    Money& sum = added[{staff, kind}];
    // A blank value counts as zero. For rows "10", " " and "abc" of one staff member, the sum
    // stays 10 and "abc" is recorded as unreadable for that member.
    const auto m = text.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(text.toStdString());
    const auto next = m ? sum.plus(*m) : std::nullopt;
    if (next) sum = *next;
    else s.unreadableSums.emplace(staff, Unreadable{named(kind), text});
  }
  // The rounding is applied once per staff member and kind, to the finished sum rather than to
  // each row.
  for (const auto& [key, sum] : added)
    if (auto* sums = into(key.second)) (*sums)[key.first] = round ? roundCents(sum) : sum;
}

}  // namespace

Sources readSources(jx::remote::TSQLConnection& connection, const Period& period) {
  Sources s;
  jx::remote::TClientDataSet ds(connection, QStringLiteral("SQL"));
  // Ordered by YG_ID: the slips, their progress lines and the lowest-row lock all follow this
  // order.
  open(ds, QStringLiteral("select YG_ID,YG_YuanGongID,YG_XingMing,YG_GongZiMoKuai from YGJBZL_YuanGongJibenXinXi_SJB "
                          "order by YG_ID"));
  s.staff.reserve(ds.RecordCount());
  for (ds.First(); !ds.Eof(); ds.Next())
    s.staff.push_back({ds.Fields(0).AsString(), ds.Fields(1).AsString(), ds.Fields(2).AsString(), ds.Fields(3).AsString()});

  open(ds, QStringLiteral("select MB_BianHao,MB_JSFS1 from GSCW_YuanGongGongZiMoBan_SJB order by MB_ID"));
  // The commission fraction stays text and is only parsed when a staff member with sales needs it.
  for (ds.First(); !ds.Eof(); ds.Next()) s.fractions.emplace(ds.Fields(0).AsString(), ds.Fields(1).AsString());

  // Item by item, added up here: an amount that cannot be read is found with its template.
  open(ds, QStringLiteral("select PZ_BianHao,PZ_LeiXing,PZ_JinE from GSCW_GongZiMoBanPeiZhi_SJB"));
  // Items are summed per template and kind here, so a bad amount is always charged to its
  // template, never to a server sum.
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString number = ds.Fields(0).AsString(), kind = ds.Fields(1).AsString(), value = ds.Fields(2).AsString();
    Money& sum = s.items[number][kind];
    const auto m = value.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(value.toStdString());
    const auto added = m ? sum.plus(*m) : std::nullopt;
    if (added) sum = *added;
    else s.unreadableItems.emplace(number, Unreadable{kind.trimmed(), value});
  }
  // Each template's kind totals are rounded to the cent once all items are added.
  for (auto& [number, kinds] : s.items)
    for (auto& [kind, sum] : kinds) sum = roundCents(sum);

  // Debts keyed by a staff member's id, of every date.
  const QString ofStaff = QStringLiteral(" from GSCW_GongSiQianKuan_SJB where QK_BianHao in "
                                         "(select YG_YuanGongID from YGJBZL_YuanGongJibenXinXi_SJB)");
  // Only debts whose QK_BianHao is a current staff id are summed, over every date, and rounded.
  sumBy(ds, QStringLiteral("select QK_BianHao,sum(QK_QianKuanJinE) as QK_QianKuanJinE") + ofStaff + QStringLiteral(" group by QK_BianHao"),
        QStringLiteral("select QK_BianHao,QK_QianKuanJinE") + ofStaff, {}, [&](const QString&) { return &s.debts; },
        QStringLiteral("欠款金额"), true, s);

  jx::remote::TParams p;
  // Both ends of the period are inclusive, and only rows of the reward or fine kind are read.
  p.set("a", period.first).set("b", period.last).set("r", kReward).set("f", kFine);
  const QString inMonth = QStringLiteral(" from YGJBZL_YuanGongJiangFaXiangXi_SJB "
                                         "where JF_RiQi>=:a and JF_RiQi<=:b and (JF_LeiBie=:r or JF_LeiBie=:f)");
  sumBy(ds, QStringLiteral("select JF_YuanGongID,JF_LeiBie,sum(JF_JinE) as JF_JinE") + inMonth +
                QStringLiteral(" group by JF_YuanGongID,JF_LeiBie"),
        QStringLiteral("select JF_YuanGongID,JF_LeiBie,JF_JinE") + inMonth, p,
        [&](const QString& kind) { return kind == kReward ? &s.rewards : &s.fines; }, QString(), true, s);

  jx::remote::TParams q;
  q.set("a", period.first).set("b", period.last).set("k", kSale);
  const QString sold = QStringLiteral(" from YGJBZL_YuanGongYeWuDuiZhangXiangXi_SJB "
                                      "where DZ_LeiBie=:k and DZ_RiQi>=:a and DZ_RiQi<=:b");
  // Not rounded yet: the commission rounds once, after the fraction.
  sumBy(ds, QStringLiteral("select DZ_YuanGongID,sum(DZ_ZongE) as DZ_ZongE") + sold + QStringLiteral(" group by DZ_YuanGongID"),
        QStringLiteral("select DZ_YuanGongID,DZ_ZongE") + sold, q, [&](const QString&) { return &s.sales; },
        QStringLiteral("销售金额"), false, s);
  return s;
}

// `cancel` is tested before each staff member; on cancel the slips made so far are returned, and
// PayrollJob::run discards them.
std::vector<Slip> computeSlips(const Sources& s, const std::function<void(const QString&)>& line,
                               const std::function<QString()>& now, const std::atomic<bool>* cancel) {
  static const QString texts[7] = {
      QStringLiteral("，工资项目成功。合计金额："), QStringLiteral("，补贴项目成功。合计金额："),
      QStringLiteral("，扣款项目成功。合计金额："), QStringLiteral("，借款金额成功。合计金额："),
      QStringLiteral("，奖励金额成功。合计金额："), QStringLiteral("，罚款金额成功。合计金额："),
      QStringLiteral("，销售金额(百分比)成功。合计金额：")};
  // A staff member or kind with no entry counts as zero.
  const auto find = [](const std::map<QString, Money>& m, const QString& k) {
    auto it = m.find(k);
    return it == m.end() ? Money() : it->second;
  };
  std::vector<Slip> out;
  out.reserve(s.staff.size());
  for (const StaffMember& e : s.staff) {
    if (cancel && cancel->load()) break;
    Slip slip{e.id.trimmed(), e.name.trimmed(), {}};
    Amounts& a = slip.a;
    // The first staff member, in YG_ID order, whose template holds an unreadable item stops the
    // whole generation; nothing is written for anyone.
    if (auto bad = s.unreadableItems.find(e.templateNo); bad != s.unreadableItems.end())
      throw UnreadableValue(e, e.templateNo, bad->second);
    // No template is named here, as these sums belong to the staff member and not to a template.
    if (auto bad = s.unreadableSums.find(e.id); bad != s.unreadableSums.end()) throw UnreadableValue(e, {}, bad->second);
    // A staff member whose template has no items keeps zero salary, allowance and deduction.
    if (auto it = s.items.find(e.templateNo); it != s.items.end()) {
      a.GZZE = find(it->second, kItemSalary);
      a.BTZE = find(it->second, kItemAllowance);
      a.KCXE = find(it->second, kItemDeduction);
    }
    a.JKZE = find(s.debts, e.id);
    a.JLZE = find(s.rewards, e.id);
    a.FKZE = find(s.fines, e.id);
    if (auto sale = s.sales.find(e.id); sale != s.sales.end()) {
      auto t = s.fractions.find(e.templateNo);
      // Without a template row the fraction is "0".
      const QString fraction = t == s.fractions.end() ? QStringLiteral("0") : t->second;
      const auto c = commission(sale->second, fraction);
      // A failed commission is blamed on the fraction when the fraction itself does not parse, and
      // otherwise on the product, e.g. "1000.00×abc" against "1000.00×0.05" that overflows.
      if (!c && !Money::parse(fraction.toStdString())) throw UnreadableValue(e, e.templateNo, {QStringLiteral("提成比例"), fraction});
      if (!c)
        throw UnreadableValue(e, e.templateNo, {QStringLiteral("销售提成"), QString::fromStdString(sale->second.format2()) + QStringLiteral("×") + fraction},
                              QStringLiteral("金额超出范围"));
      a.YWTC1 = *c;
    }
    if (line) {
      // The seven amounts must stay in the same order as `texts`, as line i joins texts[i] with
      // shown[i].
      const Money shown[7] = {a.GZZE, a.BTZE, a.KCXE, a.JKZE, a.JLZE, a.FKZE, a.YWTC1};
      const QString head = QStringLiteral("生成员工编号：") + e.id + QStringLiteral("，姓名：") + e.name;
      const QString at = QStringLiteral("元，生成时间：") + now();
      for (int i = 0; i < 7; ++i) line(head + texts[i] + storedAmount(shown[i]) + at);
    }
    out.push_back(std::move(slip));
  }
  return out;
}

// what() carries an English message for the log; text() carries the operator's message, which
// leaves out the template when templateNo is blank and uses whyUnreadable unless `why` is given.
UnreadableValue::UnreadableValue(const StaffMember& who, const QString& templateNo, const Unreadable& value,
                                 const QString& why)
    : std::runtime_error("payroll: staff " + who.id.toStdString() + " template \"" + who.templateNo.toStdString() +
                         "\": " + value.kind.toStdString() + " \"" + value.value.toStdString() +
                         "\" is not an amount the payroll can read"),
      text_(QStringLiteral("员工：") + who.id.trimmed() + QStringLiteral("（") + who.name.trimmed() + QStringLiteral("）") +
            (templateNo.trimmed().isEmpty() ? QString() : QStringLiteral("，工资模板：") + templateNo.trimmed()) +
            QStringLiteral("，") + value.kind + QStringLiteral("：") + value.value.trimmed() + QStringLiteral("，") +
            (why.isEmpty() ? whyUnreadable(value.value) : why)) {}

Money totalDue(const std::vector<Slip>& slips) {
  Money t;
  for (const Slip& s : slips) t = t + s.a.YFGZ();
  return t;
}

void addReplacement(jx::remote::TBatch& batch, const Stamp& stamp, const std::vector<Slip>& slips,
                    const QString& lockRowId) {
  using jx::remote::TParams;
  // A no-op write to one staff row every run touches; when two generations run this batch at once,
  // the second waits on that row until the first ends.
  if (!lockRowId.isEmpty())
    batch.execute(QStringLiteral("update YGJBZL_YuanGongJibenXinXi_SJB set YG_YuanGongID=YG_YuanGongID where YG_ID=:id"),
                  TParams().set("id", lockRowId));
  // Only unpaid slips of the month go: those with LS_FFQK empty or different from the paid mark.
  batch.execute(QStringLiteral("delete from ") + kSlips +
                    QStringLiteral(" where LS_YueFen=:m and (LS_FFQK is null or LS_FFQK<>:paid)"),
                TParams().set("m", stamp.month).set("paid", kSlipPaid));
  // Whatever is left of the month is paid: the whole replacement is refused.
  batch.execute(QStringLiteral("update ") + kSlips + QStringLiteral(" set LS_FFQK=LS_FFQK where LS_YueFen=:m"),
                TParams().set("m", stamp.month), 0);
  // The month's old generation record is removed before the new one is inserted below.
  batch.execute(QStringLiteral("delete from ") + kRuns + QStringLiteral(" where SC_YueFen=:m"),
                TParams().set("m", stamp.month));
  // Many payslips per statement: a month of a large staff is a few dozen steps, not one each.
  constexpr int kPerStatement = 25;
  const QString head = QStringLiteral(
      "insert into GSCW_YuanGongGongZiFaFangLinShi_SJB(LS_FFQK,LS_YuanGongID,LS_XingMing,LS_GZZE,LS_JTZE,LS_BTZE,"
      "LS_KCXE,LS_KGZE,LS_JKZE,LS_JLZE,LS_FKZE,LS_YWTC1,LS_YWTC2,LS_YWTC3,LS_YWTC4,LS_YWTC5,LS_YFGZ,LS_RiQi,LS_YueFen) "
      "values");
  const QString zero = storedAmount(Money());
  // With 60 slips the statements hold slips 0–24, 25–49 and 50–59.
  for (size_t from = 0; from < slips.size(); from += kPerStatement) {
    const size_t to = std::min(slips.size(), from + kPerStatement);
    TParams p;
    p.set("q", kSlipWaiting).set("z", zero).set("d", stamp.today).set("m", stamp.month);
    QString sql = head;
    for (size_t i = from; i < to; ++i) {
      const Slip& s = slips[i];
      // Parameter suffixes restart at 0 in each statement, as each one has its own TParams.
      const QString n = QString::number(i - from);
      if (i > from) sql += QLatin1Char(',');
      // LS_YWTC2..LS_YWTC5 share the zero parameter :z; only the first commission is computed.
      sql += QStringLiteral("(:q,:id%1,:nm%1,:gz%1,:jt%1,:bt%1,:kc%1,:kg%1,:jk%1,:jl%1,:fk%1,:tc%1,:z,:z,:z,:z,:yf%1,:d,:m)").arg(n);
      p.set("id" + n, s.id).set("nm" + n, s.name).set("gz" + n, storedAmount(s.a.GZZE));
      p.set("jt" + n, storedAmount(s.a.JTZE)).set("kg" + n, storedAmount(s.a.KGZE));
      p.set("bt" + n, storedAmount(s.a.BTZE)).set("kc" + n, storedAmount(s.a.KCXE)).set("jk" + n, storedAmount(s.a.JKZE));
      p.set("jl" + n, storedAmount(s.a.JLZE)).set("fk" + n, storedAmount(s.a.FKZE)).set("tc" + n, storedAmount(s.a.YWTC1));
      p.set("yf" + n, storedAmount(s.a.YFGZ()));
    }
    // Each insert must write exactly as many rows as it holds slips.
    batch.execute(sql, p, static_cast<int>(to - from));
  }
  TParams r;
  r.set("m", stamp.month).set("q", kRunGenerated).set("t", storedAmount(totalDue(slips)));
  r.set("s", stamp.now).set("o", stamp.operatorId).set("d", stamp.today);
  batch.execute(QStringLiteral("insert into ") + kRuns +
                    QStringLiteral("(SC_YueFen,SC_QingKuang,SC_ZongE,SC_ShiJian,SC_CaoZuoYuanID,SC_RiQi) "
                                   "values(:m,:q,:t,:s,:o,:d)"),
                r, 1);
  // After the insert, exactly one record may exist for the month; a second one from another
  // generation breaks the count.
  batch.execute(QStringLiteral("update ") + kRuns + QStringLiteral(" set SC_YueFen=SC_YueFen where SC_YueFen=:m"),
                TParams().set("m", stamp.month), 1);
}

// ---- PayrollJob

struct PayrollJob::State {
  // The job's own connection, so the worker thread never shares the window's connection.
  jx::remote::TSQLConnection connection;
  std::unique_ptr<jx::remote::TBatch> batch;
  int year = 0, month = 0;
  Stamp stamp;
  QObject* receiver = nullptr;  // outlives the job (its owner ends the job first)
  Callbacks callbacks;
  // The shortest wait, in milliseconds, between two hand-overs of progress lines.
  int flushMs = 200;
  std::mutex mutex;
  // Guarded by `mutex`; lastFlush is only touched from start() and then from the worker thread.
  QStringList pending;  // lines not yet handed over
  std::chrono::steady_clock::time_point lastFlush;
};

PayrollJob::PayrollJob(const jx::remote::TSQLConnection& ui, int year, int month, Stamp stamp, QObject* receiver,
                       Callbacks callbacks, int flushMs)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.connection.HostName = ui.HostName;
  s.connection.Port = ui.Port;
  s.connection.DSAuthenticationUser = ui.DSAuthenticationUser;
  s.connection.DSAuthenticationPassword = ui.DSAuthenticationPassword;
  s.connection.UseTls = ui.UseTls;
  s.connection.TlsCaFile = ui.TlsCaFile;
  // The timeout is raised to 120 seconds but never lowered.
  s.connection.TimeoutSeconds = std::max(ui.TimeoutSeconds, 120);  // a month of a large staff in one request
  // The batch is built now, so the caller can add its log row through batch() before start().
  s.batch = std::make_unique<jx::remote::TBatch>(s.connection, QStringLiteral("SQL"));
  s.year = year;
  s.month = month;
  s.stamp = std::move(stamp);
  s.receiver = receiver;
  s.callbacks = std::move(callbacks);
  s.flushMs = flushMs;
}

// Cancels and then joins, so the thread is always over before the state it uses is freed.
PayrollJob::~PayrollJob() {
  cancel();
  if (thread_.joinable()) thread_.join();
}

jx::remote::TBatch& PayrollJob::batch() { return *state_->batch; }

void PayrollJob::start() {
  running_ = true;
  // Set before the thread starts, so lines from its first 200 ms (at the default) are held and
  // handed over together.
  state_->lastFlush = std::chrono::steady_clock::now();
  thread_ = std::thread([this] { run(); });
}

void PayrollJob::cancel() { cancel_ = true; }

void PayrollJob::emitLine(const QString& line) {
  {
    std::lock_guard lock(state_->mutex);
    state_->pending << line;
  }
  flush(false);
}

void PayrollJob::flush(bool force) {
  State& s = *state_;
  const auto now = std::chrono::steady_clock::now();
  // Unless forced, lines are passed on at most once per flushMs; the rest wait in `pending`.
  if (!force && now - s.lastFlush < std::chrono::milliseconds(s.flushMs)) return;
  s.lastFlush = now;
  QStringList out;
  {
    std::lock_guard lock(s.mutex);
    out.swap(s.pending);
  }
  if (out.isEmpty() || !s.receiver || !s.callbacks.lines) return;
  // The callback and a copy of the lines are queued to the receiver's thread, so the UI never runs
  // on the worker.
  QMetaObject::invokeMethod(s.receiver, [fn = s.callbacks.lines, out] { fn(out); }, Qt::QueuedConnection);
}

void PayrollJob::finish(JobOutcome outcome) {
  // The remaining lines are queued before the outcome, so the memo is complete when the outcome
  // handler runs.
  flush(true);
  State& s = *state_;
  running_ = false;
  if (!s.receiver || !s.callbacks.finished) return;
  QMetaObject::invokeMethod(s.receiver, [fn = s.callbacks.finished, outcome] { fn(outcome); },
                            Qt::QueuedConnection);
}

void PayrollJob::run() {
  State& s = *state_;
  const auto clock = [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); };
  try {
    s.connection.Open();
    const Sources sources = readSources(s.connection, monthPeriod(s.year, s.month));
    // With no staff rows, nothing is computed or written.
    if (sources.staff.empty()) return finish({JobOutcome::Kind::NoStaff, {}, {}, 0});
    const auto slips = computeSlips(sources, [this](const QString& l) { emitLine(l); }, clock, &cancel_);
    // A cancel during the computing ends the job before anything is sent.
    if (cancel_) return finish({JobOutcome::Kind::Cancelled, {}, {}, 0});
    emitLine(QStringLiteral("员工工资生成完成，正在统计员工工资总额，时间：") + clock());
    const Money total = totalDue(slips);
    emitLine(QStringLiteral("统计员工总工资完成，共计总额：") + storedAmount(total) + QStringLiteral("完，统计时间：") +
             clock());
    // The lowest row id compared as a number: for "12", "7" and "30" it picks "7", where a text
    // comparison would pick "12".
    QString lockRow = sources.staff.front().rowId;
    for (const auto& e : sources.staff)
      if (e.rowId.toLongLong() < lockRow.toLongLong()) lockRow = e.rowId;
    addReplacement(*s.batch, s.stamp, slips, lockRow);
    // The last chance to cancel; once the batch is sent, the month is written or not as a whole.
    if (cancel_) return finish({JobOutcome::Kind::Cancelled, {}, {}, 0});
    // The entire replacement goes in one request; a failed row count comes back as a Conflict and
    // is reported as paid meanwhile.
    s.batch->run();
    s.connection.Close();
    finish({JobOutcome::Kind::Done, {}, total, static_cast<int>(slips.size())});
  } catch (const jx::remote::RemoteError& e) {
    s.connection.Close();
    const bool conflict = e.kind() == jx::remote::RemoteError::Kind::Conflict;
    finish({conflict ? JobOutcome::Kind::PaidMeanwhile : JobOutcome::Kind::Failed, QString::fromUtf8(e.what()), {}, 0});
  } catch (const UnreadableValue& e) {
    s.connection.Close();
    finish({JobOutcome::Kind::Failed, QString::fromUtf8(e.what()), {}, 0, e.text()});
  } catch (const std::exception& e) {
    s.connection.Close();
    finish({JobOutcome::Kind::Failed, QString::fromUtf8(e.what()), {}, 0});
  }
}

}  // namespace jx::staff::payroll
