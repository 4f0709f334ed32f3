// The arguments of the posting server methods, one struct per method, shared by the client
// that sends them and the server that reads them. On the wire a call stays a positional list of
// texts; each struct's fields() names that list's order once, and toList()/fromList() are the
// only code that knows a position. `Text` is QString on the client and std::string on the
// server.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace jx::methods {

// The four leading arguments of the business methods: the client's machine id, the operator's
// company, the operator's id and login name.
template <class Text>
struct CallerArgs {
  Text YingPanID, GongSi, CaoZuoYuanID, CaoZuoYuan;
};

// Every struct below: kName, the method; `caller` where the method takes the four leading
// arguments; fields(s, f) calls f(name, member) for its own arguments in the order sent.

template <class Text>
struct YuJingFenXi {
  static constexpr const char* kName = "SW_YuJingFenXi";
  CallerArgs<Text> caller;
  Text CangKu;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("CangKu", s.CangKu);
  }
};

template <class Text>
struct XianJinShouZhi {
  static constexpr const char* kName = "SW_XianJinShouZhi";
  CallerArgs<Text> caller;
  Text DanHao, LeiBie, MingCheng, ShuoMing, JinE;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("LeiBie", s.LeiBie);
    f("MingCheng", s.MingCheng);
    f("ShuoMing", s.ShuoMing);
    f("JinE", s.JinE);
  }
};

template <class Text>
struct HuiYuanChongZhi {
  static constexpr const char* kName = "SW_HuiYuanChongZhi";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, FangShi, ChongZhiJinE, ZengSongJine, ChongZhiHeJi, JiFen, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("FangShi", s.FangShi);
    f("ChongZhiJinE", s.ChongZhiJinE);
    f("ZengSongJine", s.ZengSongJine);
    f("ChongZhiHeJi", s.ChongZhiHeJi);
    f("JiFen", s.JiFen);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct HuiYuanTiXian {
  static constexpr const char* kName = "SW_HuiYuanTiXian";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JinE, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JinE", s.JinE);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct ShangPinTuiHuoJinE {
  static constexpr const char* kName = "SW_ShangPinTuiHuoJinE";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("ShuLiang", s.ShuLiang);
    f("HeJiJinE", s.HeJiJinE);
    f("ZhiFuJinE", s.ZhiFuJinE);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct KuCunXiuGai {
  static constexpr const char* kName = "SW_KuCunXiuGai";
  CallerArgs<Text> caller;
  Text LeiXing, CangKu, DanHao, BianHao, ShuLiang, DanJia, HeJi, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("LeiXing", s.LeiXing);
    f("CangKu", s.CangKu);
    f("DanHao", s.DanHao);
    f("BianHao", s.BianHao);
    f("ShuLiang", s.ShuLiang);
    f("DanJia", s.DanJia);
    f("HeJi", s.HeJi);
    f("ShuoMing", s.ShuoMing);
  }
};

// A return whole: the money side's arguments, then its lines as JSON text.
template <class Text>
struct ShangPinTuiHuo {
  static constexpr const char* kName = "SW_ShangPinTuiHuo";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JiFen, ShuLiang, HeJiJinE, ZhiFuJinE, ShuoMing, MingXi;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("ShuLiang", s.ShuLiang);
    f("HeJiJinE", s.HeJiJinE);
    f("ZhiFuJinE", s.ZhiFuJinE);
    f("ShuoMing", s.ShuoMing);
    f("MingXi", s.MingXi);
  }
};

// A stock-in, a stock-taking or a transfer's processing, the document as JSON text.
template <class Text>
struct KuCunDanJu {
  static constexpr const char* kName = "SW_KuCunDanJu";
  CallerArgs<Text> caller;
  Text ShiJian, DanHao, LeiXing, DanJu;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("ShiJian", s.ShiJian);
    f("DanHao", s.DanHao);
    f("LeiXing", s.LeiXing);
    f("DanJu", s.DanJu);
  }
};

// The checkout's payment and the document it settles (DanJu, JSON text).
template <class Text>
struct FuFeiJieSuan {
  static constexpr const char* kName = "SW_FuFeiJieSuan";
  CallerArgs<Text> caller;
  Text ShiJian, DanHao, LeiXing, FangShi, HuiYuanID, HuiYuanMingCheng, XiaoFeiJinE, ShiFuJinE, QianKuanJinE,
      ChengBenJinE, ShiYou, ShuoMing, DanJu;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("ShiJian", s.ShiJian);
    f("DanHao", s.DanHao);
    f("LeiXing", s.LeiXing);
    f("FangShi", s.FangShi);
    f("HuiYuanID", s.HuiYuanID);
    f("HuiYuanMingCheng", s.HuiYuanMingCheng);
    f("XiaoFeiJinE", s.XiaoFeiJinE);
    f("ShiFuJinE", s.ShiFuJinE);
    f("QianKuanJinE", s.QianKuanJinE);
    f("ChengBenJinE", s.ChengBenJinE);
    f("ShiYou", s.ShiYou);
    f("ShuoMing", s.ShuoMing);
    f("DanJu", s.DanJu);
  }
};

template <class Text>
struct YuanGongJiaoBan {
  static constexpr const char* kName = "SW_YuanGongJiaoBan";
  CallerArgs<Text> caller;
  Text BianHao, JinE, JieBanID, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("BianHao", s.BianHao);
    f("JinE", s.JinE);
    f("JieBanID", s.JieBanID);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct YeWuZhuanZhang {
  static constexpr const char* kName = "SW_YeWuZhuanZhang";
  CallerArgs<Text> caller;
  Text DanHao, LeiBie, DiaohuID, DiaoRuID, JinE, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("LeiBie", s.LeiBie);
    f("DiaohuID", s.DiaohuID);
    f("DiaoRuID", s.DiaoRuID);
    f("JinE", s.JinE);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct JiFenDuiHuan {
  static constexpr const char* kName = "SW_JiFenDuiHuan";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JiFen, ShuLiang, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("ShuLiang", s.ShuLiang);
    f("ShuoMing", s.ShuoMing);
  }
};

// A gift exchange whole: the points side's arguments, then its gifts as JSON text.
template <class Text>
struct JiFenLiPinDuiHuan {
  static constexpr const char* kName = "SW_JiFenLiPinDuiHuan";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JiFen, ShuLiang, ShuoMing, MingXi;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("ShuLiang", s.ShuLiang);
    f("ShuoMing", s.ShuoMing);
    f("MingXi", s.MingXi);
  }
};

template <class Text>
struct JiFenXianJinDuiHuan {
  static constexpr const char* kName = "SW_JiFenXianJinDuiHuan";
  CallerArgs<Text> caller;
  Text DanHao, HuiYuanID, JiFen, JinE, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("JinE", s.JinE);
    f("ShuoMing", s.ShuoMing);
  }
};

template <class Text>
struct JiFenBianDong {
  static constexpr const char* kName = "SW_JiFenBianDong";
  CallerArgs<Text> caller;
  Text DanHao, LeiBie, HuiYuanID, JiFen, ShuoMing;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("DanHao", s.DanHao);
    f("LeiBie", s.LeiBie);
    f("HuiYuanID", s.HuiYuanID);
    f("JiFen", s.JiFen);
    f("ShuoMing", s.ShuoMing);
  }
};

// The stock-taking of one product; no leading four (CangKu is the company).
template <class Text>
struct KuCunPanDian {
  static constexpr const char* kName = "SW_KuCunPanDian";
  Text CangKu, BianHao, ShuLiang;
  template <class S, class F>
  static void fields(S& s, F&& f) {
    f("CangKu", s.CangKu);
    f("BianHao", s.BianHao);
    f("ShuLiang", s.ShuLiang);
  }
};

// f(name, member) for every argument of `a` in the order sent, the leading four first.
template <class Args, class F>
void eachArg(Args& a, F&& f) {
  if constexpr (requires { a.caller; }) {
    f("YingPanID", a.caller.YingPanID);
    f("GongSi", a.caller.GongSi);
    f("CaoZuoYuanID", a.caller.CaoZuoYuanID);
    f("CaoZuoYuan", a.caller.CaoZuoYuan);
  }
  std::remove_const_t<Args>::fields(a, f);
}

// The names of a method's arguments in the order sent.
template <class Args>
std::vector<std::string> argNames() {
  std::vector<std::string> names;
  Args a{};
  eachArg(a, [&](const char* name, auto&) { names.emplace_back(name); });
  return names;
}

// The positional list sent on the wire (QStringList or std::vector<std::string>).
template <class List, class Args>
List toList(const Args& a) {
  List list;
  eachArg(a, [&](const char*, const auto& value) { list.push_back(value); });
  return list;
}

// The struct of a received list; the caller has checked its length (argNames().size()).
template <class Args, class List>
Args fromList(const List& list) {
  Args a{};
  std::size_t i = 0;
  eachArg(a, [&](const char*, auto& value) { value = list[i++]; });
  return a;
}

}  // namespace jx::methods
