// Typed text in look-ups: a choice box's search and a tree's lookups bind what the operator
// typed as a value and match it literally, so "10%" finds "10%" and a quote is just a quote.
// Kept apart from the widgets so the escaping and the statements are tested on their own.
#pragma once

#include <QString>
#include <QStringList>

#include "kit/lists/paged_list_core.h"

namespace jx::kit {

// The escape character every literal LIKE pattern uses; conditions say "escape '\'".
inline constexpr QChar kLikeEscape = QLatin1Char('\\');

// "%" + the trimmed text with %, _, [ and the escape character made literal + "%".
QString likeLiteral(const QString& typed);

// "<expr> like :<param> escape '\'"; `expr` comes from the code, never from input.
QString likeTest(const QString& expr, const QString& param);

// `columns` run together ("A+B+C") contain the typed text: "A+B like :<param> escape '\'".
// The columns come from the code, never from input.
jx::kit::Condition containsText(const QStringList& columns, const QString& typed,
                                  const QString& param = QStringLiteral("p"));

// "select c1,c2 from T" followed by " where <condition>" when it has one.
QString selectSql(const QStringList& columns, const QString& table, const jx::kit::Condition& where);

}  // namespace jx::kit
