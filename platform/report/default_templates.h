// The templates shipped with the client, one per name the windows print with and per leaf of
// the template catalogue. They are made from a compact description (default_templates.cpp);
// jx_report_make_templates writes them to resources/templates/.
#pragma once

#include <QStringList>

#include "platform/report/report_template.h"

namespace jx::report {

// Every default template name, in catalogue order.
QStringList defaultTemplateNames();

// The default template `name`; an empty template for a name that has none.
ReportTemplate makeDefaultTemplate(const QString& name);

}  // namespace jx::report
