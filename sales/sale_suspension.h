// The sale page's suspended orders: "挂单" parks the page's document as an order (a new one, or
// the one the page resumed, replaced), and a page opened on an order ("挂单结算") loads it.
#pragma once

#include <QString>

namespace jx::kit {
class ClientContext;
class WindowPosting;
}

namespace jx::sales {

class SalePage;

class SaleSuspension {
 public:
  // `page` holds the document and owns this; `posting` is the page's, shared with its settle.
  // `resumeNumber` (empty: none) is the order the page was opened on, shown under
  // `resumeCaption` + "挂单结算".
  SaleSuspension(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& posting, SalePage& page, QString resumeNumber,
                 QString resumeCaption);

  // "挂单": asks, then posts the document as the page's posting: a lost answer keeps the page
  // locked as sent until 挂单 (or 结算) settles it.
  void suspend();
  // The order opened on, into the page: its number, figures, member (at the present rate) and
  // lines. Gone: told, and the page closes; unreadable: the page keeps no number.
  void resume();
  // The page's open attempt is a 挂单, not a settle.
  bool suspending() const { return suspending_; }
  // The page starts a new document, no suspended one.
  void forgetResumed() { resumeNumber_.clear(); }

 private:
  jx::kit::ClientContext& ctx_;
  jx::kit::WindowPosting& posting_;
  SalePage& page_;
  QString resumeNumber_, resumeCaption_;
  bool suspending_ = false;
};

}  // namespace jx::sales
