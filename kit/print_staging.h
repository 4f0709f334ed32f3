// The print request path every window shares: the two staging tables in Data/LSsjdb.sqlite
// (one header row edited in place, the line table emptied per print), the company header read
// from the server, and the two calls windows make: DaYinDanJu for a document and
// printListRows for the ticked rows of a list. It is the kit's because every window prints;
// the print dialog and templates sit above it (shell/print) and are reached through the
// client context. The staging functions touch no window and no global, so tests and
// benchmarks call them on a database of their own.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

#include "platform/localdb/local_database.h"
#include "platform/report/report_data.h"

class QWidget;

namespace jx::kit {
class ClientContext;
}
namespace jx::remote {
class TClientDataSet;
}

namespace jx::kit {

inline constexpr int kHeaderValues = 13;  // 内容1 … 内容13 of the header row
inline constexpr int kLineValues = 17;    // 内容1 … 内容17 of a line

QString headerTable();  // 数据内容打印临时数据表
QString lineTable();    // 数据详细打印临时数据表
QStringList headerColumns();
QStringList lineColumns();
// Both tables as the local database creates them (every column text).
std::vector<jx::localdb::LocalTable> stagingTables();

// The company row a print's header shows (first row of XTWH_GongSiJiBenXinXi_SJB).
struct CompanyHeader {
  QString MingCheng, JianCheng, DianHua, ChuanZhen, Email, QQ, LianXiRen, DiZhi, ShuoMing;
};
QString companyHeaderSql();
// Runs companyHeaderSql() on `GongSiXinXi` (closed first); no company row gives empty values.
// Throws jx::remote::RemoteError.
CompanyHeader readCompanyHeader(jx::remote::TClientDataSet& GongSiXinXi);

// One print as it goes into the staging tables.
struct StagedPrint {
  QString ZiBiaoTi;      // 子标题名称
  QString BianHao;       // 编号
  QString CaoZuoYuan;    // 操作员
  QDateTime ShiJian;     // 时间, written "yyyy-mm-dd hh:nn:ss"
  QString ShuoMing;      // 说明
  std::map<int, QString> NeiRong;   // 内容n of the header, n in 1…13; others are ignored
  std::vector<QStringList> XiangXi;  // one list per line: 内容1, 内容2, … (at most 17 used)
};

// Writes the header row (columns `print` does not name keep their previous values), empties
// the line table and appends the lines, all in one transaction: a failure leaves the previous
// print as it was. Throws std::runtime_error.
void writeStaging(jx::localdb::LocalDatabase& db, const CompanyHeader& company, const StagedPrint& print);
// The staging tables as a report reads them: the header row as NeiRong, the lines in order.
jx::report::ReportData readStaging(jx::localdb::LocalDatabase& db);

// ---- Print requests (the kit's side: stage, then ask the context for the dialog)

// The main window's print request fields.
struct PrintRequest {
  QString GongNeng = QStringLiteral("001");
  QString YinYong = QStringLiteral("您好");
  QString TiShi, MoBan, ShuJu1;
  QString ShuJu2 = QStringLiteral("0");
  QString ShuJu3 = QStringLiteral("0");
};
// Sets the request fields of `ctx` and calls its printRequest (SW_DaYin). Returns when the
// dialog is closed.
void sendPrintRequest(jx::kit::ClientContext& ctx, const PrintRequest& request);

// A document print.
struct DanJu {
  QString BiaoTi;   // 子标题名称, e.g. "消费单"
  QString BianHao;  // document number: 编号 and the QR code
  std::map<int, QString> NeiRong;    // 内容n (1…13) the document writes; the rest keep their values
  std::vector<QStringList> XiangXi;  // the document's lines (内容1 …); none for single-value slips
  std::optional<QString> ShuoMing;   // the document's remark; unset: the company's GS_ShuoMing
  QString TiShi;    // question in the print dialog
  QString MoBan;    // template name
  std::optional<QString> ShuJu1;     // the request's ShuJu1 (the QR's text); unset: BianHao
};
// Reads the company header through the context's connection, fills its staging tables and
// sends the print request. The slip's 操作员 is the operator the document was booked under
// (SlipOperator), else the one signed in. A failure of the staging steps shows a message and
// prints nothing; answers whether the dialog ran.
bool DaYinDanJu(jx::kit::ClientContext& ctx, const DanJu& danJu, QWidget* parent = nullptr);

// While it lives, a document printed names `name` as its operator: a posting's step that prints
// what was booked runs inside one (WindowPosting), so a slip printed after a late answer names
// who the document was booked under, not who is signed in by then. They nest; UI thread only.
class SlipOperator {
 public:
  explicit SlipOperator(QString name);
  ~SlipOperator();
  SlipOperator(const SlipOperator&) = delete;
  SlipOperator& operator=(const SlipOperator&) = delete;

 private:
  std::optional<QString> outer_;  // the one it replaced
};

// A list print: header with the list's title, a print number made from the clock
// ("yyyymmddhhnnss") and the company remark; one line per row as given (sub-items 2, 3, … of
// the ticked rows, in print order). The caller does the function check and picks the rows.
struct LieBiao {
  QString BiaoTi;  // 子标题名称, e.g. "操作记录详细表"
  QString TiShi;
  QString MoBan;
  std::vector<QStringList> rows;
  QString failText;  // a failed staging: this warning; empty: the general failure
  bool failureReconnects = false;  // a failed staging calls GengXin_Data, in place of failText
  QString ShuJu1Prefix;  // the request's ShuJu1 is this followed by the print number
};
bool printListRows(jx::kit::ClientContext& ctx, const LieBiao& list, QWidget* parent = nullptr);

}  // namespace jx::kit
