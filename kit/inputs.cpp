// See inputs.h.
#include "kit/inputs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace jx::kit {

void takeOnly(QLineEdit* box, Digits digits) {
  static const QRegularExpression whole(QStringLiteral("[0-9]*")), decimal(QStringLiteral("[0-9.]*")),
      onePoint(QStringLiteral("[0-9]*\\.?[0-9]*"));
  const QRegularExpression& re = digits == Digits::Whole ? whole : digits == Digits::Decimal ? decimal : onePoint;
  box->setValidator(new QRegularExpressionValidator(re, box));
}

QLineEdit* numberBox(QWidget* parent, const QString& text, Digits digits) {
  auto* box = new QLineEdit(text, parent);
  takeOnly(box, digits);
  return box;
}

QComboBox* textBox(QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->addItems(items);
  return box;
}

QLineEdit* readOnlyBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  return box;
}

}  // namespace jx::kit
