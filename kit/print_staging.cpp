// The staging tables a print fills and a report reads back. Only fixed column names reach the
// SQL text; every value is a bound parameter, so quotes, newlines and long texts print as
// they were typed.
#include "kit/print_staging.h"

#include <stdexcept>
#include <utility>

#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/data_call.h"

namespace jx::kit {
namespace {

QStringList numbered(int count) {
  QStringList names;
  for (int i = 1; i <= count; ++i) names << QStringLiteral("内容%1").arg(i);
  return names;
}

QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

// A transaction that rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(jx::localdb::LocalDatabase& db) : db_(db) { db_.beginTransaction(); }
  ~Transaction() {
    if (!done_) db_.rollback();
  }
  void commit() {
    db_.commit();
    done_ = true;
  }

 private:
  jx::localdb::LocalDatabase& db_;
  bool done_ = false;
};

}  // namespace

QString headerTable() { return QStringLiteral("数据内容打印临时数据表"); }
QString lineTable() { return QStringLiteral("数据详细打印临时数据表"); }

QStringList headerColumns() {
  return QStringList{QStringLiteral("模块名称"), QStringLiteral("总标题名称"), QStringLiteral("子标题名称"),
                     QStringLiteral("编号"),     QStringLiteral("操作员"),     QStringLiteral("时间"),
                     QStringLiteral("名称"),     QStringLiteral("电话"),       QStringLiteral("传真"),
                     QStringLiteral("联系人"),   QStringLiteral("QQ"),         QStringLiteral("电子信箱"),
                     QStringLiteral("地址"),     QStringLiteral("说明")} +
         numbered(kHeaderValues);
}

QStringList lineColumns() { return numbered(kLineValues); }

std::vector<jx::localdb::LocalTable> stagingTables() {
  return {{headerTable(), headerColumns(), {}, {}}, {lineTable(), lineColumns(), {}, {}}};
}

QString companyHeaderSql() {
  return QStringLiteral(
      "select top 1 GS_MingCheng,GS_JianCheng,GS_DianHua,GS_ChuanZhen,GS_Email,GS_QQ,GS_LianXiRen,GS_DiZhi,"
      "GS_ShuoMing from XTWH_GongSiJiBenXinXi_SJB");
}

CompanyHeader readCompanyHeader(jx::remote::TClientDataSet& GongSiXinXi) {
  GongSiXinXi.Close();
  GongSiXinXi.CommandText = companyHeaderSql();
  GongSiXinXi.Params.Clear();
  GongSiXinXi.Open();
  CompanyHeader c;
  if (GongSiXinXi.IsEmpty()) return c;
  GongSiXinXi.First();
  const auto field = [&](const char* name) { return GongSiXinXi.FieldByName(QLatin1String(name)).AsString(); };
  c.MingCheng = field("GS_MingCheng");
  c.JianCheng = field("GS_JianCheng");
  c.DianHua = field("GS_DianHua");
  c.ChuanZhen = field("GS_ChuanZhen");
  c.Email = field("GS_Email");
  c.QQ = field("GS_QQ");
  c.LianXiRen = field("GS_LianXiRen");
  c.DiZhi = field("GS_DiZhi");
  c.ShuoMing = field("GS_ShuoMing");
  return c;
}

void writeStaging(jx::localdb::LocalDatabase& db, const CompanyHeader& company, const StagedPrint& print) {
  if (!db.isOpen()) throw std::runtime_error("print staging database is not open");

  // Header columns in the order written; 内容n only when the print names them.
  std::vector<std::pair<QString, QString>> header = {
      {QStringLiteral("模块名称"), QStringLiteral("玑星打印模板")},
      {QStringLiteral("总标题名称"), company.JianCheng.trimmed()},
      {QStringLiteral("子标题名称"), print.ZiBiaoTi},
      {QStringLiteral("编号"), print.BianHao},
      {QStringLiteral("操作员"), print.CaoZuoYuan},
      {QStringLiteral("时间"), print.ShiJian.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
      {QStringLiteral("名称"), company.MingCheng.trimmed()},
      {QStringLiteral("电话"), company.DianHua.trimmed()},
      {QStringLiteral("传真"), company.ChuanZhen.trimmed()},
      {QStringLiteral("联系人"), company.LianXiRen.trimmed()},
      {QStringLiteral("QQ"), company.QQ.trimmed()},
      {QStringLiteral("电子信箱"), company.Email.trimmed()},
      {QStringLiteral("地址"), company.DiZhi.trimmed()},
      {QStringLiteral("说明"), print.ShuoMing},
  };
  for (const auto& [n, value] : print.NeiRong)
    if (n >= 1 && n <= kHeaderValues) header.emplace_back(QStringLiteral("内容%1").arg(n), value);

  QStringList assignments, names, marks;
  QVariantList values;
  for (const auto& [column, value] : header) {
    assignments << quoted(column) + QStringLiteral("=?");
    names << quoted(column);
    marks << QStringLiteral("?");
    values << value;
  }

  Transaction tx(db);
  // The single header row is edited in place; an empty table gets its first row.
  const int changed = db.execute(QStringLiteral("update %1 set %2 where rowid=(select min(rowid) from %1)")
                                     .arg(quoted(headerTable()), assignments.join(QLatin1Char(','))),
                                 values);
  if (changed == 0)
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(quoted(headerTable()), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);

  db.execute(QStringLiteral("delete from %1").arg(quoted(lineTable())));
  for (const QStringList& line : print.XiangXi) {
    const int count = std::min<int>(int(line.size()), kLineValues);
    if (count == 0) continue;
    QStringList lineNames, lineMarks;
    QVariantList lineValues;
    for (int i = 0; i < count; ++i) {
      lineNames << quoted(QStringLiteral("内容%1").arg(i + 1));
      lineMarks << QStringLiteral("?");
      lineValues << line[i];
    }
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(quoted(lineTable()), lineNames.join(QLatin1Char(',')), lineMarks.join(QLatin1Char(','))),
               lineValues);
  }
  tx.commit();
}

jx::report::ReportData readStaging(jx::localdb::LocalDatabase& db) {
  if (!db.isOpen()) throw std::runtime_error("print staging database is not open");
  jx::report::ReportData data;
  QStringList columns;
  const auto header =
      db.select(QStringLiteral("select * from %1 order by rowid limit 1").arg(quoted(headerTable())), {}, &columns);
  if (!header.empty())
    for (int i = 0; i < columns.size() && i < header.front().size(); ++i)
      data.NeiRong[columns[i]] = header.front()[i].toString();
  columns.clear();
  const auto lines = db.select(QStringLiteral("select * from %1 order by rowid").arg(quoted(lineTable())), {}, &columns);
  for (const QVariantList& row : lines) {
    std::map<QString, QString> line;
    for (int i = 0; i < columns.size() && i < row.size(); ++i) line[columns[i]] = row[i].toString();
    data.XiangXi.push_back(std::move(line));
  }
  return data;
}

// ---- Print requests

namespace {

// The staging steps shared by documents and lists; false (after a message) when they fail.
bool stage(jx::kit::ClientContext& ctx, const StagedPrint& print, const std::optional<QString>& remark,
           QWidget* parent, const QString& failText = {}, bool reconnect = false) {
  try {
    jx::remote::TClientDataSet GongSiXinXi(ctx.connection(), QStringLiteral("SQL"));
    const CompanyHeader company = readCompanyHeader(GongSiXinXi);
    StagedPrint staged = print;
    staged.ShuoMing = remark ? *remark : company.ShuoMing.trimmed();
    writeStaging(ctx.printStaging(), company, staged);
    return true;
  } catch (const std::exception& e) {
    jx::kit::logFailure(QStringLiteral("打印数据准备"), e);
    if (reconnect) ctx.dataFailed();
    else if (!failText.isEmpty()) jx::ui::warning(parent, jx::kit::kHello, failText);
    else jx::ui::warning(parent, jx::kit::kHello, jx::kit::kGeneralFailureText);
    return false;
  }
}

}  // namespace

void sendPrintRequest(jx::kit::ClientContext& ctx, const PrintRequest& request) {
  jx::kit::JXFields& jx = ctx.fields();
  jx.GongNeng = request.GongNeng;
  jx.YinYong = request.YinYong;
  jx.TiShi = request.TiShi;
  jx.MoBan = request.MoBan;
  jx.ShuJu1 = request.ShuJu1;
  jx.ShuJu2 = request.ShuJu2;
  jx.ShuJu3 = request.ShuJu3;
  ctx.printRequest();
}

namespace {
std::optional<QString>& slipOperator() {
  static std::optional<QString> name;
  return name;
}
}  // namespace

SlipOperator::SlipOperator(QString name) : outer_(std::exchange(slipOperator(), std::move(name))) {}
SlipOperator::~SlipOperator() { slipOperator() = std::move(outer_); }

bool DaYinDanJu(jx::kit::ClientContext& ctx, const DanJu& danJu, QWidget* parent) {
  StagedPrint print;
  print.ZiBiaoTi = danJu.BiaoTi;
  print.BianHao = danJu.BianHao;
  print.CaoZuoYuan = slipOperator().value_or(ctx.fields().CaoZuoYuan);
  print.ShiJian = ctx.ui().now();
  print.NeiRong = danJu.NeiRong;
  print.XiangXi = danJu.XiangXi;
  if (!stage(ctx, print, danJu.ShuoMing, parent)) return false;
  PrintRequest request;
  request.TiShi = danJu.TiShi;
  request.MoBan = danJu.MoBan;
  request.ShuJu1 = danJu.ShuJu1.value_or(danJu.BianHao);
  sendPrintRequest(ctx, request);
  return true;
}

bool printListRows(jx::kit::ClientContext& ctx, const LieBiao& list, QWidget* parent) {
  StagedPrint print;
  print.ZiBiaoTi = list.BiaoTi;
  print.ShiJian = ctx.ui().now();
  print.BianHao = documentNumber({}, print.ShiJian);
  print.CaoZuoYuan = ctx.fields().CaoZuoYuan;
  print.XiangXi = list.rows;
  if (!stage(ctx, print, std::nullopt, parent, list.failText, list.failureReconnects)) return false;
  PrintRequest request;
  request.TiShi = list.TiShi;
  request.MoBan = list.MoBan;
  request.ShuJu1 = list.ShuJu1Prefix + print.BianHao;
  sendPrintRequest(ctx, request);
  return true;
}

}  // namespace jx::kit
