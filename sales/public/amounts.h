// Amount texts of the counter: the payable in Chinese capital numerals (`DaXieJinE`) and the
// exact decimal arithmetic the sale and the checkout share (level discounts, points). Public
// because the returns, the recharge and the points windows show and compute the same way.
#pragma once

#include <QString>

#include <optional>

#include "common/money.h"
#include "common/points.h"

namespace jx::sales {

// `DaXieJinE`: the amount in capitals ("壹佰元零伍分"). The amount is taken to the cent first
// (halves away from zero), so a fraction can never round up into a whole unit. A negative
// amount (a discount larger than the total) reads "负" followed by its magnitude.
QString DaXieJinE(jx::Money amount);

// Parses a typed or stored amount; nullopt for anything that is not a plain decimal number.
std::optional<jx::Money> amountOf(const QString& text);
QString text2(jx::Money m);  // "%10.2f" trimmed
QString text0(jx::Money m);  // "%10.0f" trimmed (points, counts)
// The receipt's amount: the typed amount to two decimals with "元" ("12.5" → "12.50元"); a text
// that is no number is shown as typed.
QString receiptAmount(const QString& typed);

// `a` × `b`, both exact, rounded to the cent, halves away from zero. Throws
// jx::MoneyOutOfRange when the product leaves the range of amounts (so do saleDiscount and
// quickSaleDue).
jx::Money timesToCent(jx::Money a, jx::Money b);

// The operator's message for an amount, a product or a sum beyond the range of amounts.
inline const QString kOutOfRange = QStringLiteral("金额超出范围");

// A level rate in tenths ("9" = pay 90 %) as the factor taken off: 1 − rate × 0.1 to two
// decimals, halves away from zero, as the documents show it (8.75 gives 0.13).
jx::Money levelFactor(jx::Money rate);
// The product sale's discount: total × levelFactor(rate), rounded to the cent.
jx::Money saleDiscount(jx::Money total, jx::Money rate);
// The quick sale's amount due for a rate: amount × rate / 10, rounded to the cent.
jx::Money quickSaleDue(jx::Money amount, jx::Money rate);
// Whole points for a payable: jx::pointsFor (common/points.h), the rule the server books.
using jx::pointsFor;

}  // namespace jx::sales
