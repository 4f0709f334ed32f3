// The print dialog of every print request (created only by SW_DaYin): it turns the number in
// ShuJu1 into a QR picture file and prints, previews, or prints after a printer choice with
// the template named by MoBan and the data of the staging tables.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QPushButton;

namespace jx::kit {
class ClientContext;
}
namespace jx::report {
class Report;
}

class TJXiTongDaYin : public QDialog {
  Q_OBJECT

 public:
  // Templates, the QR file and the staging tables come from `ctx`, which must outlive the dialog.
  explicit TJXiTongDaYin(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  // Request fields; only BiaoTi (caption), TiShi, ShuJu1 and MoBan are used.
  QString BiaoTi, TiShi, GongNeng, ShuJu1, ShuJu2, ShuJu3, MoBan, XieYi;

  QLabel* Label1 = nullptr;   // the question (TiShi)
  QLabel* Image1 = nullptr;   // hidden 213 × 209 box holding the QR picture
  QPushButton* XuanZeDaYin = nullptr;  // 选择打印
  QPushButton* YuLan = nullptr;        // 预览
  QPushButton* DaYin = nullptr;        // 打印
  QPushButton* GuanBi = nullptr;       // 关闭

  const QImage& qrPicture() const { return qrPicture_; }

  void XuanZeDaYinClick();
  void YuLanClick();
  void DaYinClick();
  void GuanBiClick();

 private:
  void FormShow();
  void ShengChengErWeiMa();  // QR picture of ShuJu1 into Image1 and the QR file
  // Template of MoBan, the staging data and the QR picture; false (after a message) when the
  // staging data cannot be read.
  bool loadReport(jx::report::Report& report);

  jx::kit::ClientContext& ctx_;
  QImage qrPicture_;
  bool qrWritten_ = false;  // the QR file holds this request's picture
};
