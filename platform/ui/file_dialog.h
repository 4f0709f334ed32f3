// The program's file dialog: Qt's own dialog, the same on every desktop, with Chinese texts
// whether or not Qt's translations are installed, the style's icons (a bare desktop has no
// icon theme) and dates written yyyy-MM-dd hh:mm. The real services and the report windows
// open files through it.
#pragma once

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace jx::ui {

enum class FileDialogMode { Open, Save };

// A configured dialog, not shown yet. `suggestedName` is the file name a save proposes.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& caption, const QString& filter,
                                            FileDialogMode mode, const QString& suggestedName = QString());

// Shows the dialog modally: the chosen file, or empty text when the operator gave up.
QString chooseFile(QWidget* parent, const QString& caption, const QString& filter, FileDialogMode mode,
                   const QString& suggestedName = QString());

}  // namespace jx::ui
