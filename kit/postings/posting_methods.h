// The posting server methods as a window calls them: it fills its method's arguments by name
// (common/method_args.h, the structs the server reads) and postingStep() makes the step its
// WindowPosting sends. The wire keeps the positional list; only method_args.h knows the order.
//
//   posting_.post(jx::kit::postingStep(jx::kit::XianJinShouZhi{
//                     .caller = jx::kit::callerArgs(ctx_), .DanHao = number, .LeiBie = kind, ...}),
//                 texts, posted);
#pragma once

#include <QString>
#include <QStringList>

#include "common/method_args.h"
#include "kit/postings/posting_attempt.h"

namespace jx::kit {

class ClientContext;

using CallerArgs = jx::methods::CallerArgs<QString>;
using FuFeiJieSuan = jx::methods::FuFeiJieSuan<QString>;
using HuiYuanChongZhi = jx::methods::HuiYuanChongZhi<QString>;
using HuiYuanTiXian = jx::methods::HuiYuanTiXian<QString>;
using JiFenBianDong = jx::methods::JiFenBianDong<QString>;
using JiFenDuiHuan = jx::methods::JiFenDuiHuan<QString>;
using JiFenLiPinDuiHuan = jx::methods::JiFenLiPinDuiHuan<QString>;
using JiFenXianJinDuiHuan = jx::methods::JiFenXianJinDuiHuan<QString>;
using KuCunDanJu = jx::methods::KuCunDanJu<QString>;
using KuCunPanDian = jx::methods::KuCunPanDian<QString>;
using KuCunXiuGai = jx::methods::KuCunXiuGai<QString>;
using ShangPinTuiHuo = jx::methods::ShangPinTuiHuo<QString>;
using ShangPinTuiHuoJinE = jx::methods::ShangPinTuiHuoJinE<QString>;
using XianJinShouZhi = jx::methods::XianJinShouZhi<QString>;
using YeWuZhuanZhang = jx::methods::YeWuZhuanZhang<QString>;
using YuJingFenXi = jx::methods::YuJingFenXi<QString>;
using YuanGongJiaoBan = jx::methods::YuanGongJiaoBan<QString>;

// YingPan, GongSiID, CaoZuoYuanID, CaoZuoYuan of the signed-in operator.
CallerArgs callerArgs(ClientContext& ctx);

// The call of one posting method with these arguments, as a step of a posting.
template <class Args>
PostingStep postingStep(const Args& args) {
  return {QString::fromUtf8(Args::kName), jx::methods::toList<QStringList>(args)};
}

}  // namespace jx::kit
