// Windows built anywhere above the kit (the shell's folders, the business folders) hook into
// the main menu's commands here, once at start-up, without the menu including them. Every
// factory is handed the client context, which the window keeps by reference.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::kit {

// `permissionName` is the command's permission (the vocabulary's window name, e.g.
// "会员欠款结算" for the item "会员欠款管理"). The factory returns a new window whose title is
// its caption; docked windows become pages, modal ones are shown with exec() when they are a
// QDialog (otherwise as an application-modal window) and freed afterwards. For the two
// commands that open in add mode ("会员登记管理", "产品信息添加") the command sets the
// property "Var_GongNeng" to "1" before showing: declare it as
// Q_PROPERTY(QString Var_GongNeng MEMBER Var_GongNeng) so it lands in the member.
using WindowFactory = std::function<QWidget*(jx::kit::ClientContext& ctx)>;
void registerWindow(const QString& permissionName, WindowFactory make);
bool windowRegistered(const QString& permissionName);
void unregisterWindow(const QString& permissionName);  // tests
// The factory registered for `permissionName`; empty when none.
WindowFactory registeredWindow(const QString& permissionName);

// The handover window takes the giver's id, name and cash (its Edit1, Edit2, Edit3). A QDialog
// that ends accepted after a handover was posted; the command then signs the giver out.
using HandoverFactory = std::function<QWidget*(jx::kit::ClientContext& ctx, const QString& id,
                                               const QString& name, const QString& cash)>;
void registerHandoverWindow(HandoverFactory make);
const HandoverFactory& handoverWindow();

// A chooser that lives above the kit (the operator chooser "操作员工选择" in the shell), opened
// by its caption from any folder. It answers true with the choice in `ShuJuID`/`LinShi`, false
// (both empty) when the operator gave up.
using ChooserOpener = std::function<bool(jx::kit::ClientContext& ctx, QWidget* parent)>;
void registerChooser(const QString& caption, ChooserOpener open);
// The opener registered for `caption`; empty when none.
ChooserOpener registeredChooser(const QString& caption);

// A record's details dialog opened from outside its folder (the main window's quick member
// search opens "客户会员详细"): `mode` "0" view, "1" add, "2" edit, `key` the record's number.
using DetailsOpener = std::function<void(jx::kit::ClientContext& ctx, QWidget* parent, const QString& mode,
                                         const QString& key)>;
void registerDetailsOpener(const QString& caption, DetailsOpener open);
// The opener registered for `caption`; empty when none.
DetailsOpener detailsOpener(const QString& caption);

// The main window's quick search asks the folder that owns the records to find one by the
// typed text (the members folder registers "客户会员"): the record's number, empty when none
// matches (`matched` false). When several match, `key` is empty and `choose` asks the operator
// which one (the chosen key, empty when he gave up), left to the caller so that it can refuse
// first. Throws on a failed read.
struct FoundRecord {
  QString key;
  bool matched = false;
  std::function<QString()> choose = {};
};
using RecordFinder = std::function<FoundRecord(jx::kit::ClientContext& ctx, QWidget* parent, const QString& typed)>;
void registerRecordFinder(const QString& caption, RecordFinder find);
// The finder registered for `caption`; empty when none.
RecordFinder recordFinder(const QString& caption);

// Shown by a command whose window is not registered yet.
inline const QString kWindowMissingText = QStringLiteral("该窗口尚未提供");

}  // namespace jx::kit
