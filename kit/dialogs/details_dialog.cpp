// The shared details dialog: everything the record families do alike lives here, so a family's
// own file holds its controls, its checks and little else.
#include "kit/dialogs/details_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/inputs.h"
#include "kit/dialogs/photo.h"
#include "kit/texts.h"

namespace jx::kit {

namespace {

// Stays in the title from the first show until start() sets the title for the mode.
const QString kLoadingCaption = QStringLiteral("数据正在获取中，请等待。。。。");
// Shown when a view or edit lookup finds no row; the dialog then closes itself.
const QString kNotFound = QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口");
// Thrown once a failed read has been told and the dialog is closing: the step ends quietly.
struct Abandoned {};
// Shown when an import of a picture fails at any step.
const QString kNotAPicture = QStringLiteral("所选文件不是有效的图片，相片保持不变");

}  // namespace

// ---- Number proposals

const NumberFamily& numberFamily(NumberKind kind) {
  // prefix, width, the proposal when the digits do not fit
  static const NumberFamily kOperator{QStringLiteral("CZ"), 5, QStringLiteral("CZ")};
  static const NumberFamily kMember{QStringLiteral("JX"), 6, QStringLiteral("JX")};
  static const NumberFamily kStaff{QStringLiteral("YG"), 6, QStringLiteral("YG")};
  static const NumberFamily kProduct{QStringLiteral("CP"), 6, QStringLiteral("CP")};
  static const NumberFamily kSupplier{QStringLiteral("SJ"), 6, QStringLiteral("SJ")};
  static const NumberFamily kCompany{QStringLiteral("GS"), 6, QString()};  // companies: empty text
  // Operators get five digits and the other families six, so the same identity pads differently:
  // identity 42 becomes CZ00042 for an operator and JX000042 for a member.
  switch (kind) {
    case NumberKind::Operator: return kOperator;
    case NumberKind::Member: return kMember;
    case NumberKind::Staff: return kStaff;
    case NumberKind::Product: return kProduct;
    case NumberKind::Supplier: return kSupplier;
    case NumberKind::Company: return kCompany;
  }
  // Reached only for a value outside the listed kinds; the operator family is the fallback.
  return kOperator;
}

// The next number is the highest identity plus one, or 1 when there is none, left-padded with
// zeros to the family width. Example: member family (JX, 6) with highest 41 gives 42 and then
// JX000042. With the operator family (CZ, 5) and highest 99999, the six digits of 100000 do not
// fit, so the result is the bare tooLong text.
QString proposeNumber(const NumberFamily& family, std::optional<qint64> highestIdentity) {
  const qint64 next = highestIdentity ? *highestIdentity + 1 : 1;
  const QString digits = QString::number(next);
  if (digits.size() > family.width) return family.tooLong;
  return family.prefix + digits.rightJustified(family.width, QLatin1Char('0'));
}

// Runs two queries on the given dataset. The first tells an empty table (proposal 1) from one with
// rows; the second reads the largest identity in descending order. The dataset is left closed with
// its parameters cleared.
QString proposeNumberFrom(jx::remote::TClientDataSet& ds, const QString& table, const QString& identity,
                          const NumberFamily& family) {
  // Identifiers come from the dialog's configuration, never from input.
  ds.Close();
  ds.Params.Clear();
  ds.CommandText = "select top 1 " + identity + " from " + table;
  ds.Open();
  if (ds.IsEmpty()) {
    ds.Close();
    return proposeNumber(family, std::nullopt);
  }
  ds.Close();
  ds.CommandText = "SELECT TOP 1 " + identity + " FROM " + table + " ORDER BY " + identity + " DESC";
  ds.Open();
  // Text that does not parse as a number converts to 0, so the proposal becomes the first number
  // of the family.
  const qint64 highest = ds.IsEmpty() ? 0 : ds.Fields(0).AsString().trimmed().toLongLong();
  ds.Close();
  return proposeNumber(family, highest);
}

// Builds every add and edit prompt, result message and log action from one noun. Empty outcome or
// logged texts fall back to asked; for example, with asked X and no outcome, addDone is X followed
// by 添加成功.
void DetailsDialogConfig::nameRecord(const QString& asked, const QString& outcome, const QString& logged) {
  const QString done = outcome.isEmpty() ? asked : outcome;
  const QString log = logged.isEmpty() ? asked : logged;
  askAdd = QStringLiteral("是否添加当前") + asked;
  askEdit = QStringLiteral("是否修改当前") + asked;
  addFailed = done + QStringLiteral("添加失败");
  addDone = done + QStringLiteral("添加成功");
  editFailed = done + QStringLiteral("修改失败");
  editDone = done + QStringLiteral("修改成功");
  logAddAction = QStringLiteral("添加") + log;
  logEditAction = QStringLiteral("修改") + log;
}

// Without a program directory, the Data folder is made under the system temp path. The path is
// returned whether or not mkpath succeeded.
QString photoWorkFolder(const QString& programDir) {
  QDir dir(programDir.isEmpty() ? QDir::tempPath() : programDir);
  dir.mkpath("Data");
  return dir.filePath("Data");
}

// Draws a flat head-and-shoulders figure with the 相片 caption near the bottom edge. It is used
// whenever no decodable picture is held, and on add when the config stores a placeholder.
QPixmap placeholderPhoto(const QSize& size) {
  QPixmap pix(size);
  pix.fill(QColor(0xEE, 0xF1, 0xF5));
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xB8, 0xC2, 0xCF));
  const int w = size.width(), h = size.height();
  p.drawEllipse(QPointF(w / 2.0, h * 0.36), w * 0.2, w * 0.2);  // head
  p.drawRoundedRect(QRectF(w * 0.22, h * 0.52, w * 0.56, h * 0.36), w * 0.2, w * 0.2);  // shoulders
  p.setPen(QColor(0x70, 0x7A, 0x88));
  p.drawText(QRect(0, h - 28, w, 24), Qt::AlignCenter, QStringLiteral("相片"));
  return pix;
}

// ---- The field table

namespace {

// Keeps the made control in the dialog's pointer.
template <class W>
std::function<void(QWidget*)> keepIn(W** slot) {
  // The static_cast relies on makeField producing the control type that matches the constructor
  // overload used for the field.
  return [slot](QWidget* w) { *slot = static_cast<W*>(w); };
}

void setUpDate(QDateEdit* box, const QDate& today) {
  box->setDisplayFormat("yyyy-MM-dd");
  box->setCalendarPopup(true);
  box->setDate(today);  // a record without a date shows today, not the epoch
}

}  // namespace

// Each overload records where the made control is kept. The kind chosen here decides in makeField
// which control is built.
DetailsField::DetailsField(QString caption, QString column, QLineEdit** box, Kind kind)
    : caption(std::move(caption)), column(std::move(column)), kind(kind), keep(keepIn(box)) {}
DetailsField::DetailsField(QString caption, QString column, QComboBox** box, QStringList items, Kind kind)
    : caption(std::move(caption)), column(std::move(column)), kind(kind), items(std::move(items)), keep(keepIn(box)) {}
DetailsField::DetailsField(QString caption, QString column, QPlainTextEdit** box, int height)
    : caption(std::move(caption)), column(std::move(column)), kind(Memo), height(height), keep(keepIn(box)) {}
DetailsField::DetailsField(QString caption, QString column, QDateEdit** box)
    : caption(std::move(caption)), column(std::move(column)), kind(Date), keep(keepIn(box)) {}

// An Own field builds its whole cell itself. makeField returns that cell at once, so bindings,
// required checks, enter-to-save and side buttons set on such a field are not applied.
DetailsField DetailsField::own(std::function<InputCell(QWidget*)> make) {
  DetailsField r(QString(), QString(), static_cast<QLineEdit**>(nullptr), Own);
  r.keep = nullptr;
  r.make = std::move(make);
  return r;
}

// This and the following modifiers return changed copies, so a field table entry can chain them.
DetailsField DetailsField::marked() const {
  auto r = *this;
  r.markedCell = true;
  return r;
}

DetailsField DetailsField::wide() const {
  auto r = *this;
  r.wideCell = true;
  return r;
}

DetailsField DetailsField::side() const {
  auto r = *this;
  r.sideCell = true;
  return r;
}

// asTyped reaches jx::kit::required negated, as its fourth argument, for line and combo boxes
// only.
DetailsField DetailsField::required(QString warning, bool asTyped) const {
  auto r = *this;
  r.requiredText = std::move(warning);
  r.requiredAsTyped = asTyped;
  return r;
}

DetailsField DetailsField::buttonGap(int spacing) const {
  auto r = *this;
  r.buttonSpacing = spacing;
  return r;
}

// With exceptAdding, Enter in this field presses save in every mode except adding (mode "1").
DetailsField DetailsField::savesOnEnter(bool exceptAdding) const {
  auto r = *this;
  r.entersSave = true;
  r.entersSaveExceptAdding = exceptAdding;
  return r;
}

// ---- The picture control

class PhotoBox : public QLabel {
 public:
  // Only one gesture opens the picture: a single click or a double click, by the flag. A disabled
  // box ignores both.
  PhotoBox(QSize size, bool doubleClick, std::function<void()> onClick, QWidget* parent)
      : QLabel(parent), doubleClick_(doubleClick), onClick_(std::move(onClick)) {
    setFixedSize(size);
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setToolTip(doubleClick ? QStringLiteral("双击更改图片") : QStringLiteral("单击导入图片"));
  }

 protected:
  // Acting on release, not press, keeps a double-click box from also reacting to the single click.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!doubleClick_ && e->button() == Qt::LeftButton && isEnabled() && onClick_) onClick_();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (doubleClick_ && e->button() == Qt::LeftButton && isEnabled() && onClick_) onClick_();
  }

 private:
  bool doubleClick_;
  std::function<void()> onClick_;
};

// ---- Bindings

struct DetailsDialog::Binding {
  // One column tied to the control that shows it. XieRuZiDuan never writes back a shown label;
  // clearText is what that label shows after clearing.
  QString column;
  QLineEdit* line = nullptr;
  QComboBox* combo = nullptr;
  QPlainTextEdit* memo = nullptr;
  QDateEdit* date = nullptr;
  QLabel* shown = nullptr;
  QString clearText;
};

// The photo box and its import button exist only when photoColumn is set. ChuShi calls ChuShiTimer
// once, startDelayMs after it starts.
DetailsDialog::DetailsDialog(jx::kit::ClientContext& ctx, DetailsDialogConfig config, QWidget* parent)
    : QDialog(parent), ctx_(ctx), config_(std::move(config)) {
  // Data
  record_ = std::make_unique<jx::remote::TClientDataSet>(ctx_.connection(), "SQL");
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_InputMethodEnabled, false);

  // Widgets
  inputGroup_ = new QGroupBox(this);
  LianXuTianJia = new QCheckBox(QStringLiteral("连续添加"), this);
  saveButton = commandButton(config_.saveCaption, this);
  exitButton = commandButton(config_.exitCaption, this);
  if (!config_.continuousAdd) LianXuTianJia->hide();
  if (!config_.photoColumn.isEmpty()) {
    photoBox_ = new PhotoBox(config_.photoSize, config_.photoOnDoubleClick, [this] { DaoRuTuPian(); }, this);
    importButton_ = commandButton(QStringLiteral("导入图片"), this);
    // An empty picture makes setPhoto show the placeholder until a record or an import supplies
    // one.
    setPhoto({});
  }
  ChuShi = std::make_unique<jx::kit::Deferred>(ctx_, this, config_.startDelayMs, [this] { ChuShiTimer(); });

  // Connections
  connect(saveButton, &QPushButton::clicked, this, &DetailsDialog::save);
  connect(exitButton, &QPushButton::clicked, this, &DetailsDialog::exitClicked);
  if (importButton_) connect(importButton_, &QPushButton::clicked, this, &DetailsDialog::DaoRuTuPian);

  // Armed from creation: it fires once the dialog's event loop runs (in tests, the fake clock).
  ChuShi->start();
}

// Bindings are plain heap objects owned by the list; the widgets they point at belong to Qt
// parents.
DetailsDialog::~DetailsDialog() { qDeleteAll(bindings_); }

// Builds the control for one table row, stores it through keep and binds its column. It also
// registers the required check and enter-to-save, then wraps the control with the optional pick
// button.
InputCell DetailsDialog::makeField(const DetailsField& f, QWidget* parent) {
  using K = DetailsField::Kind;
  if (f.kind == K::Own) return f.make(parent);
  QWidget* input = nullptr;
  switch (f.kind) {
    case K::Combo: input = textBox(parent, f.items); break;
    case K::List: {
      auto* box = new QComboBox(parent);
      box->addItems(f.items);
      input = box;
      break;
    }
    case K::Memo: {
      auto* memo = new QPlainTextEdit(parent);
      memo->setFixedHeight(f.height);
      memo->setTabChangesFocus(true);  // Tab leaves the memo for the next input, as in every box
      input = memo;
      break;
    }
    case K::Date: {
      auto* date = new QDateEdit(parent);
      setUpDate(date, ctx_.ui().now().date());
      input = date;
      break;
    }
    default: {
      auto* box = new QLineEdit(parent);
      if (f.kind == K::Password) box->setEchoMode(QLineEdit::Password);
      if (f.kind == K::ReadOnly) box->setReadOnly(true);
      if (f.kind == K::Off) box->setEnabled(false);
      // Digits (and one point after a digit for prices): what is typed stays a number.
      if (f.kind == K::Whole || f.kind == K::Price)
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(f.kind == K::Price ? "([0-9]+(\\.[0-9]*)?)?" : "[0-9]*"), box));
      input = box;
    }
  }
  f.keep(input);

  // qobject_cast gives null for every other type, so a binding gets only the slot that matches its
  // control; a date field fills just date.
  auto* line = qobject_cast<QLineEdit*>(input);
  auto* combo = qobject_cast<QComboBox*>(input);
  auto* memo = qobject_cast<QPlainTextEdit*>(input);
  if (!f.column.isEmpty()) {
    Binding& b = addBinding(f.column);
    b.line = line;
    b.combo = combo;
    b.memo = memo;
    b.date = qobject_cast<QDateEdit*>(input);
  }
  if (!f.requiredText.isEmpty()) {
    if (line) require(jx::kit::required(line, f.requiredText, nullptr, !f.requiredAsTyped));
    if (combo) require(jx::kit::required(combo, f.requiredText, nullptr, !f.requiredAsTyped));
    if (memo) require(jx::kit::required(memo, f.requiredText));
  }
  if (f.entersSave) {
    // The mode is read when Enter is pressed, not when the field is made, so the rule follows the
    // dialog's current mode.
    enterPresses(input, saveButton,
                 [this, except = f.entersSaveExceptAdding] { return !except || Var_GongNeng != "1"; });
  }

  InputCell cell(f.caption, input);
  if (f.makeButton) {
    QAbstractButton* button = f.makeButton(parent);
    // Every pick button shows an ellipsis; only push buttons are narrowed to 28 pixels.
    button->setText(QStringLiteral("…"));
    if (qobject_cast<QPushButton*>(button)) button->setFixedWidth(28);
    connect(button, &QAbstractButton::clicked, this, [onPick = f.onPick] { onPick(); });
    cell = InputCell(f.caption, withButton(input, button, f.buttonSpacing));
  }
  if (f.markedCell) cell = cell.marked();
  if (f.wideCell) cell = cell.wide();
  return cell;
}

// Makes the fields in table order. Ordinary rows go into the grid inside the group box; side rows
// stack caption and control in one column. That column sits to the right with the optional side
// widget and the photo, and the buttons come underneath.
void DetailsDialog::finishLayout(QWidget* side) {
  std::vector<InputCell> cells;
  QWidget* sideFields = nullptr;  // made at the first side row, so the focus keeps the table's order
  for (const DetailsField& f : config_.fields) {
    if (!f.sideCell) {
      cells.push_back(makeField(f, inputGroup_));
      continue;
    }
    if (!sideFields) {
      sideFields = new QWidget(this);
      new QVBoxLayout(sideFields);
    }
    sideFields->layout()->addWidget(new QLabel(f.caption, sideFields));
    sideFields->layout()->addWidget(makeField(f, sideFields).widget);
  }
  // With an empty field table no grid is built, so the group box stays empty.
  if (!config_.fields.empty()) inputGrid(inputGroup_, cells, config_.inputWidth);

  auto* right = new QVBoxLayout;
  if (side) right->addWidget(side);
  if (sideFields) right->addWidget(sideFields);
  if (photoBox_) {
    right->addWidget(photoBox_, 0, Qt::AlignHCenter);
    right->addWidget(importButton_, 0, Qt::AlignHCenter);
  }
  right->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(inputGroup_, 1);
  // The right column is added only when it holds something, so a dialog without side content keeps
  // just the group box.
  if (side || sideFields || photoBox_) body->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LianXuTianJia);
  buttons->addStretch(1);
  buttons->addWidget(saveButton);
  buttons->addWidget(exitButton);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(body);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog
}

// The key box drives lookup, numbering and the add-time focus. In edit mode it is disabled, so
// focusAfterKey takes the first focus instead.
void DetailsDialog::setKeyBox(QLineEdit* box, QWidget* focusAfterKey) {
  keyBox_ = box;
  focusAfterKey_ = focusAfterKey;
}

// Bindings are read and written in the order they were added. Two bindings for one column are both
// written, and the later one wins.
DetailsDialog::Binding& DetailsDialog::addBinding(const QString& column) {
  auto* b = new Binding;
  b->column = column;
  bindings_.append(b);
  return *b;
}
void DetailsDialog::bind(const QString& column, QLineEdit* box) { addBinding(column).line = box; }
void DetailsDialog::bind(const QString& column, QComboBox* box) { addBinding(column).combo = box; }
void DetailsDialog::bind(const QString& column, QPlainTextEdit* box) {
  box->setTabChangesFocus(true);  // as every memo of a record dialog
  addBinding(column).memo = box;
}
void DetailsDialog::bind(const QString& column, QDateEdit* box) {
  setUpDate(box, ctx_.ui().now().date());
  addBinding(column).date = box;
}
void DetailsDialog::bindShown(const QString& column, QLabel* label, const QString& clearText) {
  auto& b = addBinding(column);
  b.shown = label;
  b.clearText = clearText;
}

// Without a key box the key is empty, so identity-keyed dialogs look up an empty new row.
QString DetailsDialog::trimmedKey() const { return keyBox_ ? keyBox_->text().trimmed() : QString(); }

// Table and key column come from the config; only the key value is a parameter.
QString DetailsDialog::lookupSql() const {
  return "select top 1 * from " + config_.table + " where " + config_.keyColumn + "=:k";
}

// Reopens record_ on the row with the typed key. For an identity key with no text, it opens a
// result with the table's columns and no rows, ready for Append.
void DetailsDialog::lookup() {
  auto& ds = *record_;
  ds.Close();
  ds.Params.Clear();
  if (config_.keyIsIdentity && trimmedKey().isEmpty()) {
    // A new row: the dataset is opened on the table, empty, for the append.
    ds.CommandText = "select top 1 * from " + config_.table + " where 1=0";
    ds.Open();
    return;
  }
  ds.CommandText = lookupSql();
  ds.Params.set("k", trimmedKey());  // bound: quotes and SQL text are looked up as typed
  ds.Open();
}

// ---- Start-up

void DetailsDialog::showEvent(QShowEvent* event) {
  // The loading title replaces any earlier one on each show until start() sets the mode's title.
  QDialog::showEvent(event);
  setWindowTitle(kLoadingCaption);
}

// In a memo Enter keeps its line breaks, and on a focused push button it is left to the normal
// handling, so the button still reacts.
void DetailsDialog::keyPressEvent(QKeyEvent* event) {
  // Enter moves to the next control, as in every window; a memo keeps its line breaks.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !qobject_cast<QPlainTextEdit*>(focusWidget()) && !qobject_cast<QPushButton*>(focusWidget())) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Stopping first makes the start-up run once. The mode is copied at that moment, and Abandoned
// ends the step silently because the failure was already shown.
void DetailsDialog::ChuShiTimer() {
  ChuShi->stop();
  const QString mode = Var_GongNeng;
  try {
    start(mode);
  } catch (const Abandoned&) {
  }
}

// Mode "1" clears the inputs for a new record. Any other mode reads the record: "0" only shows it
// with every input locked, and any other value edits it with the key locked. modeReady runs after
// any of these succeeds, but not when the record is missing.
void DetailsDialog::start(const QString& mode) {
  const bool ready = jx::kit::runOrReport(ctx_, [this, &mode] {
    if (mode == "1") {
      QingKongShuJu();
      if (keyBox_) keyBox_->setFocus();
      setWindowTitle(config_.addCaption);
    } else {
      if (!ChaXunXinXi()) {
        jx::ui::warning(this, kHello, kNotFound);
        closeLater();
        return;
      }
      XianShiXinXi();
      if (mode == "0") {
        saveButton->hide();
        inputGroup_->setEnabled(false);
        if (importButton_) importButton_->setEnabled(false);
        if (photoBox_) photoBox_->setEnabled(false);
        LianXuTianJia->setEnabled(false);
        setWindowTitle(config_.viewCaption);
      } else {
        if (keyBox_) keyBox_->setEnabled(false);
        if (focusAfterKey_) focusAfterKey_->setFocus();
        LianXuTianJia->setEnabled(false);
        setWindowTitle(config_.editCaption);
      }
    }
    modeReady(mode);
  }, this, config_.readFailText);
  // An edit whose record could not be read shows blanks or half a record: saving it would
  // write them over the stored one. It stays open to be read, but cannot save.
  if (!ready && mode != "1") {
    saveButton->setEnabled(false);
    inputGroup_->setEnabled(false);
  }
}

// close() runs from the event loop after the current step returns. With WA_DeleteOnClose that
// close also deletes the dialog.
void DetailsDialog::closeLater() {
  // The timer slot must not delete the dialog under its own feet.
  ctx_.later(0, this, [this] { close(); });
}

// Rows marked addingOnly are skipped when an edit is saved.
void DetailsDialog::require(Required row, bool addingOnly) { required_.push_back({std::move(row), addingOnly}); }

// These rows are checked in addRecord only after the key is known to be unused.
void DetailsDialog::requireAfterKey(Required row) { requiredAfterKey_.push_back(std::move(row)); }

// Default hooks: modeReady runs at the end of start, checkInputs after the required rows on save,
// and fillNewRow on the new row before the bound controls are written.
void DetailsDialog::modeReady(const QString&) {}
bool DetailsDialog::checkInputs(bool) { return true; }
void DetailsDialog::fillNewRow(jx::remote::TClientDataSet&) {}

// ---- The family steps

void DetailsDialog::QingKongShuJu() {
  if (config_.numbering) ShengChengBianHao();
  inputGroup_->setEnabled(true);
  if (keyBox_) keyBox_->setEnabled(true);
  exitButton->show();
  LianXuTianJia->setEnabled(true);
  const QDate today = ctx_.ui().now().date();
  // A combo is cleared both by index -1 and by empty edit text, so an editable one shows nothing.
  // Dates reset to today, and shown labels to their clear text.
  for (Binding* b : std::as_const(bindings_)) {
    if (b->line) b->line->clear();
    if (b->combo) {
      b->combo->setCurrentIndex(-1);
      b->combo->setEditText(QString());
    }
    if (b->memo) b->memo->clear();
    if (b->date) b->date->setDate(today);
    if (b->shown) b->shown->setText(b->clearText);
  }
  if (keyBox_) keyBox_->setFocus();
}

// Uses its own GOSQL dataset, so record_ is not disturbed while the next number is proposed.
void DetailsDialog::ShengChengBianHao() {
  if (!config_.numbering || !keyBox_) return;
  const NumberFamily& family = numberFamily(*config_.numbering);
  jx::remote::TClientDataSet gosql(ctx_.connection(), "GOSQL");
  keyBox_->setText(proposeNumberFrom(gosql, config_.table, config_.identity, family));
}

// True when a row with the current key exists. Without lookupFailText, a read error propagates to
// the caller's runOrReport. With it, the error is shown, the dialog closes and Abandoned unwinds
// to ChuShiTimer or save.
bool DetailsDialog::ChaXunXinXi() {
  if (config_.lookupFailText.isEmpty()) {
    lookup();
    return !record_->IsEmpty();
  }
  try {
    lookup();
  } catch (const std::exception&) {
    jx::ui::warning(this, kHello, config_.lookupFailText);
    closeLater();
    throw Abandoned{};
  }
  return !record_->IsEmpty();
}

// Columns the row lacks are skipped, so their controls keep what they show. A combo shows the
// stored text even when it is not an item, and a date that does not parse as yyyy-MM-dd leaves the
// control's date.
void DetailsDialog::XianShiXinXi() {
  auto& ds = *record_;
  for (Binding* b : std::as_const(bindings_)) {
    if (!ds.HasField(b->column)) continue;
    const QString v = ds.FieldByName(b->column).AsString();
    if (b->line) showValue(b->line, v);
    if (b->combo) {
      const int i = b->combo->findText(v);
      b->combo->setCurrentIndex(i);
      if (i < 0) b->combo->setEditText(v);  // free text is allowed
      showFromStart(b->combo);
    }
    if (b->memo) b->memo->setPlainText(v);
    if (b->shown) b->shown->setText(v);
    if (b->date && !v.trimmed().isEmpty()) {
      const QDate d = QDate::fromString(v.trimmed(), "yyyy-MM-dd");
      if (d.isValid()) b->date->setDate(d);
    }
  }
  if (photoBox_ && ds.HasField(config_.photoColumn)) {
    const QByteArray bytes = ds.FieldByName(config_.photoColumn).AsBytes();
    QImage probe;
    // Bytes that do not decode are treated as no picture, so the placeholder shows and photo_
    // stays empty.
    setPhoto(!bytes.isEmpty() && probe.loadFromData(bytes) ? bytes : QByteArray());
  }
}

// Copies every non-label binding into record_ as trimmed text, and dates as yyyy-MM-dd. The row
// must already be in append or edit state.
void DetailsDialog::XieRuZiDuan() {
  auto& ds = *record_;
  for (Binding* b : std::as_const(bindings_)) {
    if (b->shown) continue;
    QString v;
    if (b->line) v = b->line->text().trimmed();
    if (b->combo) v = b->combo->currentText().trimmed();
    if (b->memo) v = b->memo->toPlainText().trimmed();
    if (b->date) v = b->date->date().toString("yyyy-MM-dd");
    ds.FieldByName(b->column).SetAsString(v);
  }
}

// ---- Save

void DetailsDialog::save() {
  // On failure the inputs stay as typed; the reconnect tells the operator.
  const bool adding = Var_GongNeng == "1";
  // Adding is fixed at the click. Only modes "1" and "2" go on to check and write.
  try {
    jx::kit::runOrReport(ctx_, [this, adding] {
      ctx_.goData();
      if (!adding && Var_GongNeng != "2") return;
      std::vector<Required> rows;
      for (const auto& [row, addingOnly] : required_)
        if (adding || !addingOnly) rows.push_back(row);
      // Edits skip addingOnly rows, and the family's checkInputs learns whether this is an add.
      if (!checkRequired(this, rows) || !checkInputs(adding)) return;
      if (adding) addRecord();
      else editRecord();
    }, this, adding ? config_.addErrorText : config_.editErrorText);
  } catch (const Abandoned&) {
  }
}

// Asks either before or after the existence check, by config. A key already in the table is
// refused. Then the after-key checks run, the table is reopened, and the new row is filled and
// posted locally before it is sent.
void DetailsDialog::addRecord() {
  if (config_.askBeforeCheck && !jx::ui::question(this, kHello, config_.askAdd)) return;
  if (ChaXunXinXi()) {
    jx::ui::warning(this, kHello, config_.existsText);
    if (keyBox_) keyBox_->setFocus();
    return;
  }
  if (!checkRequired(this, requiredAfterKey_)) return;
  if (!config_.askBeforeCheck && !jx::ui::question(this, kHello, config_.askAdd)) return;
  auto& ds = *record_;
  lookup();  // reopened on the same select: the append goes to this table
  ds.Append();
  if (photoBox_) {
    QByteArray bytes = photo_;
    // A placeholder JPEG is stored only when nothing was imported and the config asks for it.
    if (bytes.isEmpty() && config_.storePlaceholder)
      bytes = encodeJpeg(placeholderPhoto(config_.photoSize).toImage(), config_.photoQuality);
    if (!bytes.isEmpty()) ds.FieldByName(config_.photoColumn).SetAsBytes(bytes);
  }
  // An identity key is set by the table, so only a typed key is written to the new row.
  if (!config_.keyIsIdentity) ds.FieldByName(config_.keyColumn).SetAsString(trimmedKey());
  // fillNewRow runs before the bound controls are written, so a bound control overwrites any
  // column the hook also set.
  fillNewRow(ds);
  XieRuZiDuan();
  ds.Post();

  // A second client adding the same number after the check above is refused by the table's
  // unique number (Constraint), and nothing is written.
  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  batch.apply(ds);
  try {
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    // Other errors go on to runOrReport. A refused write cancels the local append, and the key is
    // looked up again to tell a taken number from another failure.
    if (!e.writeRefused()) throw;
    ds.Cancel();
    const bool taken = ChaXunXinXi();
    jx::ui::warning(this, kHello, taken ? config_.existsText : config_.addFailed);
    if (taken && keyBox_) keyBox_->setFocus();
    return;
  }
  ctx_.writeLog({config_.logCategory, config_.logAddAction, config_.logAddResult, config_.logAddAction});
  jx::ui::information(this, kHello, config_.addDone);
  // Continuous adding clears for the next record, which also proposes a new number. With
  // continuousKeepsKey the key just used is put back.
  if (LianXuTianJia->isChecked()) {
    const QString used = keyBox_ ? keyBox_->text() : QString();
    QingKongShuJu();
    if (config_.continuousKeepsKey && keyBox_) keyBox_->setText(used);
  } else {
    closeLater();
  }
}

// With askBeforeCheck the question comes first; otherwise the record's existence is checked before
// asking. Either way the row is read again just before editing, so a row deleted meanwhile is
// reported as gone.
void DetailsDialog::editRecord() {
  if (config_.askBeforeCheck) {
    if (!jx::ui::question(this, kHello, config_.askEdit)) return;
  } else {
    if (!ChaXunXinXi()) {
      jx::ui::warning(this, kHello, config_.goneText);
      if (config_.goneCloses) closeLater();
      return;
    }
    if (!jx::ui::question(this, kHello, config_.askEdit)) return;
  }
  auto& ds = *record_;
  lookup();
  if (ds.IsEmpty()) {
    jx::ui::warning(this, kHello, config_.goneText);
    if (config_.goneCloses) closeLater();
    return;
  }
  ds.Edit();
  // With no picture held, the stored picture column is left as it was.
  if (photoBox_ && !photo_.isEmpty()) ds.FieldByName(config_.photoColumn).SetAsBytes(photo_);
  XieRuZiDuan();
  ds.Post();
  // A non-zero count of failed updates keeps the dialog open with the failure message.
  if (ds.ApplyUpdates(0) != 0) {
    jx::ui::warning(this, kHello, config_.editFailed);
    return;
  }
  ctx_.writeLog({config_.logCategory, config_.logEditAction, config_.logEditResult, config_.logEditAction});
  jx::ui::information(this, kHello, config_.editDone);
  closeLater();
}

// The exit question is asked outside view mode only when the config wants it, and it quotes the
// current title.
void DetailsDialog::exitClicked() {
  if (config_.askOnClose && Var_GongNeng != "0" &&
      !jx::ui::question(this, kHello, QStringLiteral("当前您正在") + windowTitle() + QStringLiteral("中，是否退出")))
    return;
  close();
}

// ---- Photo

void DetailsDialog::setPhoto(const QByteArray& jpeg) {
  // photo_ keeps only bytes that decode; anything else is cleared and the placeholder is shown.
  photo_ = jpeg;
  if (!photoBox_) return;
  QPixmap pix;
  if (jpeg.isEmpty() || !pix.loadFromData(jpeg)) {
    photo_.clear();
    pix = placeholderPhoto(config_.photoSize);
  }
  // The picture is stretched to fill the box exactly, ignoring its aspect ratio.
  photoBox_->setPixmap(pix.scaled(photoBox_->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// False when the chosen file is not an image or the work file cannot be written. It is also false
// when shrinking fails or the shrunk result cannot be read or decoded.
bool DetailsDialog::importPhoto(const QString& file) {
  QImage chosen(file);
  if (chosen.isNull()) return false;
  // The shown picture goes to a work file, is shrunk beside it and the result is shown; the
  // two files are overwritten by each import.
  const QString work = QDir(photoWorkFolder(ctx_.programDir())).filePath("jxgs.jpg");
  {
    QFile out(work);
    // The first encode uses quality 95; the configured quality and size are applied only by the
    // shrink step.
    if (!out.open(QIODevice::WriteOnly) || out.write(encodeJpeg(chosen, 95)) <= 0) return false;
  }
  if (!YaSuoTuPian(work, config_.photoQuality, config_.photoSize.width(), config_.photoSize.height()))
    return false;
  // The shrunk picture is read from the work file's name with .jpg appended.
  QFile shrunk(work + ".jpg");
  if (!shrunk.open(QIODevice::ReadOnly)) return false;
  setPhoto(shrunk.readAll());
  return !photo_.isEmpty();
}

// A cancelled chooser returns an empty name and changes nothing; any failed import warns the
// operator.
void DetailsDialog::DaoRuTuPian() {
  const QString file = ctx_.ui().openFileName(this, QStringLiteral("导入图片"),
                                                       QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"));
  if (file.isEmpty()) return;  // cancelled: nothing changes
  if (!importPhoto(file)) jx::ui::warning(this, kHello, kNotAPicture);
}

}  // namespace jx::kit
