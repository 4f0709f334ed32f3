// Salary templates and their items, the rules without widgets: the template number, the item
// presets, and the writes as batches (a template's delete refused while staff name it, an item
// added or changed only while its template exists). Both windows of the family use these.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace jx::remote { class TBatch; }

namespace jx::staff {

inline const QString kTemplateTable = QStringLiteral("GSCW_YuanGongGongZiMoBan_SJB");
inline const QString kItemTable = QStringLiteral("GSCW_GongZiMoBanPeiZhi_SJB");
inline const QString kSalaryKinds[3] = {QStringLiteral("工资项目"), QStringLiteral("补贴项目"), QStringLiteral("扣款项目")};

// A template's number: this prefix and the time of 添加 (kit/postings/document_number.h).
inline const QString kTemplatePrefix = QStringLiteral("MB");
// The item names offered for `kind` (any other name is accepted).
QStringList itemPresets(const QString& kind);
// An amount or fraction as typed that the payroll can read: digits with at most one decimal
// point, at least one digit, at most four decimals, within the range of amounts.
bool readableAmount(const QString& typed);

// A template as the form holds it.
struct SalaryTemplate {
  QString number, company, category, name, note, fraction;
};
// Adds the template (a number taken meanwhile fails the insert on the unique number) or changes the
// stored one of its number (one row expected); `at` stamps it.
void addTemplateSaveSteps(jx::remote::TBatch& batch, bool adding, const SalaryTemplate& t, const QDateTime& at);

// Deletes the template's items of every kind and the template, only while no staff record
// names it; the template row must exist (one row), so staff added meanwhile fail the batch.
void addTemplateDeleteSteps(jx::remote::TBatch& batch, const QString& number);
// Touches the template row (one expected) so an item is written only while its template exists.
void addTemplateExistsGuard(jx::remote::TBatch& batch, const QString& number);

}  // namespace jx::staff
