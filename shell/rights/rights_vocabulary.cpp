// The rights vocabulary as data. Each row is a node in tree order with its depth; parents and
// children are derived once from the depths.
#include "shell/rights/rights_vocabulary.h"

#include <functional>

namespace jx::shell {

namespace {

struct Row {
  int depth;
  const char* text;
};

// Groups (0), windows (1), actions (2), sub-actions (3), in the order the editor shows them.
constexpr Row kRows[] = {
    {0, "系统维护"},
    {1, "公司信息管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {1, "系统基本配置"},
    {1, "短信平台配置"},
    {1, "短信预设管理"},
    {1, "打印模板管理"},
    {2, "打印"},
    {2, "设计"},
    {0, "办公中心"},
    {1, "通话记录管理"},
    {2, "详细"},
    {2, "删除"},
    {2, "联系"},
    {2, "短信"},
    {2, "导出"},
    {2, "打印"},
    {1, "在线短信发送"},
    {1, "员工奖罚管理"},
    {1, "员工业务对账"},
    {2, "员工"},
    {2, "作废"},
    {2, "导出"},
    {2, "打印"},
    {1, "员工交班管理"},
    {1, "业务转账管理"},
    {1, "工资模板管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {1, "工资发放管理"},
    {2, "生成"},
    {2, "审核"},
    {2, "作废"},
    {2, "导出"},
    {2, "打印"},
    {2, "批量"},
    {2, "发放"},
    {1, "会员欠款结算"},
    {2, "会员详细"},
    {2, "批量结算"},
    {2, "单项结算"},
    {2, "欠款打印"},
    {0, "消费收银"},
    {1, "现金收支管理"},
    {1, "快速消费管理"},
    {1, "商品消费管理"},
    {1, "消费挂单管理"},
    {2, "结算"},
    {2, "作废"},
    {1, "商品退货管理"},
    {1, "会员充值管理"},
    {1, "会员提现管理"},
    {1, "消费记录管理"},
    {2, "导出"},
    {2, "打印"},
    {1, "公司流水管理"},
    {2, "导出"},
    {2, "打印"},
    {0, "会员管理"},
    {1, "会员登记管理"},
    {1, "客户会员管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "详细"},
    {2, "联系"},
    {2, "短信"},
    {2, "导出"},
    {2, "打印"},
    {2, "会员联系人"},
    {3, "添加"},
    {3, "修改"},
    {3, "删除"},
    {3, "详细"},
    {3, "联系"},
    {3, "短信"},
    {1, "会员密码管理"},
    {1, "会员区域管理"},
    {1, "会员等级管理"},
    {0, "积分管理"},
    {1, "积分礼品兑换"},
    {1, "积分现金兑换"},
    {1, "会员积分变动"},
    {1, "积分变动记录"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {0, "库存管理"},
    {1, "产品信息添加"},
    {1, "产品信息管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "详细"},
    {2, "标签"},
    {2, "导出"},
    {2, "打印"},
    {1, "产品类别管理"},
    {1, "产品入库管理"},
    {1, "产品调拨管理"},
    {1, "产品调拨清单"},
    {2, "调拨作废"},
    {2, "调拨导出"},
    {2, "调拨打印"},
    {2, "调拨处理"},
    {1, "公司库存管理"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {1, "公司库存盘点"},
    {2, "库存修改"},
    {1, "库存产品预警"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {1, "库存变动情况"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {0, "决策分析"},
    {1, "操作记录查询"},
    {2, "员工"},
    {2, "删除"},
    {2, "导出"},
    {2, "打印"},
    {1, "今日财务分析"},
    {1, "月度财务分析"},
    {1, "年度财务分析"},
    {1, "会员区域分布"},
    {1, "会员等级分布"},
    {1, "会员增长趋势"},
    {0, "基本资料"},
    {1, "操作员工管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "详细"},
    {2, "权限"},
    {2, "联系"},
    {2, "导出"},
    {2, "打印"},
    {1, "公司部门管理"},
    {1, "公司员工管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "详细"},
    {2, "联系"},
    {2, "短信"},
    {2, "导出"},
    {2, "打印"},
    {2, "员工工资详细"},
    {3, "添加"},
    {3, "修改"},
    {3, "删除"},
    {3, "导出"},
    {2, "业务提成详细"},
    {3, "添加"},
    {3, "修改"},
    {3, "删除"},
    {3, "导出"},
    {1, "商家类别管理"},
    {1, "商家资料管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {2, "详细"},
    {2, "联系"},
    {2, "短信"},
    {2, "导出"},
    {2, "打印"},
    {1, "维修类别管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
    {1, "维修品种管理"},
    {2, "添加"},
    {2, "修改"},
    {2, "删除"},
};

std::vector<RightsNode> build() {
  std::vector<RightsNode> nodes;
  std::vector<int> lastAtDepth(4, -1);
  for (const Row& r : kRows) {
    RightsNode n;
    n.text = QString::fromUtf8(r.text);
    n.depth = r.depth;
    n.parent = r.depth == 0 ? -1 : lastAtDepth[r.depth - 1];
    const int index = static_cast<int>(nodes.size());
    if (n.parent >= 0) nodes[n.parent].children.push_back(index);
    lastAtDepth[r.depth] = index;
    nodes.push_back(std::move(n));
  }
  return nodes;
}

}  // namespace

const std::vector<RightsNode>& rightsVocabulary() {
  static const std::vector<RightsNode> nodes = build();
  return nodes;
}

QString rightsParentText(int node) {
  const auto& v = rightsVocabulary();
  const int p = v.at(node).parent;
  return p < 0 ? QString() : v[p].text;
}

int findRightsNode(const QString& parentText, const QString& text) {
  const auto& v = rightsVocabulary();
  for (int i = 0; i < static_cast<int>(v.size()); ++i)
    if (v[i].text == text && rightsParentText(i) == parentText) return i;
  return -1;
}

void applyTickCascade(std::vector<bool>& ticks, int clicked) {
  const auto& v = rightsVocabulary();
  const std::function<void(int, bool)> setSubtree = [&](int node, bool state) {
    for (int c : v[node].children) {
      ticks[c] = state;
      setSubtree(c, state);
    }
  };
  if (ticks[clicked]) {
    setSubtree(clicked, true);
    // Upward: an unticked parent becomes ticked once all its children are.
    for (int p = v[clicked].parent; p >= 0 && !ticks[p]; p = v[p].parent) {
      bool all = true;
      for (int c : v[p].children) all = all && ticks[c];
      if (!all) break;
      ticks[p] = true;
    }
  } else {
    // Upward: every ticked ancestor loses its tick; an unticked one ends the walk.
    for (int p = v[clicked].parent; p >= 0 && ticks[p]; p = v[p].parent) ticks[p] = false;
    setSubtree(clicked, false);
  }
}

}  // namespace jx::shell
