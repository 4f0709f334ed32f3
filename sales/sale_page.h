// The sale page as the code that works on its document sees it: the document read from the
// page and shown in it, and the few commands around it. The suspension talks to the page
// through this only, so the page's widgets stay the page's own.
#pragma once

#include <QString>

#include "sales/sale_document.h"

class QWidget;

namespace jx::sales {

class SalePage {
 public:
  // The page itself: messages stand over it; it carries the title and closes.
  virtual QWidget* widget() = 0;
  // The document as the page holds it, totals and payable computed; DanHao is the number
  // shown (empty: none).
  virtual SaleDocument document() const = 0;
  // `doc` into the page: its number, figures, remark and lines, its member looked up (the
  // member's present level rate replaces the document's), and the operator at the quantity of
  // the last line. The commission staff stays as it is.
  virtual void showDocument(const SaleDocument& doc) = 0;
  // No number shown: the next posting asks the server for one.
  virtual void clearNumber() = 0;
  // The number to post under, asked for anew when none is shown. Throws jx::remote::RemoteError.
  virtual QString numberToPost() = 0;
  // A new, empty document under a new number.
  virtual void XinJianDanJu() = 0;

 protected:
  ~SalePage() = default;  // not deleted through the face
};

}  // namespace jx::sales
