// "积分礼品兑换": a member's points exchanged for gifts from the own company's stock. Gifts are
// picked from the paged gift list into the line grid; the points due are the lines' points less
// the member's level discount. "确定" posts the points and every gift line's stock as one batch
// under a "DH" number, so a gift out of stock leaves the member's points untouched.
#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jx::kit {
class ClientContext;
class DocumentPage;
class LineGrid;
class PagedList;
struct GridTotals;
}  // namespace jx::kit
namespace jx::members {
class ChaXunHuiYuan;
}

class TJJiFenLiPinDuiHuan : public QDialog {
 public:
  explicit TJJiFenLiPinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  jx::kit::PagedList* ListView1 = nullptr;   // the gifts, with the page bar
  QLineEdit* Edit8 = nullptr;                   // gift search
  QPushButton *SpeedButton13, *SpeedButton12;   // 查询, 更新
  QPushButton* SpeedButton16 = nullptr;         // 礼品选择
  jx::members::ChaXunHuiYuan* HuiYuan = nullptr;
  jx::kit::LineGrid* StringGrid1 = nullptr;
  QLabel* Label2 = nullptr;                     // 单号
  QLabel *Label13, *Label6, *Label15, *Label19;  // rate, 合计数量, 合计积分, 所需积分
  QLineEdit* Edit2 = nullptr;                   // 兑换积分
  QPlainTextEdit* Memo1 = nullptr;              // 说明
  QCheckBox* CheckBox1 = nullptr;               // 打印小票
  QAbstractButton *SpeedButton1, *SpeedButton2;  // 确定, 退出

  void SpeedButton13Click();  // gift search
  void SpeedButton16Click();  // the selected gift into the grid
  void SpeedButton1Click();   // the exchange

 protected:

 private:
  void JiSuanHeJi(const jx::kit::GridTotals& t);
  void printReceipt(const std::vector<QStringList>& lines);

  jx::kit::ClientContext& ctx_;
  jx::kit::DocumentPage* page_;  // the document: number, grid, totals, commands and posting
};
