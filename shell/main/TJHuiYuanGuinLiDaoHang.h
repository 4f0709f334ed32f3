// The navigation page "系统导航": a chart of the sales and stock flow whose pictures click the
// main window's menu items, so each picture asks the same permission and opens the same
// window as its item. The chart stays centred as the page is resized.
#pragma once

#include <QSize>
#include <QWidget>

class QToolButton;

class TJHuiYuanGuinLiDaoHang : public QWidget {
  Q_OBJECT

 public:
  explicit TJHuiYuanGuinLiDaoHang(QWidget* parent = nullptr);

  // Left and top margins for a page of `page` around a chart of `chart`: the left takes half of
  // the spare width (never below 0), the top one eighth of the height, or one eighteenth when
  // the chart would not fit below one eighth.
  static QSize margins(QSize page, QSize chart);
  static constexpr QSize kChartSize{760, 510};

  QWidget* Panel_Top = nullptr;   // top margin panel
  QWidget* Panel_Left = nullptr;  // left margin panel
  QWidget* chart = nullptr;
  QToolButton *Image7 = nullptr, *Image13 = nullptr, *Image1 = nullptr, *Image3 = nullptr, *Image4 = nullptr,
              *Image26 = nullptr, *Image22 = nullptr, *Image6 = nullptr, *Image8 = nullptr;

  void Image7Click();   // 快速消费 → N40
  void Image13Click();  // 销售退货 → N41
  void Image1Click();   // 商品消费 → ShangPinXiaoFei
  void Image3Click();   // 消费挂单 → N44
  void Image4Click();   // 商品库存 → N48
  void Image26Click();  // 产品调拨 → N53
  void Image22Click();  // 产品入库 → N51
  void Image6Click();   // 库存盘点 → N52
  void Image8Click();   // 库存预警 → N97

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();
};
