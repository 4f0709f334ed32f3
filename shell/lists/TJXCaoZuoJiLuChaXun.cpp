// The operation-log window; its queries are built in oplog_query.cpp.
#include "shell/lists/TJXCaoZuoJiLuChaXun.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"
#include "shell/main/TTData.h"
#include "shell/kit/export_xlsx.h"
#include "shell/kit/list_print.h"
#include "shell/main/menu_commands.h"
#include "shell/lists/oplog_query.h"

using jx::oplog::kWindow;

TJXCaoZuoJiLuChaXun::TJXCaoZuoJiLuChaXun(QWidget* parent) : QWidget(parent) {
  build(TData->SQLConnection1, *JX);
}

TJXCaoZuoJiLuChaXun::TJXCaoZuoJiLuChaXun(jx::remote::TSQLConnection& connection, jx::kit::ClientContext& host,
                                         QWidget* parent)
    : QWidget(parent) {
  build(connection, host);
}

QString TJXCaoZuoJiLuChaXun::G() const { return JX->GongSiID; }

void TJXCaoZuoJiLuChaXun::build(jx::remote::TSQLConnection& connection, jx::kit::ClientContext& host) {
  setAttribute(Qt::WA_DeleteOnClose);
  connection_ = &connection;

  // Data: the list's description; the start and "更新" show the whole log of the company.
  jx::lists::PagedListSetup setup = jx::oplog::listSetup();
  setup.startQuery = [this] { return jx::oplog::companyQuery(G()); };
  list_ = new jx::lists::PagedList(std::move(setup), connection, this, host, this);

  // Widgets: the query panel
  auto* panel = new QWidget(this);
  PageControl1 = new QTabWidget(panel);
  auto* page = new QWidget;
  MonthCalendar1 = new QCalendarWidget(page);
  MonthCalendar1->setGridVisible(false);
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  const QDate today = jx::ui::now().date();
  MonthCalendar1->setSelectedDate(today);
  DateTimePicker1 = new QDateEdit(today, page);
  DateTimePicker2 = new QDateEdit(today, page);
  for (QDateEdit* e : {DateTimePicker1, DateTimePicker2}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  Button1 = new QPushButton(QStringLiteral("查询"), page);
  auto* group = new QGroupBox(QStringLiteral("查询方式查询 "), page);
  RadioButton1 = new QRadioButton(QStringLiteral("精确查询"), group);
  RadioButton2 = new QRadioButton(QStringLiteral("模糊查询"), group);
  RadioButton1->setChecked(true);
  ComboBox1 = new QComboBox(group);
  Edit1 = new QLineEdit(group);
  Button2 = new QPushButton(QStringLiteral("查询"), group);
  RadioButtonClick();
  PageControl1->addTab(page, QStringLiteral("记录查询"));
  auto* bar = new jx::lists::CollapseBar(panel, 268, this);

  // Widgets: tool bar and the 说明 box
  auto tool = [this](const QString& text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    return b;
  };
  SpeedButton1 = tool(QStringLiteral("更新"));
  SpeedButton2 = tool(QStringLiteral("员工"));
  SpeedButton3 = tool(QStringLiteral("删除"));
  SpeedButton4 = tool(QStringLiteral("导出"));
  SpeedButton5 = tool(QStringLiteral("打印"));
  SpeedButton6 = tool(QStringLiteral("退出"));
  Edit2 = new QLineEdit(this);
  Edit2->setReadOnly(true);
  list_->insertBelowList(Edit2);
  for (QToolButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) list_->addRowButton(b);
  list_->setDetailsButton(SpeedButton2);

  // Connections
  connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TJXCaoZuoJiLuChaXun::MonthCalendar1Click);
  connect(Button1, &QPushButton::clicked, this, &TJXCaoZuoJiLuChaXun::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TJXCaoZuoJiLuChaXun::Button2Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJXCaoZuoJiLuChaXun::Button2Click);
  connect(RadioButton1, &QRadioButton::clicked, this, &TJXCaoZuoJiLuChaXun::RadioButtonClick);
  connect(RadioButton2, &QRadioButton::clicked, this, &TJXCaoZuoJiLuChaXun::RadioButtonClick);
  connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });
  ComboBox1->installEventFilter(this);
  connect(SpeedButton1, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton5Click);
  connect(SpeedButton6, &QToolButton::clicked, this, &TJXCaoZuoJiLuChaXun::SpeedButton6Click);
  connect(list_, &jx::lists::PagedList::rowSelected, this,
          [this](int row) { Edit2->setText(row >= 0 ? list_->cell(row, 8) : QString()); });

  // Layout
  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("开始"), page));
  dates->addWidget(DateTimePicker1, 1);
  auto* dates2 = new QHBoxLayout;
  dates2->addWidget(new QLabel(QStringLiteral("结束"), page));
  dates2->addWidget(DateTimePicker2, 1);
  dates2->addWidget(Button1);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioButton1);
  radios->addWidget(RadioButton2);
  auto* search = new QHBoxLayout;
  search->addWidget(Edit1, 1);
  search->addWidget(Button2);
  auto* g = new QVBoxLayout(group);
  g->addLayout(radios);
  g->addWidget(ComboBox1);
  g->addLayout(search);
  auto* p = new QVBoxLayout(page);
  p->addWidget(MonthCalendar1);
  p->addLayout(dates);
  p->addLayout(dates2);
  p->addWidget(group);
  p->addStretch(1);
  auto* pl = new QVBoxLayout(panel);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->addWidget(PageControl1);
  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(2, 2, 2, 2);
  for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
    tools->addWidget(b);
  tools->addStretch(1);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  right->addLayout(tools);
  right->addWidget(list_, 1);
  auto* all = new QHBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->setSpacing(0);
  all->addWidget(panel);
  all->addWidget(bar);
  all->addLayout(right, 1);

  // Title
  setWindowTitle(kWindow);
}

bool TJXCaoZuoJiLuChaXun::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Button2Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TJXCaoZuoJiLuChaXun::RadioButtonClick() {
  ComboBox1->clear();
  ComboBox1->addItems(RadioButton1->isChecked() ? jx::oplog::exactChoices() : jx::oplog::fuzzyChoices());
  ComboBox1->setCurrentIndex(0);
}

void TJXCaoZuoJiLuChaXun::MonthCalendar1Click(const QDate& day) {
  list_->run(jx::oplog::dayQuery(G(), day));
}

void TJXCaoZuoJiLuChaXun::Button1Click() {
  list_->host().goData();
  list_->JinYongAnNiu();
  const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
  switch (jx::oplog::checkRange(from, to)) {
    case jx::oplog::RangeCheck::TooLong:
      jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("查询日期最多为10天"));
      DateTimePicker1->setFocus();
      return;
    case jx::oplog::RangeCheck::StartAfterEnd:
      jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("您输入的开始日期大于结束日期"));
      return;
    case jx::oplog::RangeCheck::Ok:
      break;
  }
  list_->run(jx::oplog::rangeQuery(G(), from, to));
}

void TJXCaoZuoJiLuChaXun::Button2Click() {
  list_->host().goData();
  list_->JinYongAnNiu();
  const QString text = Edit1->text().trimmed();
  if (text.isEmpty()) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("请输入要查询的信息"));
    Edit1->setFocus();
    return;
  }
  if (RadioButton1->isChecked()) {
    list_->run(jx::oplog::exactQuery(G(), text));
    return;
  }
  const auto column = jx::oplog::fuzzyColumn(ComboBox1->currentText());
  if (!column) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("请选择查询条件"));
    return;
  }
  list_->run(jx::oplog::fuzzyQuery(G(), *column, text));
}

void TJXCaoZuoJiLuChaXun::SpeedButton1Click() { list_->GengXin(); }

void TJXCaoZuoJiLuChaXun::SpeedButton2Click() {
  const int row = list_->selectedRow();
  if (row < 0) return;
  if (!list_->host().functionGranted(kWindow, QStringLiteral("员工"))) return;
  openOperatorDetails(list_->host(), this, QStringLiteral("0"), list_->cell(row, 2).trimmed());
}

void TJXCaoZuoJiLuChaXun::SpeedButton3Click() {
  if (!list_->host().functionGranted(kWindow, QStringLiteral("删除"))) return;
  if (!jx::ui::question(this, QStringLiteral("您好"), QStringLiteral("是否删除当前选择的操作记录"))) return;
  QTreeWidget* view = list_->listView();
  // The ticked rows and the log row go as one batch: all of them are deleted, or none.
  jx::remote::TBatch batch(*connection_, list_->setup().provider);
  std::vector<QTreeWidgetItem*> gone;
  for (int i = view->topLevelItemCount() - 1; i >= 0; --i) {
    if (!list_->ticked(i)) continue;
    const QString id = list_->cell(i, 1).trimmed();
    if (!jx::oplog::isRowId(id)) continue;
    jx::remote::TParams p;
    p.set("id", id).set("g", G());
    batch.execute(QStringLiteral("Delete from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_ID=:id and JL_GongSiID=:g"), p);
    gone.push_back(view->topLevelItem(i));
  }
  try {
    list_->host().addLog(batch, {kWindow, QStringLiteral("批量删除操作记录"), QStringLiteral("删除成功"),
                                 QStringLiteral("批量删除操作记录")});
    batch.run();
  } catch (const std::exception&) {
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("操作记录删除失败"));
    return;
  }
  for (QTreeWidgetItem* item : gone) delete item;
  jx::ui::information(this, QStringLiteral("您好"), QStringLiteral("操作记录删除完成"));
}

void TJXCaoZuoJiLuChaXun::SpeedButton4Click() { jx::lists::DaoChuShuJu(*list_, this); }

void TJXCaoZuoJiLuChaXun::SpeedButton5Click() { jx::lists::DaYinLieBiao(*list_, this); }

void TJXCaoZuoJiLuChaXun::SpeedButton6Click() { jx::lists::confirmClose(this); }

// ---- Menu command

void registerOperationLogWindow() {
  jx::shell::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJXCaoZuoJiLuChaXun(ctx.connection(), ctx); });
}

