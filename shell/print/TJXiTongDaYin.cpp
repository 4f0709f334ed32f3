// The print dialog. The QR picture is made when the dialog is first shown, before the caption
// and the question are set; each print button loads the template and the staging data afresh.
#include "shell/print/TJXiTongDaYin.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "platform/report/qr_code.h"
#include "platform/report/report.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/first_show.h"
#include "kit/print_staging.h"
#include "kit/data_call.h"
#include "shell/print/printing.h"

TJXiTongDaYin::TJXiTongDaYin(jx::kit::ClientContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  Label1 = new QLabel(QStringLiteral("是否打印当前信息"), this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QFont font = Label1->font();
  font.setPointSizeF(font.pointSizeF() * 1.25);
  Label1->setFont(font);
  Image1 = new QLabel(this);
  Image1->setFixedSize(jx::report::kQrBoxWidth, jx::report::kQrBoxHeight);
  Image1->hide();

  XuanZeDaYin = new QPushButton(QStringLiteral("选择打印"), this);
  YuLan = new QPushButton(QStringLiteral("预览"), this);
  DaYin = new QPushButton(QStringLiteral("打印"), this);
  GuanBi = new QPushButton(QStringLiteral("关闭"), this);
  DaYin->setDefault(true);

  connect(XuanZeDaYin, &QPushButton::clicked, this, &TJXiTongDaYin::XuanZeDaYinClick);
  connect(YuLan, &QPushButton::clicked, this, &TJXiTongDaYin::YuLanClick);
  connect(DaYin, &QPushButton::clicked, this, &TJXiTongDaYin::DaYinClick);
  connect(GuanBi, &QPushButton::clicked, this, &TJXiTongDaYin::GuanBiClick);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {XuanZeDaYin, YuLan, DaYin, GuanBi}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1, 1);
  layout->addWidget(Image1, 0, Qt::AlignCenter);
  layout->addLayout(buttons);

  setWindowTitle(QStringLiteral("打印"));
  jx::kit::onFirstShow(this, [this] { FormShow(); });
  resize(420, 150);
}

void TJXiTongDaYin::FormShow() {
  ShengChengErWeiMa();
  setWindowTitle(BiaoTi);
  Label1->setText(TiShi);
}

void TJXiTongDaYin::ShengChengErWeiMa() {
  // Text zint cannot encode still gives the blank box, so a print never shows the previous
  // document's code.
  qrPicture_ = jx::report::qrBoxImage(jx::report::makeQrImage(ShuJu1));
  Image1->setPixmap(QPixmap::fromImage(qrPicture_));
  const QString file = jx::print::qrImagePath(ctx_.programDir());
  QDir().mkpath(QFileInfo(file).absolutePath());
  qrWritten_ = qrPicture_.save(file, "BMP");
}

bool TJXiTongDaYin::loadReport(jx::report::Report& report) {
  report.loadFromFile(jx::print::templateFile(ctx_.programDir(), MoBan));
  try {
    report.setData(jx::kit::readStaging(ctx_.printStaging()));
  } catch (const std::exception& e) {
    jx::kit::logFailure(QStringLiteral("打印数据读取"), e);
    jx::ui::error(this, QStringLiteral("对不起"), QStringLiteral("打印数据读取失败"));
    return false;
  }
  // "Picture1" shows the file the dialog wrote; when that file could not be written the
  // picture made for this print is used, never an older file.
  const QString file = jx::print::qrImagePath(ctx_.programDir());
  if (!qrWritten_ || !report.loadPicture(QStringLiteral("Picture1"), file))
    report.data().picture1 = qrPicture_;
  return true;
}

void TJXiTongDaYin::DaYinClick() {
  if (MoBan.isEmpty()) return;
  jx::report::Report report;
  if (loadReport(report)) jx::print::printReport(this, report, false);
  close();
}

void TJXiTongDaYin::YuLanClick() {
  if (MoBan.isEmpty()) return;
  jx::report::Report report;
  if (loadReport(report)) report.showPreview(this);
  close();
}

void TJXiTongDaYin::XuanZeDaYinClick() {
  Label1->setText(QStringLiteral("请选择打印机"));
  jx::report::Report report;
  if (loadReport(report)) jx::print::printReport(this, report, true);
  close();
}

void TJXiTongDaYin::GuanBiClick() { close(); }
