// See counter_form.h.
#include "kit/postings/counter_form.h"

#include "platform/ui/window_setup.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/close_holds.h"
#include "kit/postings/document_number.h"
#include "kit/first_show.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "platform/ui/services.h"

namespace jx::kit {

// The number, time and foot widgets are made here but placed by describe(). posting_ is given this
// dialog as its window, so the attempt and its close hold belong to the form.
CounterForm::CounterForm(ClientContext& ctx, const QString& postCaption, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  // This placeholder stands until stamp() writes the server's number on first show.
  number_ = new QLabel(QStringLiteral("0000000000"), this);
  time_ = new QLabel(this);
  // The foot is parented by describe(), after the form's inputs: a widget given its parent
  // joins the end of the form's focus chain, so Tab reaches the foot last and the first input
  // takes the focus when the form opens.
  print_ = new QCheckBox;
  print_->setChecked(true);
  post_ = commandButton(postCaption, nullptr);
  close_ = commandButton(QStringLiteral("关闭"), nullptr);
  posting_.pressedBy(postCaption);
  // Forms without a prefix have no number, so their attempt gets an empty name. With "XJ…" in the
  // label (spaces trimmed) the name is "单号XJ…".
  posting_.namedBy([this] { return setup_.prefix.isEmpty() ? QString() : QStringLiteral("单号") + number_->text().trimmed(); });
  connect(post_, &QPushButton::clicked, this, &CounterForm::postClick);
  connect(close_, &QPushButton::clicked, this, &CounterForm::closeClick);
  // The dialog deletes itself once closed, so nothing may hold it past done().
  setAttribute(Qt::WA_DeleteOnClose);
  // Stamping waits for the first show: describe() has set the prefix by then, and the number
  // reflects when the form opened.
  onFirstShow(this, [this] {
    stamp();
    if (setup_.focus) setup_.focus->setFocus();
  });
}

// This installs the dialog's top-level layout, so it belongs in the derived form's constructor,
// after its inputs exist.
void CounterForm::describe(CounterFormSetup setup) {
  setup_ = std::move(setup);
  if (setup_.enterMovesOn) jx::ui::installEnterAsTab(this);
  const bool numbered = !setup_.prefix.isEmpty();
  if (setup_.numberMarked) number_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  print_->setText(setup_.tickCaption);
  auto* layout = new QVBoxLayout(this);
  if (setup_.above) layout->addWidget(setup_.above);
  if (numbered && setup_.numberLine) {
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(setup_.numberCaption, this));
    line->addWidget(number_);
    line->addStretch();
    if (setup_.lineEnd) line->addWidget(setup_.lineEnd);
    layout->addLayout(line);
  }
  // Only the first section takes the number and time rows, and only when they have no line of
  // their own.
  bool first = true;
  for (const FormSection& section : setup_.sections) {
    QWidget* box = section.group.isEmpty() ? nullptr : new QGroupBox(section.group, this);
    auto* form = box ? new QFormLayout(box) : new QFormLayout;
    if (first && numbered && !setup_.numberLine) {  // the number's (and the time's) rows open the first section
      form->addRow(setup_.numberCaption, number_);
      if (!setup_.timeCaption.isEmpty()) form->addRow(setup_.timeCaption, time_);
    }
    first = false;
    for (const FormRow& row : section.rows) {
      if (row.spans) {
        if (row.widget) form->addRow(row.widget);
        else form->addRow(row.layout);
      } else if (row.widget) {
        form->addRow(row.caption, row.widget);
      } else {
        form->addRow(row.caption, row.layout);
      }
    }
    if (box) layout->addWidget(box);
    else layout->addLayout(form);
  }
  // On a number line the time shows only when lineEnd is time_ itself, as with lineEnd =
  // timeLabel(). Otherwise it shows whenever a time caption is given.
  const bool timeShown = setup_.numberLine ? setup_.lineEnd == time_ : !setup_.timeCaption.isEmpty();
  if (!numbered) number_->hide();
  if (!numbered || !timeShown) time_->hide();
  for (QWidget* w : {static_cast<QWidget*>(print_), static_cast<QWidget*>(post_), static_cast<QWidget*>(close_)})
    w->setParent(this);
  layout->addLayout(buttonRow(print_, {post_, close_}));
  posting_.carries(QList<QWidget*>(setup_.carried.begin(), setup_.carried.end()));
  setWindowTitle(setup_.title);
}

void CounterForm::stamp() {
  if (stamped_ || setup_.prefix.isEmpty()) return;  // a refused posting retries under the same number
  // This is set before the request, so a failed startDocument still counts as stamped. The number
  // is then fetched by documentNumber() when posting.
  stamped_ = true;
  const QDateTime now = ctx_.ui().now();
  // On a RemoteError the label stays empty and dataFailed() runs; the time is written regardless.
  startDocument(ctx_, number_, setup_.prefix);
  time_->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}


void CounterForm::postClick() {
  // With postSettles false, settleOpen() deals with an open attempt and post() is skipped. With it
  // true, post() always runs.
  if (!setup_.postSettles && posting_.settleOpen()) return;
  post();
}

bool CounterForm::mayClose() { return jx::kit::mayClose(this); }

// Escape and the frame's close arrive here; skipping QDialog::reject() keeps the form open while
// mayClose() refuses.
void CounterForm::reject() {
  if (mayClose()) QDialog::reject();
}

void CounterForm::closeClick() {
  if (!mayClose()) return;
  // done() is used rather than reject(), which would run mayClose() a second time.
  if (!setup_.askToClose || jx::ui::question(this, kHello, QStringLiteral("是否确定退出") + windowTitle()))
    done(QDialog::Rejected);
}

// A RemoteError here propagates out of the form's post().
QString CounterForm::documentNumber() { return documentNumberIn(ctx_, number_, setup_.prefix); }

void CounterForm::receipt(const DanJu& d, const QString& doneText, bool warn) {
  // Every branch ends in done(Accepted), which closes and deletes the form.
  if (print_->isChecked()) DaYinDanJu(ctx_, d, this);
  else if (warn) jx::ui::warning(this, kHello, doneText);
  else jx::ui::information(this, kHello, doneText);
  done(QDialog::Accepted);
}

}  // namespace jx::kit
