// Everything a window does that a test must be able to answer or observe: message boxes,
// file and printer choices, the clock, and starting programs or opening documents. Windows
// call these functions; tests install a fake with setServices().
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMessageBox;
class QObject;
class QWidget;
class QPrinter;

namespace jx::ui {

enum class Icon { Information, Warning, Error, Question, None };  // None: the text alone
enum class Buttons { Ok, YesNo, OkCancel, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

class Services {
 public:
  virtual ~Services() = default;
  virtual Answer messageBox(QWidget* parent, const QString& title, const QString& text, Icon icon,
                            Buttons buttons) = 0;
  virtual QDateTime now() = 0;
  // Runs `fn` once after `ms` milliseconds unless `owner` is gone by then: the event loop's
  // timer in the program, a clock the test advances in tests.
  virtual void later(int ms, QObject* owner, std::function<void()> fn) = 0;
  // Empty text when the operator gave up.
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
  virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;  // false: given up
  virtual bool startProgram(const QString& program, const QStringList& args) = 0;  // argument list, no shell
  virtual bool openUrl(const QUrl& url) = 0;  // documents and web addresses with the desktop's program
};

// What a desktop's title bar takes beside the title (icon, minimise, maximise, close; 170 pixels
// on the desktops the program runs on): a window narrower than its title and this cuts the title.
inline constexpr int kTitleBarChrome = 170;

// The box the real services show for messageBox(), not yet shown: tests measure it.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& title, const QString& text, Icon icon,
                                            Buttons buttons);

// The process-wide services; real dialogs unless a test installed others.
Services& services();
// Installs `s` (tests); nullptr restores the real services. Returns the previous fake, if any.
std::unique_ptr<Services> setServices(std::unique_ptr<Services> s);

// Shorthands in the system's way of asking: title first, then the text.
void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void error(QWidget* parent, const QString& title, const QString& text);
bool question(QWidget* parent, const QString& title, const QString& text);  // Yes/No → true on Yes
QDateTime now();

}  // namespace jx::ui
