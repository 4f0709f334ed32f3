// The window registry; see window_registry.h.
#include "kit/window_registry.h"

#include <QHash>

namespace jx::kit {

namespace {

QHash<QString, WindowFactory>& registry() {
  static QHash<QString, WindowFactory> r;
  return r;
}

HandoverFactory& handoverFactory() {
  static HandoverFactory f;
  return f;
}

QHash<QString, DetailsOpener>& openers() {
  static QHash<QString, DetailsOpener> o;
  return o;
}

QHash<QString, ChooserOpener>& choosers() {
  static QHash<QString, ChooserOpener> c;
  return c;
}

QHash<QString, RecordFinder>& finders() {
  static QHash<QString, RecordFinder> f;
  return f;
}

}  // namespace

// insert replaces any factory already registered under the same name, so the last registration for
// a permission name wins.
void registerWindow(const QString& permissionName, WindowFactory make) {
  registry().insert(permissionName, std::move(make));
}

bool windowRegistered(const QString& permissionName) { return registry().contains(permissionName); }

void unregisterWindow(const QString& permissionName) { registry().remove(permissionName); }

// QHash::value returns a default-constructed std::function for an unknown name, so callers must
// test the result for emptiness before calling it.
WindowFactory registeredWindow(const QString& permissionName) { return registry().value(permissionName); }

// Only one handover factory is kept: a second registration replaces the first, and
// handoverWindow() returns an empty function until the first registration.
void registerHandoverWindow(HandoverFactory make) { handoverFactory() = std::move(make); }

const HandoverFactory& handoverWindow() { return handoverFactory(); }

void registerDetailsOpener(const QString& caption, DetailsOpener open) { openers().insert(caption, std::move(open)); }

DetailsOpener detailsOpener(const QString& caption) { return openers().value(caption); }

void registerChooser(const QString& caption, ChooserOpener open) { choosers().insert(caption, std::move(open)); }

ChooserOpener registeredChooser(const QString& caption) { return choosers().value(caption); }

void registerRecordFinder(const QString& caption, RecordFinder find) { finders().insert(caption, std::move(find)); }

RecordFinder recordFinder(const QString& caption) { return finders().value(caption); }

}  // namespace jx::kit
