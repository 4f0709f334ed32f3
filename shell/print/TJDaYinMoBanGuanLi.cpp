// The template catalogue window. The tree is fixed: every leaf names a template file beside the
// program; nodes with children name none.
#include "shell/print/TJDaYinMoBanGuanLi.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "kit/texts.h"
#include "platform/report/report_preview.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "shell/print/printing.h"

namespace {

// The catalogue in tree order, one node a row with its depth: 0 group, 1 module, 2 template.
// A leaf right under a group is a template itself.
struct CatalogueNode {
  // Only 0 to 2: addNodes keeps one slot per depth in a three-entry array. A node of depth d hangs
  // under the latest earlier node of depth d-1.
  int depth;
  // Both the tree caption and, for a leaf, the name TreeView1Change passes trimmed to
  // templateFile.
  const char* text;
};

// Texts may repeat: "现金收支单" sits under both 消费收银 and 财务管理 and loads the same file from either
// place.
constexpr CatalogueNode kCatalogue[] = {
    {0, "系统维护"}, {1, "公司信息管理"}, {2, "公司基本信息"},
    {0, "办公中心"},
    {1, "通话记录管理"}, {2, "通话记录详细"},
    {1, "员工交班管理"}, {2, "交班详细单"},
    {1, "员工奖罚管理"}, {2, "员工奖罚单"},
    {1, "员工业务对账"}, {2, "员工业务详细表"},
    {1, "业务转账管理"}, {2, "业务转账单"},
    {1, "工资发放管理"}, {2, "工资发放详细单"}, {2, "工资批量发放详细表"},
    {1, "会员欠款结算"}, {2, "会员单项还款单"}, {2, "会员欠款详细单"}, {2, "欠款会员信息单"},
    {0, "消费收银"},
    {1, "现金收支"}, {2, "现金收支单"},
    {1, "快速消费"}, {2, "快速消费单"},
    {1, "商品消费"}, {2, "商品消费单"},
    {1, "消费挂单"}, {2, "消费挂单详细"},
    {1, "商品退货"}, {2, "商品退货单"},
    {1, "会员充值"}, {2, "会员充值单"},
    {1, "会员提现"}, {2, "会员提现单"},
    {1, "消费记录"}, {2, "会员消费记录"},
    {1, "公司流水"}, {2, "公司流水详细"},
    {0, "财务管理"}, {1, "现金收支管理"}, {2, "现金收支单"},
    {0, "会员管理"}, {1, "客户会员管理"}, {2, "客户会员详细表"},
    {0, "积分管理"}, {1, "积分礼品兑换"}, {1, "积分现金兑换"}, {1, "会员积分变动"}, {1, "积分变动记录"},
    {0, "库存管理"},
    {1, "产品信息管理"}, {2, "公司产品信息"}, {2, "公司产品标签"},
    {1, "产品入库管理"}, {2, "产品入库详细"},
    {1, "产品调拨管理"}, {2, "产品调拨详细"},
    {1, "产品调拨清单"}, {2, "调拨清单详细"},
    {1, "公司库存管理"}, {2, "公司库存详细"},
    {1, "公司库存盘点"}, {2, "库存修改详细"},
    {1, "库存产品预警"}, {2, "产品预警详细"},
    {1, "库存变动情况"}, {2, "库存变动详细"},
    {0, "决策分析"}, {1, "操作记录查询"}, {2, "操作记录详细"},
    {0, "基本资料"},
    {1, "操作员工管理"}, {2, "操作员工详细"},
    {1, "公司员工管理"}, {2, "公司员工详细"},
    {1, "商家资料管理"}, {2, "商家资料信息"},
    {0, "业务管理"},
    {1, "业务受理"}, {2, "送修业务单"}, {2, "预约维修单"}, {2, "预约安装单"}, {2, "预约拆机单"},
    {1, "业务管理"},
};

// A walk through the first rows: "系统维护" (0) becomes a top item and last[0]; "公司信息管理" (1) goes
// under it and becomes last[1]; "公司基本信息" (2) goes under that. The next depth-0 node replaces
// last[0], so the modules after it attach to the new group.
void addNodes(QTreeWidget* tree) {
  QTreeWidgetItem* last[3] = {};
  for (const CatalogueNode& node : kCatalogue) {
    auto* item = node.depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(last[node.depth - 1]);
    item->setText(0, QString::fromUtf8(node.text));
    last[node.depth] = item;
  }
}

}  // namespace

// The window is deleted on close, so GuanBiClick's close() destroys it. It ends by previewing the
// still empty report_, so preview_ exists before any node is chosen.
TJDaYinMoBanGuanLi::TJDaYinMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);

  TreeView1 = new QTreeWidget(this);
  TreeView1->setHeaderHidden(true);
  addNodes(TreeView1);
  TreeView1->expandAll();

  DaYin = new QPushButton(QStringLiteral("打印"), this);
  SheJi = new QPushButton(QStringLiteral("设计"), this);
  GuanBi = new QPushButton(QStringLiteral("关闭"), this);
  YuLanChuangKou = new QGroupBox(QStringLiteral("预览窗口"), this);
  // showPreview swaps the preview widget inside this layout each time it runs.
  previewLayout_ = new QVBoxLayout(YuLanChuangKou);
  previewLayout_->setContentsMargins(2, 2, 2, 2);

  // The current item may be nullptr; TreeView1Change treats that like a group and shows an empty
  // preview.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeView1Change(current); });
  connect(DaYin, &QPushButton::clicked, this, &TJDaYinMoBanGuanLi::DaYinClick);
  connect(SheJi, &QPushButton::clicked, this, &TJDaYinMoBanGuanLi::SheJiClick);
  connect(GuanBi, &QPushButton::clicked, this, &TJDaYinMoBanGuanLi::GuanBiClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DaYin);
  buttons->addWidget(SheJi);
  buttons->addWidget(GuanBi);
  buttons->addStretch(1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(TreeView1);
  splitter->addWidget(YuLanChuangKou);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 780});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);

  setWindowTitle(QStringLiteral("打印模板管理"));
  showPreview();
}

// The search is exact and recursive, and the first match wins: "现金收支单" finds the node under 消费收银,
// never the one under 财务管理.
QTreeWidgetItem* TJDaYinMoBanGuanLi::findNode(const QString& text) const {
  const auto found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// The page count is 0 when preview_ is not a report preview.
int TJDaYinMoBanGuanLi::previewPageCount() const {
  const auto* preview = qobject_cast<const jx::report::ReportPreviewDialog*>(preview_);
  return preview != nullptr ? preview->pageCount() : 0;
}

// report_ and currentFile_ are reset first, so a group or a null node leaves both empty. Only a
// leaf loads its template, the staging data and the QR picture. The preview is rebuilt in every
// case.
void TJDaYinMoBanGuanLi::TreeView1Change(QTreeWidgetItem* node) {
  report_ = jx::report::Report();
  currentFile_.clear();
  if (node != nullptr && node->childCount() == 0) {
    currentFile_ = jx::print::templateFile(ctx_.programDir(), node->text(0).trimmed());
    report_.loadFromFile(currentFile_);
    try {
      report_.setData(jx::kit::readStaging(ctx_.printStaging()));
    } catch (const std::exception&) {
      // No staging data yet: the template previews with empty fields.
    }
    // This is the path the print dialog writes its QR picture to. When no file is there, the
    // template's own Picture1 stays.
    const QString qr = jx::print::qrImagePath(ctx_.programDir());
    if (QFileInfo::exists(qr)) report_.loadPicture(QStringLiteral("Picture1"), qr);
  }
  showPreview();
}

// The old preview is taken out of the layout and deleted before the new one is built from report_.
// Qt::Widget embeds the dialog in the group box instead of opening it as its own window.
void TJDaYinMoBanGuanLi::showPreview() {
  if (preview_ != nullptr) {
    previewLayout_->removeWidget(preview_);
    delete preview_;
  }
  auto* preview = new jx::report::ReportPreviewDialog(report_.reportTemplate(), report_.data(), YuLanChuangKou);
  preview->setWindowFlags(Qt::Widget);
  preview_ = preview;
  previewLayout_->addWidget(preview_);
  preview_->show();
}

// The false matches the print dialog's plain 打印 button; its 选择打印 passes true.
void TJDaYinMoBanGuanLi::DaYinClick() {
  if (!ctx_.functionGranted(QStringLiteral("打印模板管理"), QStringLiteral("打印"))) return;
  jx::print::printReport(this, report_, false);
}

// Design runs only with a template loaded, and the preview is rebuilt only when design returns
// true.
void TJDaYinMoBanGuanLi::SheJiClick() {
  if (!ctx_.functionGranted(QStringLiteral("打印模板管理"), QStringLiteral("设计"))) return;
  if (currentFile_.isEmpty()) return;
  if (report_.design(this)) showPreview();
}

// On a yes, close() ends the window for good, since it is deleted on close.
void TJDaYinMoBanGuanLi::GuanBiClick() {
  if (jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否确定退出") + windowTitle())) close();
}

void registerPrintWindows() {
  jx::kit::registerWindow(QStringLiteral("打印模板管理"), [](jx::kit::ClientContext& ctx) { return new TJDaYinMoBanGuanLi(ctx); });
}

