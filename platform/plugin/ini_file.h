// A small INI reader and single-key writer for settings files that other programs share:
// a write changes one line and keeps every other byte (sections, comments, order, line
// ends, Chinese text) as it was, and never creates a missing file.
#pragma once

#include <QString>
#include <optional>

namespace jx::plugin {

// The trimmed value of `key` in `section` (both matched without regard to case, as the
// Windows profile functions do); nullopt when the file, the section or the key is missing.
std::optional<QString> readIniValue(const QString& path, const QString& section,
                                    const QString& key);

// Sets `key` in `section` of an existing file, adding the key or the section when missing.
// Line breaks in `value` are dropped so a value cannot add keys. False when the file does
// not exist or cannot be written.
bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value);

}  // namespace jx::plugin
