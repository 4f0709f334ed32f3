// The print request: SW_DaYin and the shared calls behind every document and list print
// (company header, staging tables, main-window request fields, the print dialog), plus where
// prints find their files. The staging tables themselves are print_staging.cpp.
#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

#include <stdexcept>

#include "platform/remote/dataset.h"
#include "platform/report/report.h"
#include "platform/report/report_template.h"
#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/print/TJXiTongDaYin.h"
#include "shell/main/TTData.h"
#include "shell/print/print_staging.h"

void TJX::SW_DaYin() {
  jx::print::PrintRequest request;
  request.GongNeng = GongNeng;
  request.YinYong = YinYong;
  request.TiShi = TiShi;
  request.MoBan = MoBan;
  request.ShuJu1 = ShuJu1;
  request.ShuJu2 = ShuJu2;
  request.ShuJu3 = ShuJu3;
  jx::print::showPrintDialog(request, this);
}

namespace jx::print {
namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The staging steps shared by documents and lists; false (after a message) when they fail.
bool stage(const StagedPrint& print, const std::optional<QString>& remark, QWidget* parent) {
  try {
    PrintEnvironment& env = printEnvironment();
    jx::remote::TClientDataSet* companySet = env.company;
    if (companySet == nullptr && TData != nullptr) companySet = &TData->GongSiXinXi;
    if (companySet == nullptr) throw std::runtime_error("no company dataset for the print header");
    const CompanyHeader company = readCompanyHeader(*companySet);
    StagedPrint staged = print;
    staged.ShuoMing = remark ? *remark : company.ShuoMing.trimmed();
    writeStaging(stagingDatabase(), company, staged);
    return true;
  } catch (const std::exception& e) {
    jx::ui::error(parent, QStringLiteral("对不起"), QStringLiteral("打印数据准备失败：") + errorText(e));
    return false;
  }
}

QString signedInOperator() { return JX != nullptr ? JX->CaoZuoYuan : QString(); }

}  // namespace

PrintEnvironment& printEnvironment() {
  static PrintEnvironment environment;
  return environment;
}

QString programDirectory() {
  const PrintEnvironment& env = printEnvironment();
  if (!env.programDir.isEmpty()) return env.programDir;
  if (TData != nullptr && !TData->programDir().isEmpty()) return TData->programDir();
  return QCoreApplication::applicationDirPath();
}

jx::localdb::LocalDatabase& stagingDatabase() {
  PrintEnvironment& env = printEnvironment();
  if (env.staging != nullptr) return *env.staging;
  if (TData == nullptr) throw std::runtime_error("no print staging database (data module not created)");
  // Windows may have closed it after their last print; a print reopens it.
  if (!TData->LSsjdb.isOpen())
    TData->LSsjdb.open(QDir(programDirectory()).filePath(QStringLiteral("Data/LSsjdb.sqlite")), stagingTables());
  return TData->LSsjdb;
}

QString qrImagePath() { return QDir(programDirectory()).filePath(QStringLiteral("Data/JXErWeiMa.bmp")); }

QString templateFile(const QString& MoBan) { return jx::report::templatePath(programDirectory(), MoBan); }

bool functionGranted(const QString& window, const QString& action) {
  const PrintEnvironment& env = printEnvironment();
  if (env.functionCheck) return env.functionCheck(window, action);
  if (JX == nullptr) return false;
  JX->MuCanShu = window;
  JX->ZiCanShu = action;
  JX->SW_GongNengQuanXian();
  return JX->GQuanXian == QLatin1String("1");
}

void showPrintDialog(const PrintRequest& request, QWidget* parent) {
  TJXiTongDaYin dialog(parent);
  dialog.BiaoTi = request.YinYong;
  dialog.TiShi = request.TiShi;
  dialog.GongNeng = request.GongNeng;
  dialog.MoBan = request.MoBan;
  dialog.ShuJu1 = request.ShuJu1;
  dialog.ShuJu2 = request.ShuJu2;
  dialog.ShuJu3 = request.ShuJu3;
  dialog.exec();
}

void sendPrintRequest(const PrintRequest& request, QWidget* parent) {
  if (JX == nullptr) {
    showPrintDialog(request, parent);
    return;
  }
  JX->GongNeng = request.GongNeng;
  JX->YinYong = request.YinYong;
  JX->TiShi = request.TiShi;
  JX->MoBan = request.MoBan;
  JX->ShuJu1 = request.ShuJu1;
  JX->ShuJu2 = request.ShuJu2;
  JX->ShuJu3 = request.ShuJu3;
  JX->SW_DaYin();
}

bool printReport(QWidget* parent, const jx::report::Report& report, bool choosePrinter) {
  const jx::report::ReportLayout layout = report.prepare();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.reportTemplate().name);
  if (choosePrinter && !jx::ui::services().choosePrinter(parent, printer)) return false;
  if (layout.pages.empty()) return true;  // a missing template prints nothing, silently
  const QString& pdf = printEnvironment().outputPdf;
  if (!pdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
  }
  const int pages = report.print(printer);
  if (pages == 0 || printer.printerState() == QPrinter::Error) {
    QString text = QStringLiteral("打印失败，请检查打印机是否可用。");
    if (!printer.printerName().isEmpty()) text += QStringLiteral("\n打印机：") + printer.printerName();
    jx::ui::error(parent, QStringLiteral("对不起"), text);
    return false;
  }
  return true;
}

bool DaYinDanJu(const DanJu& danJu, QWidget* parent) {
  StagedPrint print;
  print.ZiBiaoTi = danJu.BiaoTi;
  print.BianHao = danJu.BianHao;
  print.CaoZuoYuan = signedInOperator();
  print.ShiJian = jx::ui::now();
  print.NeiRong = danJu.NeiRong;
  print.XiangXi = danJu.XiangXi;
  if (!stage(print, danJu.ShuoMing, parent)) return false;
  PrintRequest request;
  request.TiShi = danJu.TiShi;
  request.MoBan = danJu.MoBan;
  request.ShuJu1 = danJu.BianHao;
  sendPrintRequest(request, parent);
  return true;
}

bool printListRows(const LieBiao& list, QWidget* parent) {
  StagedPrint print;
  print.ZiBiaoTi = list.BiaoTi;
  print.ShiJian = jx::ui::now();
  print.BianHao = print.ShiJian.toString(QStringLiteral("yyyyMMddHHmmss"));
  print.CaoZuoYuan = signedInOperator();
  print.XiangXi = list.rows;
  if (!stage(print, std::nullopt, parent)) return false;
  PrintRequest request;
  request.TiShi = list.TiShi;
  request.MoBan = list.MoBan;
  request.ShuJu1 = print.BianHao;
  sendPrintRequest(request, parent);
  return true;
}

}  // namespace jx::print
