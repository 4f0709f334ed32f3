// Small pieces the counter's money windows share (cash, handover, transfers): the amount box,
// the receipt's amount text, Enter moving the focus, and the account choosers of the transfer
// and handover windows.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>

class QLineEdit;
class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::sales {

QLineEdit* amountBox(QWidget* parent);   // starts "0", takes digits and "." only

// Enter in any control of `window` moves the focus to the next one, except in the controls of
// `own`, where it runs their action (e.g. presses the window's posting button).
void enterMovesFocus(QWidget* window, std::map<QWidget*, std::function<void()>> own);

enum class Account { Company, Operator, Supplier };
// Opens the account's chooser; true with the choice in `ShuJuID`/`LinShi`, false when given up.
bool chooseAccount(jx::kit::ClientContext& ctx, QWidget* parent, Account kind);

}  // namespace jx::sales
