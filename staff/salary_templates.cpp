// See salary_templates.h.
#include "staff/salary_templates.h"

#include <QRegularExpression>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "kit/texts.h"

namespace jx::staff {

QStringList itemPresets(const QString& kind) {
  if (kind == kSalaryKinds[0])
    return {QStringLiteral("基本工资"), QStringLiteral("岗位工资"), QStringLiteral("学历工资"), QStringLiteral("工龄工资")};
  if (kind == kSalaryKinds[1])
    return {QStringLiteral("岗位补贴"), QStringLiteral("通讯补贴"), QStringLiteral("往房补贴"), QStringLiteral("伙食费补贴")};
  if (kind == kSalaryKinds[2]) return {QStringLiteral("保险")};
  return {};
}

bool readableAmount(const QString& typed) {
  static const QRegularExpression amount(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
  return amount.match(typed.trimmed()).hasMatch() && jx::Money::parse(typed.trimmed().toStdString()).has_value();
}

void addTemplateDeleteSteps(jx::remote::TBatch& batch, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), number.trimmed());
  batch.execute(QStringLiteral("Delete from ") + kTemplateTable +
                    QStringLiteral(" where MB_BianHao=:b and not exists "
                                   "(select YG_ID from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongZiMoKuai=:b)"),
                p, 1);
  batch.execute(QStringLiteral("Delete from ") + kItemTable + QStringLiteral(" where PZ_BianHao=:b"), p);
}

void addTemplateExistsGuard(jx::remote::TBatch& batch, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), number.trimmed());
  batch.execute(QStringLiteral("update ") + kTemplateTable + QStringLiteral(" set MB_BianHao=MB_BianHao where MB_BianHao=:b"),
                p, 1);
}

}  // namespace jx::staff
