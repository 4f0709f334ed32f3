// What the payroll window shows and writes, apart from its widgets: the run and payslip lists, the
// audit and void statements, and the printed sheet of a run with its ticked payslips. The window
// (TJGongZiFaFangGuanLi) wires these to its buttons.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"

class QWidget;

namespace jx::kit {
class ClientContext;
class ColourBox;
}
namespace jx::remote {
class TBatch;
}

namespace jx::staff::payroll {

inline const QString kRuns = QStringLiteral("GSCW_YuanGongGongZiShengChengQingKuang_SJB");
inline const QString kSlips = QStringLiteral("GSCW_YuanGongGongZiFaFangLinShi_SJB");

// The twelve latest runs, and the payslips of a month (paid ones in `paid`'s colour, the others
// in `waiting`'s).
jx::kit::PagedListSetup runList();
jx::kit::PagedListSetup slipList(const jx::kit::ColourBox* paid, const jx::kit::ColourBox* waiting);

// The first value of `sql`; nullopt after a failure, told over `parent` as the general failure
// (no reconnection).
std::optional<QString> firstValue(jx::kit::ClientContext& ctx, QWidget* parent, const QString& sql,
                                  const QVariantMap& params);

// The run `runId` audited at `now`, unless it already is (the update then finds no row).
void addAudit(jx::remote::TBatch& batch, const QString& runId, const QDateTime& now);
// Every payslip and the run of `month` deleted.
void addVoid(jx::remote::TBatch& batch, const QString& month);

// "工资发放详细表": the run's row of `runs` and the ticked payslips, an unpaid one without its
// 实发工资.
jx::kit::DanJu payrollSheet(const jx::kit::PagedList& runs, int run, const jx::kit::PagedList& slips,
                            const QDateTime& now);

}  // namespace jx::staff::payroll
