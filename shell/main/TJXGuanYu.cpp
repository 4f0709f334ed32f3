// The about box. Title, version and number come from the main window; the provider's lines
// from jx.ini [Provider] (docs/client-settings.md).
#include "shell/main/TJXGuanYu.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/main/badge.h"
#include "shell/main/menu_commands.h"

namespace {

// A contact line whose address opens through the services when clicked.
QLabel* linkLine(QWidget* parent, const QString& text, const QString& address) {
  // The address and the text are HTML-escaped before going into the anchor, so an ampersand or
  // angle bracket in a jx.ini value cannot break the markup that makes the label clickable.
  auto* l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped()), parent);
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The label does not open links itself: each click goes only through linkActivated below, so the
  // UI services decide how the address is opened.
  l->setOpenExternalLinks(false);
  QObject::connect(l, &QLabel::linkActivated, l, [](const QString& link) { jx::ui::services().openUrl(QUrl(link)); });
  return l;
}

// This is the display form of an address: every "mailto:" is removed, so "mailto:x@y" shows as
// "x@y" while the link keeps the full address.
QString shown(const QString& address) {
  QString s = address;
  s.remove(QStringLiteral("mailto:"));
  return s;
}

}  // namespace

TJXGuanYu::TJXGuanYu(QWidget* parent) : QDialog(parent) {
  // The built-in name is used when there is no main window or its MingCheng is empty, so the box
  // still has a title.
  const QString title = JX && !JX->MingCheng.isEmpty() ? JX->MingCheng : QStringLiteral("玑星会员管理系统");
  const QString web = jx::shell::providerAddress("WebSite");
  const QString mail = jx::shell::providerAddress("Email");
  const QString chat = jx::shell::providerAddress("Chat");
  // The provider address table has no phone, so when jx.ini has no [Provider] Phone the line
  // points to the provider's service card instead.
  const QString phone = TJX::clientSetting("Provider", "Phone", QStringLiteral("请见系统供应商的服务卡"));

  PageControl1 = new QTabWidget(this);

  auto* contact = new QWidget(PageControl1);
  auto* picture = new QLabel(contact);
  // The badge is drawn at 96 pixels, which is the size its design is laid out on, so it is drawn
  // unscaled.
  picture->setPixmap(programBadge(96));
  Label1 = new QLabel(title, contact);
  QFont big = Label1->font();
  big.setPixelSize(20);
  big.setBold(true);
  Label1->setFont(big);
  // Without a main window, the version and number labels show only their prefixes.
  Label11 = new QLabel(QStringLiteral("版本：") + (JX ? JX->BanBen : QString()), contact);
  Label12 = new QLabel(QStringLiteral("编号：") + (JX ? JX->BianHao : QString()), contact);
  auto* lines = new QFormLayout;
  lines->addRow(QStringLiteral("官方网站："), linkLine(contact, web, web));
  // The shown text has no mailto: scheme, but the link keeps it.
  lines->addRow(QStringLiteral("电子邮件："), linkLine(contact, shown(mail), mail));
  lines->addRow(QStringLiteral("在线客服："), linkLine(contact, QStringLiteral("点击此处与客服交谈"), chat));
  lines->addRow(QStringLiteral("服务电话："), new QLabel(phone, contact));

  auto* head = new QVBoxLayout;
  head->addWidget(Label1);
  head->addWidget(Label11);
  head->addWidget(Label12);
  head->addSpacing(10);
  head->addLayout(lines);
  head->addStretch(1);
  auto* row = new QHBoxLayout(contact);
  row->addWidget(picture, 0, Qt::AlignTop);
  row->addSpacing(12);
  row->addLayout(head, 1);
  PageControl1->addTab(contact, QStringLiteral("联系我们"));

  Memo1 = new QPlainTextEdit(licenceText(), PageControl1);
  Memo1->setReadOnly(true);
  PageControl1->addTab(Memo1, QStringLiteral("软件许可使用协议"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(buttons);
  setWindowTitle(QStringLiteral("关于"));
  // This removes the help button that some platforms add to a dialog's title bar.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(520, 380);
  // Centring uses the size that was just set. For example, with a parent from x=100 and 1000 wide,
  // the centre x is 599; the dialog's rect centre is 259, so its left edge lands at 340.
  if (parent) move(parent->geometry().center() - rect().center());
}

// The text is static, so it can be had without building the dialog.
QString TJXGuanYu::licenceText() {
  return QStringLiteral(
      "软件许可使用协议\n\n"
      "一、本软件由系统供应商授权使用。安装、复制或使用本软件，即表示您同意本协议的全部条款。\n\n"
      "二、授权范围：您可以在授权的门店和计算机上安装、运行本软件，用于本单位的会员、销售、库存、员工及财务管理。"
      "未经书面许可，不得出租、出借、转让本软件，不得对本软件进行反向工程、反编译或反汇编。\n\n"
      "三、数据：业务数据保存在您指定的服务器上，归您所有。请定期备份数据；因未备份造成的数据损失，供应商不承担责任。\n\n"
      "四、服务：授权期内，供应商提供软件升级和技术支持。联系方式见“联系我们”页。\n\n"
      "五、免责：本软件按现状提供。在法律允许的范围内，供应商不对因使用或无法使用本软件造成的间接损失承担责任。\n\n"
      "六、终止：违反本协议任一条款，授权自动终止，您应停止使用并删除本软件的全部副本。\n");
}
