// "会员排行分析": the ranking page with its criteria and list. Its "分析" asks its permission and
// computes nothing, so the list stays empty.
#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace jx::kit {
class ClientContext;
}

class TJHuiYuanPaiHangFenXi : public QWidget {
  Q_OBJECT

 public:
  explicit TJHuiYuanPaiHangFenXi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4;
  QPushButton *SpeedButton1, *SpeedButton2;
  QTreeWidget* ListView1;
  QStatusBar* StatusBar1;

  void SpeedButton1Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  jx::kit::ClientContext& ctx_;
};
