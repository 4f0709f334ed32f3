// Required inputs as rows of a dialog's description: each names how to read the input, the
// warning when it is empty ("请输入会员姓名") and where the operator is taken then (the focus back
// in a box, a chooser opened). The first empty one warns and stops the save or the posting, so
// a dialog states its rows once instead of writing the check, the focus and the return again.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace jx::kit {

struct Required {
  std::function<QString()> text;  // the input as the operator left it
  QString warning;
  std::function<void()> then;     // after the warning; nothing: no move
  bool trimmed = true;            // blanks alone count as empty
  bool empty(const QString& value) const { return (trimmed ? value.trimmed() : value).isEmpty(); }
};

// A box that must hold something; the focus goes to `focus` (the box itself when null).
Required required(QLineEdit* box, const QString& warning, QWidget* focus = nullptr, bool trimmed = true);
Required required(QComboBox* box, const QString& warning, QWidget* focus = nullptr, bool trimmed = true);
Required required(QPlainTextEdit* box, const QString& warning, QWidget* focus = nullptr);
// An amount box: empty or "0" (trimmed) is no amount; the focus goes back to the box.
Required requiredAmount(QLineEdit* box, const QString& warning);
// A value kept outside a box (a chosen id); `then` takes the operator to where it is chosen.
Required required(std::function<QString()> value, const QString& warning, std::function<void()> then);

// Warns ("您好") for the first empty row over `parent` and takes the operator there; true when
// every row holds something.
bool checkRequired(QWidget* parent, const std::vector<Required>& rows);

// A search box's typed text: nothing typed warns "请输入查询信息" ("您好"), one of `refusedCharacters`
// warns "输入有非法字符" ("警告"), each over `parent` with the focus back in the box; true when the
// text may be searched.
bool checkSearchText(QWidget* parent, QLineEdit* box, const QString& refusedCharacters = QStringLiteral("=,+-?/"));

// A rule's refusal ("当前公司为系统默认，不能进行删除操作") warned ("您好") over `parent`; true
// when there is one and the action stops, false for an empty refusal.
bool refused(QWidget* parent, const QString& refusal);

}  // namespace jx::kit
