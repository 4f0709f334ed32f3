// The member dialog's address builder "详细地址选择": building number, 栋 or 座, unit, room and a
// suffix, written after the region's path into the address box on "确定". Hidden until the
// address's button shows it; "放弃" hides it again.
#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace jx::members {

class AddressBuilder : public QGroupBox {
  Q_OBJECT

 public:
  // `regionPath` answers the region chosen in the dialog (its texts from the top level down), empty
  // while none is; `address` is the box "确定" writes.
  AddressBuilder(std::function<QString()> regionPath, QComboBox* address, QWidget* parent);

  QComboBox *ComboBox13 = nullptr, *ComboBox14 = nullptr, *ComboBox15 = nullptr, *ComboBox16 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;  // 栋, 座
  QPushButton *addressOk = nullptr, *addressGiveUp = nullptr;

  // "确定": asks, then writes the region's path and the parts as the address and hides; without
  // a region chosen nothing changes.
  void writeAddress();
  // Every part empty again, for the next member.
  void clear();

 private:
  std::function<QString()> regionPath_;
  QComboBox* address_;
};

}  // namespace jx::members
