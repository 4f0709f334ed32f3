// Answering the department picker a button opens, as an operator does: a click on the node and
// on 选择, a click on 放弃, or Escape. The picker is modal, so the answer comes from a timer.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "kit/trees/tree_editor.h"
#include "tests/support/when_modal.h"

namespace jx::staff::testing {

struct PickerAnswer {
  enum Way { Choose, GiveUp, Escape } way;
  const char* node;  // clicked first in every way
};

// Clicks `button` and answers the picker it opens; false when no picker came up. `title`, when
// given, receives the picker's title.
inline bool pickDepartment(QPushButton* button, const PickerAnswer& answer, QString* title = nullptr) {
  bool opened = false;
  auto watcher = jx::test::whenModal<jx::kit::TreePicker>([&](jx::kit::TreePicker* p) {
    opened = true;
    if (title) *title = p->windowTitle();
    const auto found = p->tree->findItems(QString::fromUtf8(answer.node), Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
      QTest::mouseClick(p->tree->viewport(), Qt::LeftButton, {}, p->tree->visualItemRect(found[0]).center());
    switch (answer.way) {
      case PickerAnswer::Choose: QTest::mouseClick(p->chooseButton, Qt::LeftButton); break;
      case PickerAnswer::GiveUp: QTest::mouseClick(p->giveUpButton, Qt::LeftButton); break;
      case PickerAnswer::Escape: QTest::keyClick(p, Qt::Key_Escape); break;
    }
  });
  QTest::mouseClick(button, Qt::LeftButton);
  if (watcher) delete watcher.data();
  return opened;
}

}  // namespace jx::staff::testing
