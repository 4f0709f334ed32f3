// See salary_templates.h.
#include "staff/salary_templates.h"

#include <QRegularExpression>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "kit/texts.h"

namespace jx::staff {

// Compares `kind` with the three kind names in order; any other kind gets an empty list.
QStringList itemPresets(const QString& kind) {
  if (kind == kSalaryKinds[0])
    return {QStringLiteral("基本工资"), QStringLiteral("岗位工资"), QStringLiteral("学历工资"), QStringLiteral("工龄工资")};
  if (kind == kSalaryKinds[1])
    return {QStringLiteral("岗位补贴"), QStringLiteral("通讯补贴"), QStringLiteral("往房补贴"), QStringLiteral("伙食费补贴")};
  if (kind == kSalaryKinds[2]) return {QStringLiteral("保险")};
  return {};
}

// The pattern takes digits with an optional point and optional further digits, or a point followed
// by digits. So '12', '12.' and '.5' pass, while '.' and '1,000' fail. Text that passes must also
// parse as Money.
bool readableAmount(const QString& typed) {
  static const QRegularExpression amount(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
  return amount.match(typed.trimmed()).hasMatch() && jx::Money::parse(typed.trimmed().toStdString()).has_value();
}

// Every template field is bound for both paths, and the stamp `at` goes to MB_ShiJian as date and
// time.
void addTemplateSaveSteps(jx::remote::TBatch& batch, bool adding, const SalaryTemplate& t, const QDateTime& at) {
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), t.number).set(QStringLiteral("g"), t.company).set(QStringLiteral("l"), t.category);
  p.set(QStringLiteral("m"), t.name).set(QStringLiteral("s"), t.note).set(QStringLiteral("f"), t.fraction);
  p.set(QStringLiteral("t"), at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  // A change updates the row of the template's number and returns before the insert's extra date
  // parameter is bound.
  if (!adding) {
    batch.execute(QStringLiteral("update ") + kTemplateTable +
                      QStringLiteral(" set MB_GongSiID=:g,MB_LeiBie=:l,MB_MingCheng=:m,MB_ShuoMing=:s,MB_JSFS1=:f,"
                                     "MB_ShiJian=:t where MB_BianHao=:b"),
                  p, 1);
    return;
  }
  // A number taken meanwhile fails the insert on the unique number.
  p.set(QStringLiteral("r"), at.toString(QStringLiteral("yyyy-MM-dd")));
  batch.execute(QStringLiteral("insert into ") + kTemplateTable +
                    QStringLiteral("(MB_BianHao,MB_GongSiID,MB_LeiBie,MB_MingCheng,MB_ShuoMing,MB_JSFS1,MB_ShiJian,MB_RiQi) "
                                   "values(:b,:g,:l,:m,:s,:f,:t,:r)"),
                p, 1);
}

// The template row goes first, guarded by the not-exists check on staff whose YG_GongZiMoKuai
// holds the number. The items of every kind then go by PZ_BianHao alone, with no staff check of
// their own.
void addTemplateDeleteSteps(jx::remote::TBatch& batch, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), number.trimmed());
  batch.execute(QStringLiteral("Delete from ") + kTemplateTable +
                    QStringLiteral(" where MB_BianHao=:b and not exists "
                                   "(select YG_ID from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongZiMoKuai=:b)"),
                p, 1);
  batch.execute(QStringLiteral("Delete from ") + kItemTable + QStringLiteral(" where PZ_BianHao=:b"), p);
}

// Sets the number to itself, changing nothing, so the statement matches a row only when the
// template is stored. The number is trimmed as in the delete.
void addTemplateExistsGuard(jx::remote::TBatch& batch, const QString& number) {
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), number.trimmed());
  batch.execute(QStringLiteral("update ") + kTemplateTable + QStringLiteral(" set MB_BianHao=MB_BianHao where MB_BianHao=:b"),
                p, 1);
}

}  // namespace jx::staff
