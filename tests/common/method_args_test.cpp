// Each posting method's struct sends every member at the position its name holds, and reads
// it back from there: a member bound to another argument's name would still build, and would
// post one value under another's name (the server reads the same struct, so only an older
// client, or a figure that happens to match, would show it). Each struct below is filled with
// every argument's own name, by member.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/method_args.h"

namespace {

using List = std::vector<std::string>;
namespace m = jx::methods;
// Every caller member holds its own name, so the caller's slots in each struct's sent list can be
// checked by name like any other member. Each struct below except KuCunPanDian shares this one
// caller.
const m::CallerArgs<std::string> kCaller{
    .YingPanID = "YingPanID", .GongSi = "GongSi", .CaoZuoYuanID = "CaoZuoYuanID", .CaoZuoYuan = "CaoZuoYuan"};

// The list sent is the argument names in order, and read back it gives the same struct.
template <class Args>
void expectNamedPositions(const Args& filled) {
  // Since each member holds its own name, the list sent is the member names in the order toList
  // places them. A member written to the wrong position shows up there as the wrong name.
  const List sent = m::toList<List>(filled);
  // argNames gives the names in the order each position is meant to hold. If DanHao and HuiYuanID
  // were swapped, position one would hold "HuiYuanID" where "DanHao" is expected, and the failure
  // names the struct through Args::kName.
  EXPECT_EQ(sent, m::argNames<Args>()) << Args::kName;
  // Checks the reading side: fromList must take each member back from the position toList wrote it
  // to. Writing the list out again must then give the same list, so a reader bound to another
  // member's position fails here even when the sending side is right.
  EXPECT_EQ(m::toList<List>(m::fromList<Args>(sent)), sent) << Args::kName;
}

// Designated initializers must follow declaration order, so each call below also spells out its
// struct's member order. Every string value equals its member's name, which makes a misplaced
// value readable in the failure output.
TEST(MethodArgsTest, EveryMemberIsSentAtThePositionOfItsName) {
  using S = std::string;
  // This is the smallest struct with a caller: one member after it.
  expectNamedPositions(m::YuJingFenXi<S>{.caller = kCaller, .CangKu = "CangKu"});
  // All five members are plain strings. Two of them swapped would still compile, so only the names
  // show it.
  expectNamedPositions(m::XianJinShouZhi<S>{.caller = kCaller,
                                            .DanHao = "DanHao",
                                            .LeiBie = "LeiBie",
                                            .MingCheng = "MingCheng",
                                            .ShuoMing = "ShuoMing",
                                            .JinE = "JinE"});
  // This struct's three amount members sit side by side, where a swap would keep the list's length
  // and types.
  expectNamedPositions(m::HuiYuanChongZhi<S>{.caller = kCaller,
                                             .DanHao = "DanHao",
                                             .HuiYuanID = "HuiYuanID",
                                             .FangShi = "FangShi",
                                             .ChongZhiJinE = "ChongZhiJinE",
                                             .ZengSongJine = "ZengSongJine",
                                             .ChongZhiHeJi = "ChongZhiHeJi",
                                             .JiFen = "JiFen",
                                             .ShuoMing = "ShuoMing"});
  // This is the caller plus four members.
  expectNamedPositions(m::HuiYuanTiXian<S>{
      .caller = kCaller, .DanHao = "DanHao", .HuiYuanID = "HuiYuanID", .JinE = "JinE", .ShuoMing = "ShuoMing"});
  // These are the same seven members as ShangPinTuiHuo below, in the same order, checked on their
  // own because the two structs are separate types.
  expectNamedPositions(m::ShangPinTuiHuoJinE<S>{.caller = kCaller,
                                                .DanHao = "DanHao",
                                                .HuiYuanID = "HuiYuanID",
                                                .JiFen = "JiFen",
                                                .ShuLiang = "ShuLiang",
                                                .HeJiJinE = "HeJiJinE",
                                                .ZhiFuJinE = "ZhiFuJinE",
                                                .ShuoMing = "ShuoMing"});
  // This struct has eight members after the caller, among them three numeric-looking ones
  // (ShuLiang, DanJia, HeJi) that a wrong binding could swap unseen.
  expectNamedPositions(m::KuCunXiuGai<S>{.caller = kCaller,
                                         .LeiXing = "LeiXing",
                                         .CangKu = "CangKu",
                                         .DanHao = "DanHao",
                                         .BianHao = "BianHao",
                                         .ShuLiang = "ShuLiang",
                                         .DanJia = "DanJia",
                                         .HeJi = "HeJi",
                                         .ShuoMing = "ShuoMing"});
  // This is ShangPinTuiHuoJinE's list with MingXi appended last.
  expectNamedPositions(m::ShangPinTuiHuo<S>{.caller = kCaller,
                                            .DanHao = "DanHao",
                                            .HuiYuanID = "HuiYuanID",
                                            .JiFen = "JiFen",
                                            .ShuLiang = "ShuLiang",
                                            .HeJiJinE = "HeJiJinE",
                                            .ZhiFuJinE = "ZhiFuJinE",
                                            .ShuoMing = "ShuoMing",
                                            .MingXi = "MingXi"});
  // This is the caller plus four members.
  expectNamedPositions(m::KuCunDanJu<S>{
      .caller = kCaller, .ShiJian = "ShiJian", .DanHao = "DanHao", .LeiXing = "LeiXing", .DanJu = "DanJu"});
  // This is the longest list here, thirteen members after the caller, including four amount
  // members in a row.
  expectNamedPositions(m::FuFeiJieSuan<S>{.caller = kCaller,
                                          .ShiJian = "ShiJian",
                                          .DanHao = "DanHao",
                                          .LeiXing = "LeiXing",
                                          .FangShi = "FangShi",
                                          .HuiYuanID = "HuiYuanID",
                                          .HuiYuanMingCheng = "HuiYuanMingCheng",
                                          .XiaoFeiJinE = "XiaoFeiJinE",
                                          .ShiFuJinE = "ShiFuJinE",
                                          .QianKuanJinE = "QianKuanJinE",
                                          .ChengBenJinE = "ChengBenJinE",
                                          .ShiYou = "ShiYou",
                                          .ShuoMing = "ShuoMing",
                                          .DanJu = "DanJu"});
  // This is the caller plus four members.
  expectNamedPositions(m::YuanGongJiaoBan<S>{
      .caller = kCaller, .BianHao = "BianHao", .JinE = "JinE", .JieBanID = "JieBanID", .ShuoMing = "ShuoMing"});
  // DiaohuID and DiaoRuID are neighbours. Their values are only told apart by the name each
  // carries.
  expectNamedPositions(m::YeWuZhuanZhang<S>{.caller = kCaller,
                                            .DanHao = "DanHao",
                                            .LeiBie = "LeiBie",
                                            .DiaohuID = "DiaohuID",
                                            .DiaoRuID = "DiaoRuID",
                                            .JinE = "JinE",
                                            .ShuoMing = "ShuoMing"});
  // The first three members (DanHao, HuiYuanID, JiFen) open this struct and the next two.
  expectNamedPositions(m::JiFenDuiHuan<S>{.caller = kCaller,
                                          .DanHao = "DanHao",
                                          .HuiYuanID = "HuiYuanID",
                                          .JiFen = "JiFen",
                                          .ShuLiang = "ShuLiang",
                                          .ShuoMing = "ShuoMing"});
  // This is JiFenDuiHuan's list with MingXi appended last.
  expectNamedPositions(m::JiFenLiPinDuiHuan<S>{.caller = kCaller,
                                               .DanHao = "DanHao",
                                               .HuiYuanID = "HuiYuanID",
                                               .JiFen = "JiFen",
                                               .ShuLiang = "ShuLiang",
                                               .ShuoMing = "ShuoMing",
                                               .MingXi = "MingXi"});
  // JinE takes the place where JiFenDuiHuan has ShuLiang.
  expectNamedPositions(m::JiFenXianJinDuiHuan<S>{.caller = kCaller,
                                                 .DanHao = "DanHao",
                                                 .HuiYuanID = "HuiYuanID",
                                                 .JiFen = "JiFen",
                                                 .JinE = "JinE",
                                                 .ShuoMing = "ShuoMing"});
  // LeiBie comes before HuiYuanID here, unlike the JiFen structs above.
  expectNamedPositions(m::JiFenBianDong<S>{.caller = kCaller,
                                           .DanHao = "DanHao",
                                           .LeiBie = "LeiBie",
                                           .HuiYuanID = "HuiYuanID",
                                           .JiFen = "JiFen",
                                           .ShuoMing = "ShuoMing"});
  // There is no caller member here, so the expected list holds only these three names.
  expectNamedPositions(m::KuCunPanDian<S>{.CangKu = "CangKu", .BianHao = "BianHao", .ShuLiang = "ShuLiang"});
}

}  // namespace
