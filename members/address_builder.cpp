/*
 * A group box lets the user pick building number, 栋 or 座, unit, room text and a suffix. On 确定 it
 * writes them after the dialog's region path into a borrowed address combo box. The region path
 * comes through a callback, so the builder never reads the dialog's region widgets. 放弃 only hides
 * the box. clear() returns every part to its empty first entry.
 */
#include "members/address_builder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/services.h"
#include "kit/inputs.h"
#include "kit/texts.h"

namespace jx::members {

AddressBuilder::AddressBuilder(std::function<QString()> regionPath, QComboBox* address, QWidget* parent)
    : QGroupBox(QStringLiteral("详细地址选择"), parent), regionPath_(std::move(regionPath)), address_(address) {
  ComboBox13 = new QComboBox(this);
  // The empty first item lets clear() go back to no choice, and an unchosen part adds nothing to
  // the address.
  ComboBox13->addItem(QString());
  for (int i = 1; i <= 20; ++i) ComboBox13->addItem(QString::number(i));
  RadioButton1 = new QRadioButton(QStringLiteral("栋"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("座"), this);
  RadioButton1->setChecked(true);
  ComboBox14 = new QComboBox(this);
  ComboBox14->addItem(QString());
  for (const char* unit : {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"})
    ComboBox14->addItem(QString::fromUtf8(unit) + QStringLiteral("单元"));
  ComboBox15 = jx::kit::textBox(this);
  ComboBox16 = new QComboBox(this);
  ComboBox16->addItems({QString(), QStringLiteral("号"), QStringLiteral("室"), QStringLiteral("层")});
  addressOk = new QPushButton(QStringLiteral("确定"), this);
  addressGiveUp = new QPushButton(QStringLiteral("放弃"), this);
  hide();
  for (QPushButton* b : {addressOk, addressGiveUp}) b->setAutoDefault(false);
  auto* row = new QHBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox13, RadioButton1, RadioButton2, ComboBox14, ComboBox15,
                                                    ComboBox16, addressOk, addressGiveUp})
    row->addWidget(w);
  connect(addressGiveUp, &QPushButton::clicked, this, &QWidget::hide);
  connect(addressOk, &QPushButton::clicked, this, &AddressBuilder::writeAddress);
}

void AddressBuilder::writeAddress() {
  if (!jx::ui::question(window(), jx::kit::kHello,
                        QStringLiteral("在自动写入地址前请先选择客户会员区域，您是否写入当前地址")))
    return;
  const QString region = regionPath_();
  // Without a region nothing is written, and the box stays shown.
  if (region.isEmpty()) return;
  // Example: region 华东 上海, number 3, 栋, 二单元, room " 501 " and 室 give "华东 上海 3栋二单元501室". The 栋 or 座
  // text is added even when no number is chosen.
  address_->setEditText(region + QLatin1Char(' ') + ComboBox13->currentText() +
                        (RadioButton1->isChecked() ? RadioButton1 : RadioButton2)->text() + ComboBox14->currentText() +
                        ComboBox15->currentText().trimmed() + ComboBox16->currentText());
  hide();
}

void AddressBuilder::clear() {
  for (QComboBox* part : {ComboBox13, ComboBox14, ComboBox16}) part->setCurrentIndex(0);
  ComboBox15->setEditText(QString());
}

}  // namespace jx::members
