/*
 * Builds a proposed number from the prefix and the context's clock, then has the server reserve
 * it. startDocument turns a RemoteError into an empty label and ctx.dataFailed(). documentNumberIn
 * treats an empty label as "ask again", so a posting still gets a number, or throws.
 */
#include "kit/postings/document_number.h"

#include <QLabel>

#include "kit/client_context.h"
#include "kit/texts.h"
#include "platform/remote/connection.h"
#include "platform/remote/server_methods.h"
#include "platform/ui/services.h"

namespace jx::kit {

QString newDocumentNumber(ClientContext& ctx, const QString& prefix) {
  const QString proposal = documentNumber(prefix, ctx.ui().now());
  jx::remote::TServerMethods1Client methods(ctx.connection());
  return methods.JX_DocumentNumber(proposal);
}

void startDocument(ClientContext& ctx, QLabel* label, const QString& prefix) {
  label->clear();
  try {
    label->setText(newDocumentNumber(ctx, prefix));
  } catch (const jx::remote::RemoteError&) {
    ctx.dataFailed();
  }
}

QString documentNumberIn(ClientContext& ctx, QLabel* label, const QString& prefix) {
  if (label->text().trimmed().isEmpty()) label->setText(newDocumentNumber(ctx, prefix));
  return label->text().trimmed();
}

}  // namespace jx::kit
