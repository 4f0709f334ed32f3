// The details dialog every record family shares (operators, members, contacts, products,
// suppliers, companies, staff): view/add/edit modes, the start-up caption and one-shot timer,
// clearing, loading, showing and writing the record through column bindings, the proposal of
// the next number, "连续添加", the close question and photo import. A family's dialog derives
// from DetailsDialog and fills a DetailsDialogConfig whose field table lists its inputs, one
// row each; the kit makes, binds, places and requires them, and the family overrides only the
// steps its record does differently.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/remote/dataset.h"
#include "kit/deferred.h"
#include "kit/dialogs/input_grid.h"
#include "kit/modal.h"
#include "kit/dialogs/required_inputs.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace jx::kit {
class ClientContext;
}
namespace jx::remote {
class TBatch;
}  // namespace jx::remote

namespace jx::kit {

// ---- Number proposals (widget-free)

enum class NumberKind { Operator, Member, Staff, Product, Supplier, Company };

struct NumberFamily {
  QString prefix;
  int width = 6;       // digits after the prefix
  QString tooLong;     // the proposal when the next identity has more digits than `width`
};

const NumberFamily& numberFamily(NumberKind kind);

// Prefix + (highest identity + 1) left-padded to the width; the first number when the table is
// empty (`highestIdentity` absent); the family's too-long text when the digits do not fit.
QString proposeNumber(const NumberFamily& family, std::optional<qint64> highestIdentity);

// Asks the server for the highest identity of `table` through `ds` (the data module's GOSQL)
// and answers the proposal. Throws RemoteError.
QString proposeNumberFrom(jx::remote::TClientDataSet& ds, const QString& table, const QString& identity,
                          const NumberFamily& family);

// `programDir`/Data, where temporary photo files live (created when missing).
QString photoWorkFolder(const QString& programDir);

// ---- The dialog

// One input of a record dialog: a row of DetailsDialogConfig::fields, in reading order. When the
// dialog lays itself out (finishLayout) the kit makes the control into the dialog's pointer,
// binds it to `column`, places it in the input grid and adds its required row.
struct DetailsField {
  enum Kind {
    Text,      // a line box
    Password,  // a line box showing dots; never bound (the dialog stores a hash)
    ReadOnly,  // a line box the dialog fills (a chosen name, a counter)
    Off,       // a greyed line box the dialog fills
    Whole,     // digits only
    Price,     // digits, then one point and digits
    Combo,     // editable; `items` offered, the first shown
    List,      // one of `items`, the first shown
    Memo,      // `height` high
    Date,      // yyyy-MM-dd with a calendar; today while the record has none
    Own,       // a cell of the dialog's own, made by `make` when its turn comes
  };

  DetailsField(QString caption, QString column, QLineEdit** box, Kind kind = Text);
  DetailsField(QString caption, QString column, QComboBox** box, QStringList items = {}, Kind kind = Combo);
  DetailsField(QString caption, QString column, QPlainTextEdit** box, int height);
  DetailsField(QString caption, QString column, QDateEdit** box);
  // Made in its turn, so the focus still runs in the order of the table; may bind what it makes.
  static DetailsField own(std::function<InputCell(QWidget* group)> make);

  DetailsField marked() const;  // the caption in the colour of a required input
  DetailsField wide() const;    // over the rest of its row
  // Beside the input group, its caption above it (outside the group: never greyed in view mode).
  DetailsField side() const;
  // Saving stops on it while empty, with `warning` and the focus in it; as typed, blanks pass.
  DetailsField required(QString warning, bool asTyped = false) const;
  // Enter in it saves (not while adding, with `exceptAdding`) instead of moving on.
  DetailsField savesOnEnter(bool exceptAdding = false) const;
  // The "…" button beside the box, running `onClick` (the choice that fills the box); a push
  // button is kept narrow.
  template <class Button>
  DetailsField picker(Button** button, std::function<void()> onClick) const {
    auto r = *this;
    r.makeButton = [button](QWidget* parent) { return *button = new Button(parent); };
    r.onPick = std::move(onClick);
    return r;
  }
  DetailsField buttonGap(int spacing) const;  // between the box and its picker button

  QString caption;
  QString column;  // empty: the dialog shows and writes the value itself
  Kind kind = Text;
  QStringList items;  // Combo, List
  int height = 0;     // Memo
  bool markedCell = false, wideCell = false, sideCell = false;
  QString requiredText;
  bool requiredAsTyped = false;
  bool entersSave = false, entersSaveExceptAdding = false;
  std::function<void(QWidget*)> keep;  // stores the made control in the dialog's pointer
  std::function<QAbstractButton*(QWidget*)> makeButton;
  std::function<void()> onPick;
  int buttonSpacing = -1;
  std::function<InputCell(QWidget*)> make;  // Own
};

struct DetailsDialogConfig {
  // Record
  QString table;        // "CZY_CaoZuoYuanGong_SJB"
  QString identity;     // "CZY_ID": seeds proposals
  // "CZY_CaoZuoYuanID": what the key box holds; unique over the whole table (a unique index:
  // an add whose key another till took after the check fails and writes nothing).
  QString keyColumn;
  std::optional<NumberKind> numbering;  // propose the next number into the key box when adding
  // The key box holds the row's identity (records without a number of their own, such as a
  // member's contacts): an add looks nothing up, writes no key and needs no uniqueness guard.
  bool keyIsIdentity = false;

  // Captions; the start-up caption is the same for every dialog.
  QString viewCaption, addCaption, editCaption;
  int startDelayMs = 100;   // the one-shot `ChuShi`
  bool askOnClose = true;   // "当前您正在…中，是否退出" outside view mode
  bool continuousAdd = true;  // "连续添加" is offered
  // The save asks its question first and only then tests that the key is free (adding) or the
  // record still there (editing); without it the test comes first and only then the question.
  bool askBeforeCheck = false;
  QString saveCaption = QStringLiteral("确定");
  QString exitCaption = QStringLiteral("关闭");
  QString readFailText;     // shown alone on a failed start-up read; empty: GengXin_Data
  // "连续添加" leaves the number just used in the key box for the operator to change, instead
  // of proposing the next one.
  bool continuousKeepsKey = false;
  // Set: a failed read of the record (ChaXunXinXi, at start-up or on save) shows this warning
  // alone and closes the dialog; the step that read ends there.
  QString lookupFailText;

  // Photo: empty column means the dialog has none.
  QString photoColumn;
  QSize photoSize{220, 300};
  int photoQuality = 28;
  bool storePlaceholder = false;  // members store the placeholder when nothing was imported
  bool photoOnDoubleClick = false;  // the picture imports on a double click ("双击更改图片"), not a click

  // Save texts (titles "您好")
  QString existsText;       // "当前员工编号已存在"
  QString goneText;         // "当前操作员工不存在或已删除"
  bool goneCloses = false;  // goneText promises the dialog closes (an edit of a record gone meanwhile)
  QString askAdd, askEdit;  // "是否添加当前员工信息"
  QString addFailed, addDone, editFailed, editDone;
  // Shown alone when an add or an edit fails on the connection; empty: GengXin_Data.
  QString addErrorText, editErrorText;
  // Log rows after a successful write: category, actions (also the description's text), results.
  QString logCategory;
  QString logAddAction, logAddResult = QStringLiteral("添加成功");
  QString logEditAction, logEditResult = QStringLiteral("修改成功");

  // The questions, outcomes and log actions of a record called `asked` in the questions
  // ("是否添加当前商家信息"), `outcome` in the outcomes ("商家信息添加成功") and `logged` in the
  // log actions ("添加商家信息"); the last two are `asked` when empty.
  void nameRecord(const QString& asked, const QString& outcome = {}, const QString& logged = {});

  // The inputs, one row each in reading order, and the least width of the grid's input columns.
  std::vector<DetailsField> fields;
  int inputWidth = 150;
};

// A picture box that imports on click and shows a placeholder while it holds no photo.
class PhotoBox;

class DetailsDialog : public QDialog {
  Q_OBJECT

 public:
  QString Var_GongNeng;  // "0" view, "1" add, "2" edit; set by the opener before showing

  const DetailsDialogConfig& config() const { return config_; }
  jx::kit::ClientContext& context() const { return ctx_; }
  QLineEdit* keyBox() const { return keyBox_; }
  QGroupBox* inputGroup() const { return inputGroup_; }
  QCheckBox* LianXuTianJia = nullptr;  // "连续添加"
  QPushButton* saveButton = nullptr;
  QPushButton* exitButton = nullptr;
  std::unique_ptr<jx::kit::Deferred> ChuShi;

  // The photo as stored: JPEG bytes, empty while the placeholder shows.
  QByteArray photoBytes() const { return photo_; }
  PhotoBox* photoBox() const { return photoBox_; }
  // Loads a picture file into the photo: shrunk through YaSuoTuPian with the config's size and
  // quality. False (the shown photo unchanged) when the file is not a picture.
  bool importPhoto(const QString& file);
  // The photo import as the operator starts it: the file dialog, then importPhoto, and a
  // message when the file was not a picture.
  void DaoRuTuPian();

  // ---- The family steps, public so the list windows and tests can drive them
  virtual void QingKongShuJu();
  virtual bool ChaXunXinXi();    // true when the record of the key box was found
  virtual void XianShiXinXi();
  virtual void XieRuZiDuan();
  virtual void ShengChengBianHao();
  void save();          // "保存"
  void exitClicked();   // "退出"

 protected:
  ~DetailsDialog() override;  // opened through jx::kit::execModal (kit/modal.h), never on the stack

  // The record, GO_Data/GengXin_Data, the clock, dialogs and the log rows go through `ctx`,
  // which must outlive the dialog.
  DetailsDialog(jx::kit::ClientContext& ctx, DetailsDialogConfig config, QWidget* parent);

  // Makes the field table's controls into inputGroup(), binds, places and requires them, and lays
  // the dialog out; the dialog's pointers are set from then on. `side` (may be null) goes beside
  // the input group, above the photo when there is one.
  void finishLayout(QWidget* side = nullptr);

  // Bindings: the control shows the column and writes it back trimmed.
  void setKeyBox(QLineEdit* box, QWidget* focusAfterKey);
  void bind(const QString& column, QLineEdit* box);
  void bind(const QString& column, QComboBox* box);
  void bind(const QString& column, QPlainTextEdit* box);
  void bind(const QString& column, QDateEdit* box);
  // Shown as read, never written; `clearText` on a fresh record.
  void bindShown(const QString& column, QLabel* label, const QString& clearText);

  // A required input, checked in the order given before checkInputs when saving (only when
  // adding with `addingOnly`); the field table's rows are added by finishLayout.
  void require(Required row, bool addingOnly = false);
  // A required input of an add, checked once the number is known to be free.
  void requireAfterKey(Required row);
  // Further checks before saving (mode "1" or "2"), after the required inputs; show the message
  // and focus the control, answer false to stop. The default checks nothing.
  virtual bool checkInputs(bool adding);
  // Columns only a new row gets (company, opening balances) — after the key, before XieRuZiDuan.
  virtual void fillNewRow(jx::remote::TClientDataSet& ds);
  // Hook for mode changes after start-up (e.g. hide a line in view mode).
  virtual void modeReady(const QString& mode);
  // The key box's next control per mode ("1" the key box, "2" the next box).
  jx::remote::TClientDataSet& record() { return *record_; }
  QString trimmedKey() const;
  QString lookupSql() const;
  void lookup();         // ChaXunXinXi's query, without answering
  void ChuShiTimer();

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Binding;
  Binding& addBinding(const QString& column);  // kept in bindings_, deleted with the dialog
  InputCell makeField(const DetailsField& field, QWidget* parent);
  void addRecord();
  void editRecord();
  void setPhoto(const QByteArray& jpeg);  // empty: the placeholder
  void closeLater();
  void start(const QString& mode);  // ChuShi's work: the mode's inputs, record and caption

  jx::kit::ClientContext& ctx_;
  DetailsDialogConfig config_;
  std::unique_ptr<jx::remote::TClientDataSet> record_;  // provider "SQL"
  QGroupBox* inputGroup_ = nullptr;
  QLineEdit* keyBox_ = nullptr;
  QWidget* focusAfterKey_ = nullptr;
  PhotoBox* photoBox_ = nullptr;
  QPushButton* importButton_ = nullptr;
  QByteArray photo_;
  QList<Binding*> bindings_;
  std::vector<std::pair<Required, bool>> required_;  // the rows, and whether only when adding
  std::vector<Required> requiredAfterKey_;
};

// The placeholder shown while a dialog holds no photo.
QPixmap placeholderPhoto(const QSize& size);

// Opens a family's dialog modally in `mode` ("0" view, "1" add, "2" edit) on the record of
// `number` (left out when adding), as the list windows' 添加, 修改 and 详细 do. `ctx` must
// outlive the call; the caller checks the permission first.
template <class Dialog>
void openDetails(ClientContext& ctx, QWidget* parent, const QString& mode, const QString& number) {
  auto* dialog = new Dialog(ctx, parent);
  dialog->Var_GongNeng = mode;
  if (mode != QStringLiteral("1")) dialog->keyBox()->setText(number);
  execModal(dialog);
}

}  // namespace jx::kit
