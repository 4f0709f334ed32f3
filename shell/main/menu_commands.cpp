// The command table of the main window and the code that runs it: the main menu CaiDan, the
// left toolbar, the top-bar links and the status-bar navigation button all end in runCommand().
#include "shell/main/menu_commands.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <exception>

#include "kit/texts.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "shell/main/TJHuiYuanGuinLiDaoHang.h"
#include "shell/main/TJX.h"
#include "shell/main/TJXGuanYu.h"
#include "kit/modal.h"

namespace jx::shell {

namespace {

using K = CommandKind;

// The order of these values must match kTopMenus, because buildMenus indexes the created menus by
// each command's menu.
enum Menu { XiTong, BanGong, ShouYin, HuiYuan, JiFen, KuCun, JueCe, ZiLiao, BangZhu };

// One row per menu item, in menu order (separators left out).
const std::vector<MenuCommand> kCommands = {
    // 【系统维护】
    {"N24", XiTong, "公司信息管理", "公司信息管理", K::ActivateOrDock, "", "TJGongSiXinXiGuanLi"},
    {"N25", XiTong, "系统基本配置", "系统基本配置", K::Modal, "", "TJXiTongJiBenPeiZhi"},
    {"N27", XiTong, "短信平台配置", "短信平台配置", K::PlugIn, "", "", false, &TJX::N27Click},
    {"N111", XiTong, "短信预设管理", "短信预设管理", K::Modal, "", "TJDuanXinYuSheGuanLi"},
    {"N103", XiTong, "打印模板管理", "打印模板管理", K::ActivateOrDock, "", "TJDaYinMoBanGuanLi"},
    {"N107", XiTong, "会员资料导入", "", K::AlwaysRefused, "", ""},
    {"N109", XiTong, "公司产品导入", "", K::AlwaysRefused, "", ""},
    {"DaoHang", XiTong, "系统导航", "", K::ActivateOrDock, "系统导航", "TJHuiYuanGuinLiDaoHang"},
    {"BoHao", XiTong, "电脑拨号", "", K::PlugIn, "", "", false, &TJX::BoHaoClick},
    {"ZhuXiao", XiTong, "用户注销", "", K::LogOff, "", ""},
    {"N30", XiTong, "退出", "", K::Exit, "", ""},
    // 【办公中心】
    {"N36", BanGong, "通话记录管理", "通话记录管理", K::ActivateOrDock, "", "TJTongHuaJiLuGuanLi"},
    {"N35", BanGong, "短信记录管理", "短信记录管理", K::PermissionOnly, "", "", true},
    {"N38", BanGong, "在线短信发送", "在线短信发送", K::PlugIn, "", "", false, &TJX::N38Click},
    {"N100", BanGong, "员工奖罚管理", "员工奖罚管理", K::Modal, "", "TJYuanGongJiangFaGuinLi"},
    {"N99", BanGong, "员工业务对账", "员工业务对账", K::ActivateOrDock, "", "TJYuanGognYeWuDuiZhang"},
    {"N78", BanGong, "员工交班管理", "员工交班管理", K::Handover, "", "TJYuanGongJiaoBanGuinLi"},
    {"N29", BanGong, "业务转账管理", "业务转账管理", K::Modal, "", "TJYeWuZhuanZhangGuanLi"},
    {"N94", BanGong, "工资模板管理", "工资模板管理", K::Modal, "", "TJGongZiMoBanGuanLi"},
    {"N98", BanGong, "工资发放管理", "工资发放管理", K::ActivateOrDock, "", "TJGongZiFaFangGuanLi"},
    {"N102", BanGong, "会员欠款管理", "会员欠款结算", K::ActivateOrDock, "", "TJHuiYuanQianKuanJieSuan"},
    // 【消费收银】
    {"N56", ShouYin, "现金收支", "现金收支管理", K::Modal, "", "TJXianjinShouZhiGuanLi"},
    {"N40", ShouYin, "快速消费", "快速消费管理", K::Modal, "", "TJKuaiSuXiaoFeiGuanLi"},
    {"ShangPinXiaoFei", ShouYin, "商品销售", "商品消费管理", K::NewPage, "", "TJShangPinXiaoFeiGuanLi"},
    {"N44", ShouYin, "销售挂单", "消费挂单管理", K::ActivateOrDock, "", "TJXiaoFeiGuaDanGuanLi"},
    {"N41", ShouYin, "商品退货", "商品退货管理", K::NewPage, "", "TJShangPinTuiHuoGuanLi"},
    {"N73", ShouYin, "会员充值", "会员充值管理", K::Modal, "", "TJHuiYuanChongZhiGuanLi"},
    {"N74", ShouYin, "会员提现", "会员提现管理", K::Modal, "", "TJHuiYuanTiXianGuanLi"},
    {"N95", ShouYin, "消费记录", "消费记录管理", K::ActivateOrDock, "", "TJXiaoFeiJiLuGuanLi"},
    {"N96", ShouYin, "公司流水", "公司流水管理", K::ActivateOrDock, "", "TJGongsiLiuShuiGuanLi"},
    // 【会员管理】
    {"N86", HuiYuan, "会员登记", "会员登记管理", K::Modal, "", "TJKeHuHuiYuanXiangXi", false, nullptr, "", true},
    {"N32", HuiYuan, "会员刷卡", "会员刷卡管理", K::PermissionOnly, "", "", true},
    {"N63", HuiYuan, "会员管理", "客户会员管理", K::ActivateOrDock, "", "TJKeHuHuiYuanGuanLi"},
    {"N39", HuiYuan, "密码管理", "会员密码管理", K::Modal, "", "TJKeHuMiMaGuanLi"},
    {"N60", HuiYuan, "会员区域", "会员区域管理", K::Modal, "", "TJKeHuQuYuGuanLi"},
    {"N61", HuiYuan, "会员等级", "会员等级管理", K::Modal, "", "TJKeHuLeiBieGuanLi"},
    // 【积分管理】
    {"N83", JiFen, "积分礼品兑换", "积分礼品兑换", K::Modal, "", "TJJiFenLiPinDuiHuan"},
    {"N59", JiFen, "积分现金兑换", "积分现金兑换", K::Modal, "", "TJJiFenXianJinDuiHuan"},
    {"N62", JiFen, "会员积分变动", "会员积分变动", K::Modal, "", "TJKeHuJiFenBianDong"},
    {"N70", JiFen, "积分变动记录", "积分变动记录", K::ActivateOrDock, "", "TJJiFenBianDongJiLu"},
    // 【库存管理】
    {"N46", KuCun, "产品信息添加", "产品信息添加", K::Modal, "", "TJChanPinXiangXiXinXi", false, nullptr, "", true},
    {"N47", KuCun, "产品信息管理", "产品信息管理", K::ActivateOrDock, "", "TJChanPinXinXiGuanLi"},
    {"N68", KuCun, "产品类别管理", "产品类别管理", K::Modal, "", "TJChanPinLeiBieGuanLi"},
    {"N51", KuCun, "产品入库管理", "产品入库管理", K::ActivateOrDock, "", "TJChanPinRuKuGuanLi"},
    {"N53", KuCun, "产品调拨管理", "产品调拨管理", K::ActivateOrDock, "", "TJChanPinDiaoBoGuanL"},
    {"N69", KuCun, "产品调拨清单", "产品调拨清单", K::ActivateOrDock, "", "TJChanPinCiaoBoQingDan"},
    {"N48", KuCun, "公司库存管理", "公司库存管理", K::ActivateOrDock, "", "TJGongSiKuCunGuanLi"},
    {"N52", KuCun, "公司库存盘点", "公司库存盘点", K::ActivateOrDock, "", "TJGongSiKuCunPanDian"},
    {"N97", KuCun, "库存产品预警", "库存产品预警", K::ActivateOrDock, "", "TJKuCunChanPinYuJing"},
    {"N54", KuCun, "库存变动情况", "库存变动情况", K::ActivateOrDock, "", "TJKuCunBianDongQingKuang"},
    // 【决策分析】
    {"N55", JueCe, "操作记录查询 ", "操作记录查询", K::ActivateOrDock, "", "TJXCaoZuoJiLuChaXun"},
    {"N75", JueCe, "今日财务分析", "今日财务分析", K::ActivateOrDock, "", "TJJinRiCaiWuFenxi"},
    {"N76", JueCe, "月度财务分析", "月度财务分析", K::ActivateOrDock, "", "TJYueDuCaiWuFenXi"},
    {"N77", JueCe, "年度财务分析", "年度财务分析", K::ActivateOrDock, "", "TJNianDuCaiWuFenXi"},
    {"N108", JueCe, "会员区域分布", "会员区域分布", K::ActivateOrDock, "客户区域分布", "TJKeHuQuYuFenBu"},
    {"N110", JueCe, "会员等级分布", "会员等级分布", K::ActivateOrDock, "", "TJHuiYuanDengJiFenBu"},
    {"N31", JueCe, "会员增长趋势", "会员增长趋势", K::ActivateOrDock, "", "TJHuiYuanZengZhangQuShi"},
    {"N43", JueCe, "会员排行分析", "会员排行分析", K::ActivateOrDock, "", "TJHuiYuanPaiHangFenXi", true},
    // 【基本资料】
    {"N9", ZiLiao, "操作员工管理", "操作员工管理", K::ActivateOrDock, "", "TJXCaoZuoYuanGongGuanLi"},
    {"N57", ZiLiao, "公司部门管理", "公司部门管理", K::Modal, "", "TJGongSiBuMenGuanLi"},
    {"N58", ZiLiao, "公司员工管理", "公司员工管理", K::ActivateOrDock, "", "TJGongSiYuanGongGuanLi"},
    {"N65", ZiLiao, "商家类别管理", "商家类别管理", K::Modal, "", "TJShangJiaLeiBieGuanli"},
    {"N66", ZiLiao, "商家资料管理", "商家资料管理", K::ActivateOrDock, "", "TJShangJiaZiLiaoGuanLi"},
    // 【帮助】
    {"N10", BangZhu, "系统帮助", "", K::ProviderLink, "", "", false, nullptr, "WebSite"},
    {"N12", BangZhu, "公司网站", "", K::ProviderLink, "", "", false, nullptr, "WebSite"},
    {"N13", BangZhu, "商业合作", "", K::ProviderLink, "", "", false, nullptr, "ContactPage"},
    {"N14", BangZhu, "联系我们", "", K::ProviderLink, "", "", false, nullptr, "Chat"},
    {"N16", BangZhu, "产品订购", "", K::ProviderLink, "", "", false, nullptr, "WebShop"},
    {"N17", BangZhu, "网店购买", "", K::ProviderLink, "", "", false, nullptr, "WebShop"},
    {"N21", BangZhu, "在线升级", "", K::PlugIn, "", "", false, &TJX::N21Click},
    {"N23", BangZhu, "关于", "", K::About, "", "TJXGuanYu"},
};

// There are nine captions, in Menu order. Adding a menu means adding both an enum value and a
// caption here.
const QStringList kTopMenus = {"【系统维护】", "【办公中心】", "【消费收银】", "【会员管理】", "【积分管理】",
                               "【库存管理】", "【决策分析】", "【基本资料】", "【帮助】"};

// Our defaults for the provider's addresses; jx.ini [Provider] overrides them.
const QHash<QString, QString> kAddressDefaults = {
    {"WebSite", "https://jx.example.com/"},
    {"ContactPage", "https://jx.example.com/contact"},
    {"Chat", "https://jx.example.com/chat"},
    {"WebShop", "https://jx.example.com/shop"},
    {"HelpDownload", "https://jx.example.com/help"},
    {"Email", "mailto:service@jx.example.com"},
};

// This gives the page caption to look for. A non-empty page text wins; otherwise the permission
// name is used, so a command without an explicit page finds the page named after its permission.
QString pageOf(const MenuCommand& c) {
  return QString::fromUtf8(*c.page ? c.page : c.permission);
}

// The window permission (SW_ChuangKouQuanXian); commands without one ask none.
bool permitted(TJX& jx, const MenuCommand& c) {
  // A command with an empty permission is allowed without asking; any other is decided by
  // windowGranted.
  return !*c.permission || jx.windowGranted(QString::fromUtf8(c.permission));
}

// A new window from the registry, or nullptr after saying it is not there yet.
QWidget* makeWindow(TJX& jx, const MenuCommand& c) {
  // The navigation window is built directly instead of through the registry.
  if (c.kind == K::ActivateOrDock && QString::fromUtf8(c.item) == QStringLiteral("DaoHang"))
    return new TJHuiYuanGuinLiDaoHang;
  // The registry is keyed by the permission text, so a command's permission must equal the name
  // its window registered under.
  const kit::WindowFactory make = kit::registeredWindow(QString::fromUtf8(c.permission));
  QWidget* w = make ? make(jx) : nullptr;
  // When a window is unregistered, the shared notice is shown and nullptr is returned, and callers
  // then stop.
  if (!w) jx::ui::information(&jx, jx::kit::kHello, kit::kWindowMissingText);
  return w;
}

// Shows `w` modally and frees it; a window that frees itself on close is not freed twice.
void showModal(TJX& jx, QWidget* w) {
  // A dialog without a parent is given the main window as parent and keeps its dialog flag, so it
  // stays above the main window. The kit's modal runner then shows it.
  if (auto* dialog = qobject_cast<QDialog*>(w)) {
    if (!dialog->parent()) dialog->setParent(&jx, dialog->windowFlags() | Qt::Dialog);
    jx::kit::execModal(dialog);
    return;
  }
  // The guard notes whether the window is already gone by the time the loop ends.
  QPointer<QWidget> guard(w);
  w->setParent(&jx, Qt::Window);
  w->setWindowModality(Qt::ApplicationModal);
  // Closing now destroys the window. That emits destroyed, which ends the local loop below.
  w->setAttribute(Qt::WA_DeleteOnClose);
  // Centred over the main window once its size is known, as the kit's dialogs are.
  jx::ui::centreWhenShown(w);
  // The local loop blocks this call until the window is destroyed. This gives plain widgets the
  // same wait-until-closed behaviour that dialogs have.
  QEventLoop loop;
  QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
  w->show();
  loop.exec();
  // Once the window has freed itself the guard is null, and deleting null does nothing, so the
  // window is never freed twice.
  delete guard.data();
}

// Handover refreshes the data connection, reads the signed-in operator's id, name and cash
// balance, and opens the handover window with them. When that window is accepted, the operator is
// signed out.
void handover(TJX& jx) {
  QString id, name, cash;
  try {
    // An exception from GO_Data or from the query below gives the same start-up failure warning,
    // and no window opens.
    jx.GO_Data();
    jx::remote::TClientDataSet SQL(jx.connection(), QStringLiteral("SQL"));
    SQL.CommandText = QStringLiteral(
        "select top 1 CZY_CaoZuoYuanID,CZY_XingMing,CZY_JinE from CZY_CaoZuoYuanGong_SJB where CZY_CaoZuoYuanID=:czy");
    SQL.Params.set("czy", jx.CaoZuoYuanID);
    SQL.Open();
    // When the signed-in operator's row is not found, a warning is shown and the handover stops.
    if (SQL.IsEmpty()) {
      jx::ui::warning(&jx, jx::kit::kHello, QStringLiteral("您的账户不存在"));
      return;
    }
    id = SQL.FieldByName("CZY_CaoZuoYuanID").AsString().trimmed();
    name = SQL.FieldByName("CZY_XingMing").AsString().trimmed();
    cash = SQL.FieldByName("CZY_JinE").AsString().trimmed();
  } catch (const std::exception&) {
    jx::ui::warning(&jx, jx::kit::kHello, QStringLiteral("启动失败，请确定数据连接或更新数据连接"));
    return;
  }
  // When no handover window is registered, the same missing-window notice is shown.
  QWidget* w = kit::handoverWindow() ? kit::handoverWindow()(jx, id, name, cash) : nullptr;
  if (!w) {
    jx::ui::information(&jx, jx::kit::kHello, kit::kWindowMissingText);
    return;
  }
  bool handedOver = false;
  // Only a QDialog can report acceptance. The flag is captured by reference, which works because
  // showModal returns only after the window is gone, so any accept has set it before it is read.
  if (auto* d = qobject_cast<QDialog*>(w)) QObject::connect(d, &QDialog::accepted, &jx, [&handedOver] { handedOver = true; });
  showModal(jx, w);
  // The giver's shift ended: he is signed out (ZhuXiao) once the window and its print are closed.
  if (handedOver) jx.ZhuXiao();
}

// Pictures of the left toolbar and the top links: a tile with the command's first character,
// painted so the program carries no picture files.
QIcon tileIcon(const QString& text, const QColor& colour) {
  // A 64-pixel tile is scaled down by the buttons. The gradient runs from 25% lighter at the top
  // to the given colour at the bottom, with the text's first character in white, for example "现"
  // for "现金收支".
  QPixmap pm(64, 64);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 64);
  g.setColorAt(0, colour.lighter(125));
  g.setColorAt(1, colour);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
  QFont f = QApplication::font();
  f.setPixelSize(32);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, text.left(1));
  return QIcon(pm);
}

// The object name makes the button findable by name. The tooltip, the icon's character and,
// optionally, the caption all come from the one hint text.
QToolButton* pictureButton(QWidget* parent, const char* name, const QString& hint, const QColor& colour,
                           int size, bool withText) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(hint);
  b->setIcon(tileIcon(hint, colour));
  b->setIconSize(QSize(size, size));
  b->setAutoRaise(true);
  if (withText) {
    b->setText(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  }
  return b;
}

}  // namespace

const std::vector<MenuCommand>& menuCommands() { return kCommands; }

// This is a linear search by item name that returns the first match, or nullptr for an unknown
// item.
const MenuCommand* findCommand(const QString& item) {
  for (const MenuCommand& c : kCommands)
    if (QString::fromUtf8(c.item) == item) return &c;
  return nullptr;
}

const QStringList& topMenuCaptions() { return kTopMenus; }

QString providerAddress(const QString& key) {
  // A jx.ini [Provider] value overrides the default. A key in neither place gives an empty string.
  return TJX::clientSetting(QStringLiteral("Provider"), key, kAddressDefaults.value(key));
}

// This finds the QAction by the object name buildMenus gave it and triggers it, so code runs
// exactly what the menu runs. It gives false without a main window or such an action.
bool clickCommand(const QString& item) {
  if (!JX) return false;
  QAction* action = JX->findChild<QAction*>(item);
  if (!action) return false;
  action->trigger();
  return true;
}

// Every menu item, toolbar picture and link that names an item ends here. The command's kind alone
// chooses what happens.
void runCommand(TJX& jx, const MenuCommand& c) {
  switch (c.kind) {
    case K::AlwaysRefused:
      jx::ui::warning(&jx, QStringLiteral("对不起"), QStringLiteral("您没有当前权限，请与超级管理员联系"));
      return;
    case K::PermissionOnly:
      // The permission is asked for its own effect, and nothing opens either way.
      permitted(jx, c);
      return;
    case K::PlugIn:
      // The handler is a member-function pointer of TJX, called on this main window only when
      // permitted.
      if (permitted(jx, c) && c.handler) (jx.*c.handler)();
      return;
    case K::LogOff:
      jx.ZhuXiao();
      return;
    case K::Exit:
      // mayEnd is checked before asking, so no exit question appears while a posting's outcome is
      // unknown. Both must pass before the window closes.
      if (jx.mayEnd(&jx) && jx::ui::question(&jx, jx::kit::kHello,
                           QStringLiteral("是否确定退出") + jx.MingCheng.trimmed() + QStringLiteral("系统")))
        jx.close();
      return;
    case K::ProviderLink:
      jx::ui::services().openUrl(QUrl(providerAddress(QString::fromUtf8(c.link))));
      return;
    case K::About: {
      // The command goes through SJ_GuanYu, so the connection made in buildMenus opens the box.
      // Without that action, nothing happens.
      if (jx.SJ_GuanYu) jx.SJ_GuanYu->trigger();
      return;
    }
    case K::Handover:
      if (permitted(jx, c)) handover(jx);
      return;
    case K::ActivateOrDock: {
      if (!permitted(jx, c)) return;
      const QString page = pageOf(c);
      // An open page is activated first, so a second click brings it forward instead of docking a
      // duplicate.
      if (jx.activatePage(page)) return;
      if (QWidget* w = makeWindow(jx, c)) jx.DaKaiChuangKou(w);
      return;
    }
    case K::NewPage: {
      if (!permitted(jx, c)) return;
      // NewPage always docks a fresh window. For goods sales, GongNeng is set to "1" before the
      // window is made.
      if (QString::fromUtf8(c.item) == QStringLiteral("ShangPinXiaoFei")) jx.GongNeng = QStringLiteral("1");
      if (QWidget* w = makeWindow(jx, c)) jx.DaKaiChuangKou(w);
      return;
    }
    case K::Modal: {
      if (!permitted(jx, c)) return;
      QWidget* w = makeWindow(jx, c);
      if (!w) return;
      // Commands in add mode get Var_GongNeng "1" after construction and before the window is
      // shown.
      if (c.addMode) w->setProperty("Var_GongNeng", QStringLiteral("1"));
      showModal(jx, w);
      return;
    }
  }
}

}  // namespace jx::shell

using jx::shell::clickCommand;

namespace {
void openProvider(const QString& key) { jx::ui::services().openUrl(QUrl(jx::shell::providerAddress(key))); }
}  // namespace

void TJX::buildMenus() {
  // The main menu CaiDan.
  QMenuBar* CaiDan = menuBar();
  CaiDan->setObjectName(QStringLiteral("CaiDan"));
  std::vector<QMenu*> menus;
  // The menus are created in caption order, so menus[c.menu] is the menu for the command's Menu
  // value.
  for (const QString& caption : jx::shell::topMenuCaptions()) menus.push_back(CaiDan->addMenu(caption));
  for (const jx::shell::MenuCommand& c : jx::shell::menuCommands()) {
    QAction* item = menus[c.menu]->addAction(QString::fromUtf8(c.caption));
    item->setObjectName(QString::fromUtf8(c.item));
    // Hidden items are still built with their object names, so clickCommand can find them.
    item->setVisible(!c.hidden);
    // This points into kCommands, which is built once and never changed, so the pointer stays
    // valid for the lambda's life.
    const jx::shell::MenuCommand* row = &c;
    connect(item, &QAction::triggered, this, [this, row] { jx::shell::runCommand(*this, *row); });
  }
  // This connects only if SJ_GuanYu already exists when buildMenus runs. The box is parented on
  // the main window and handed to the kit's modal runner.
  if (SJ_GuanYu) connect(SJ_GuanYu, &QAction::triggered, this, [this] {
    jx::kit::execModal(new TJXGuanYu(this));
  });

  // The left toolbar: seven pictures with hints, each clicking a menu item.
  struct Picture {
    const char* name;
    const char* hint;
    const char* item;
    QColor colour;
  };
  const Picture tools[] = {
      {"Image6", "现金收支", "N56", QColor(0x2e, 0x86, 0x5f)},
      {"Image7", "快速消费", "N40", QColor(0xe6, 0x7e, 0x22)},
      {"Image14", "商品销售", "ShangPinXiaoFei", QColor(0x2f, 0x6f, 0xc0)},
      {"Image15", "销售挂单", "N44", QColor(0x8e, 0x44, 0xad)},
      {"Image16", "仓库管理", "N48", QColor(0x16, 0xa0, 0x85)},
      {"Image17", "客户添加", "N86", QColor(0xc0, 0x39, 0x2b)},
      {"Image24", "系统锁定", "ZhuXiao", QColor(0x5d, 0x6d, 0x7e)},
  };
  // A prepared container from the layout is used when there is one. Otherwise a toolbar is created
  // and moved to the left area.
  QWidget* left = leftToolbar;
  if (!left) {
    auto* bar = addToolBar(QStringLiteral("工具栏"));
    addToolBar(Qt::LeftToolBarArea, bar);
    left = bar;
  }
  for (const Picture& p : tools) {
    // 32-pixel pictures: the seven with their captions fit the height a maximised window has
    // on a 768-pixel screen.
    auto* b = jx::shell::pictureButton(left, p.name, QString::fromUtf8(p.hint), p.colour, 32, true);
    // The item is copied into a QString, so the lambda does not depend on the local array.
    const QString item = QString::fromUtf8(p.item);
    connect(b, &QToolButton::clicked, this, [item] { clickCommand(item); });
    // A container with a layout takes the button into that layout, and a QToolBar takes it as a
    // widget. Any other container leaves it only parented.
    if (left->layout()) left->layout()->addWidget(b);
    else if (auto* bar = qobject_cast<QToolBar*>(left)) bar->addWidget(b);
  }

  // The top-bar links.
  const struct {
    const char* name;
    const char* hint;
    std::function<void()> act;
  } links[] = {
      {"Image20", "公司网站", [] { openProvider(QStringLiteral("WebSite")); }},
      {"Image21", "关于系统", [] { clickCommand(QStringLiteral("N23")); }},
      {"Image22", "联系我们", [] { openProvider(QStringLiteral("Chat")); }},
      {"Image23", "帮助", [] { openProvider(QStringLiteral("HelpDownload")); }},
  };
  // Without a prepared container, the links go on their own toolbar in the default top area.
  QWidget* top = topLinks;
  if (!top) {
    auto* bar = addToolBar(QStringLiteral("链接"));
    top = bar;
  }
  for (const auto& l : links) {
    auto* b = jx::shell::pictureButton(top, l.name, QString::fromUtf8(l.hint), QColor(0x1f, 0x4e, 0x8c), 22, true);
    // The links put the text beside the icon, which overrides pictureButton's text-under-icon
    // style.
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The std::function is copied into the connection, so it outlives the local array.
    connect(b, &QToolButton::clicked, this, l.act);
    if (top->layout()) top->layout()->addWidget(b);
    else if (auto* bar = qobject_cast<QToolBar*>(top)) bar->addWidget(b);
  }
}

// Menu rights: every command asks its own window permission when it runs, so there is nothing
// to hide or disable up front; the command stays for the code that clicks it.
void TJX::SW_CaiDanQuanXianClick() {}

// The button goes through the same menu action, so an open navigation page is activated before a
// new one is made.
void TJX::SpeedButton5Click() { clickCommand(QStringLiteral("DaoHang")); }
