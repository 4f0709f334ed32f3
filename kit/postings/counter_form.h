// A counter posting form described, not built by hand: the document's number (and time)
// stamped when first shown, a member box above where the form needs one, rows of inputs (in
// group boxes or in the window), the print tick, the posting and close buttons, the form's
// posting attempt (window_posting.h) and the receipt. A form is its description plus its posting
// action (post()): the checks, the request and what follows a posting.
//
//   class TJXianjinShouZhiGuanLi : public jx::kit::CounterForm {
//     TJXianjinShouZhiGuanLi(ctx) : CounterForm(ctx, QStringLiteral("现金结算")) {
//       ...the inputs, parented to this...
//       describe({.title = "现金收支管理", .prefix = "XJ", .timeCaption = "时间：",
//                 .sections = {{{}, {{"名称", ComboBox1}, {"金额", Edit2}, …}}}});
//     }
//     void post() override;  // checks, then posting().post(request, texts, receipt)
//   };
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

#include "kit/postings/window_posting.h"

class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;

namespace jx::kit {

struct DanJu;

// One row: its caption and its input (a widget or a layout), or one input across the form.
struct FormRow {
  QString caption;
  QWidget* widget = nullptr;
  QLayout* layout = nullptr;
  bool spans = false;
  FormRow(QString c, QWidget* w) : caption(std::move(c)), widget(w) {}
  FormRow(QString c, QLayout* l) : caption(std::move(c)), layout(l) {}
  static FormRow across(QWidget* w) { return span(FormRow({}, w)); }
  static FormRow across(QLayout* l) { return span(FormRow({}, l)); }

 private:
  static FormRow span(FormRow r) {
    r.spans = true;
    return r;
  }
};

// Rows in a group box of `group`'s title, or in the window itself when it has none.
struct FormSection {
  QString group;
  std::vector<FormRow> rows;
};

struct CounterFormSetup {
  QString title = {};   // the window's
  QString prefix = {};  // the document number's ("XJ"); empty: the form has no number and no time
  // Where the number stands: the first rows of the first section ("单号：", then "时间：" when
  // timeCaption is given), or a line of its own above the sections, `lineEnd` at its right end
  // (timeLabel() there shows the time).
  bool numberLine = false;
  QString numberCaption = QStringLiteral("单号：");
  QString timeCaption = {};
  bool numberMarked = true;  // the number in bold red
  QWidget* lineEnd = nullptr;
  QWidget* above = nullptr;  // the member box, above everything
  QWidget* focus = nullptr;  // the input focused when the form is shown
  std::vector<FormSection> sections;
  std::vector<QWidget*> carried;  // the inputs a posting carries: locked while it is unknown
  bool askToClose = true;         // 关闭 asks "是否确定退出…"; false: closes at once
  QString tickCaption = QStringLiteral("打印小票");  // the foot's tick (printTick())
  bool enterMovesOn = false;  // Enter in an input moves to the next control (jx::ui::installEnterAsTab)
  // The posting button calls post() also while an attempt is open (the quick sale's checkout
  // shows the open payment again); false: the button resends it as it was.
  bool postSettles = false;
};

class CounterForm : public QDialog {
 public:
  // `postCaption`: the posting button's text. `ctx` must outlive the form.
  CounterForm(ClientContext& ctx, const QString& postCaption, QWidget* parent = nullptr);

  // The number and time stamped, the first time only (showing the form does it).
  void stamp();

  QLabel* numberLabel() const { return number_; }
  QLabel* timeLabel() const { return time_; }
  QCheckBox* printTick() const { return print_; }
  QPushButton* postButton() const { return post_; }
  QPushButton* closeButton() const { return close_; }

  void postClick();   // the posting button: an open attempt first, else post()
  void closeClick();  // 关闭: refused while a posting is unknown (mayClose())

 protected:
  // Lays the form out (its inputs made, parented to the form).
  void describe(CounterFormSetup setup);
  // The form's posting: its checks, then posting().post(…).
  virtual void post() = 0;
  // 关闭, Escape and the frame's close: false (the reason shown, naming the document) while the
  // form's posting is unknown.
  virtual bool mayClose();
  void reject() override;

  ClientContext& context() { return ctx_; }
  WindowPosting& posting() { return posting_; }
  // The document's number, asked for anew when the form's start could not reach the server.
  // Throws jx::remote::RemoteError.
  QString documentNumber();
  // After a posting: the slip `d` when the print tick is set, else `done` shown (as a warning
  // where the form always showed it so); then the form is closed.
  void receipt(const DanJu& d, const QString& done, bool warn = false);

 private:
  ClientContext& ctx_;
  WindowPosting posting_;
  CounterFormSetup setup_;
  QLabel *number_, *time_;
  QCheckBox* print_;
  QPushButton *post_, *close_;
  bool stamped_ = false;
};

}  // namespace jx::kit
