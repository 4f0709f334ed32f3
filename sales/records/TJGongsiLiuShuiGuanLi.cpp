/*
 * Builds the company journal list window from journal(ctx), attaches the journal panel on its left
 * through attachPanel, and gives it the shared commands with 流水 captions.
 */
#include "sales/records/TJGongsiLiuShuiGuanLi.h"

#include "sales/records/records_panel.h"
#include "sales/records/records_setup.h"


TJGongsiLiuShuiGuanLi::TJGongsiLiuShuiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::sales::journal(ctx), parent), panel_(jx::sales::attachPanel(this, jx::sales::journalPanel())) {
  setSidePanel(panel_, panel_->width());
  setActions(jx::sales::commands(this, QStringLiteral("流水")));
}

