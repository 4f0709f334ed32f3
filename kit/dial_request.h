// The dial request behind every "联系" command (operators, members, contacts, staff,
// suppliers, call records): after the window's own permission and selection checks, it asks
// the dial question and hands the number to the telephony plug-in through JX_xtpz.ini.
#pragma once

#include <QString>

#include "platform/plugin/telephony_channel.h"

class QWidget;

namespace jx::kit {

// Asks "是否确定拨打" + kind + "：《" + trimmed name + "》" + what is dialled (Yes/No, "您好")
// over `parent`; on Yes writes the trimmed number to HaoMa of section DHJianShi of
// JX_xtpz.ini in the current directory, or warns "配置文件不全或不存在" when the file is
// missing. True when the number was written.
bool dialRequest(QWidget* parent, jx::plugin::DialTarget target, const QString& name,
                 const QString& number);

}  // namespace jx::kit
