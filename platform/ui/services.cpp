#include "platform/ui/services.h"

#include "platform/ui/file_dialog.h"
#include "platform/ui/window_setup.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTimer>

namespace jx::ui {
namespace {

// A short text would make a box so narrow that the title bar cuts its title ("您好" shown as
// "…"). The box sizes itself anew from its layout whenever that changes, so the least width
// goes into the layout (its button row spans it) rather than onto the box, where the next
// sizing would undo it.
class TitledMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    if (auto* buttons = findChild<QDialogButtonBox*>(); buttons && layout()) {
      const QMargins m = layout()->contentsMargins();
      buttons->setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarChrome - m.left() - m.right());
    }
    QMessageBox::showEvent(event);
  }
};

class RealServices final : public Services {
 public:
  Answer messageBox(QWidget* parent, const QString& title, const QString& text, Icon icon,
                    Buttons buttons) override {
    const auto box = makeMessageBox(parent, title, text, icon, buttons);
    switch (box->exec()) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      case QMessageBox::Cancel: return Answer::Cancel;
      default: return Answer::Ok;
    }
  }
  QDateTime now() override { return QDateTime::currentDateTime(); }
  void later(int ms, QObject* owner, std::function<void()> fn) override {
    QTimer::singleShot(ms, owner, std::move(fn));
  }
  QString saveFileName(QWidget* parent, const QString& caption, const QString& filter) override {
    return chooseFile(parent, caption, filter, FileDialogMode::Save);
  }
  QString openFileName(QWidget* parent, const QString& caption, const QString& filter) override {
    return chooseFile(parent, caption, filter, FileDialogMode::Open);
  }
  bool choosePrinter(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  bool startProgram(const QString& program, const QStringList& args) override {
    return QProcess::startDetached(program, args);
  }
  bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

RealServices& real() {
  static RealServices s;
  return s;
}
std::unique_ptr<Services>& installed() {
  static std::unique_ptr<Services> s;
  return s;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& title, const QString& text, Icon icon,
                                            Buttons buttons) {
  auto box = std::make_unique<TitledMessageBox>(parent);
  // Centred on its window or the screen once its size is known, and again as it sizes itself
  // anew (its text wraps, its title widens it): Qt places it with the size it had before.
  centreWhenShown(box.get());
  box->setWindowTitle(title);
  box->setText(text);
  switch (icon) {
    case Icon::Information: box->setIcon(QMessageBox::Information); break;
    case Icon::Warning: box->setIcon(QMessageBox::Warning); break;
    case Icon::Error: box->setIcon(QMessageBox::Critical); break;
    case Icon::Question: box->setIcon(QMessageBox::Question); break;
    case Icon::None: box->setIcon(QMessageBox::NoIcon); break;
  }
  switch (buttons) {
    case Buttons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case Buttons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  return box;
}

Services& services() { return installed() ? *installed() : real(); }

std::unique_ptr<Services> setServices(std::unique_ptr<Services> s) {
  auto previous = std::move(installed());
  installed() = std::move(s);
  return previous;
}

void information(QWidget* p, const QString& t, const QString& x) {
  services().messageBox(p, t, x, Icon::Information, Buttons::Ok);
}
void warning(QWidget* p, const QString& t, const QString& x) {
  services().messageBox(p, t, x, Icon::Warning, Buttons::Ok);
}
void error(QWidget* p, const QString& t, const QString& x) { services().messageBox(p, t, x, Icon::Error, Buttons::Ok); }
bool question(QWidget* p, const QString& t, const QString& x) {
  return services().messageBox(p, t, x, Icon::Question, Buttons::YesNo) == Answer::Yes;
}
QDateTime now() { return services().now(); }

}  // namespace jx::ui
