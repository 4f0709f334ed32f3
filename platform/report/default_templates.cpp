// The default templates as a table: each row names a template, its shape (roll receipt, A4
// document with lines, A4 list, product label), the captions of the header values 内容n it
// shows and the captions of its line columns. Four builders turn a row into bands and objects.
#include "platform/report/default_templates.h"

#include <algorithm>
#include <vector>

namespace jx::report {
namespace {

enum class Shape {
  Receipt,   // 80 mm roll, as long as its contents; header values under the lines
  Document,  // A4: header values in a framed grid, the lines as a table
  List,      // A4 table of the XiangXi rows; landscape past ten columns
  Label,     // 60 × 40 mm product label
};

struct Caption {
  const char* text;
  int column;  // NeiRong 内容n
};

struct TemplateSpec {
  const char* name;
  Shape shape;
  std::vector<Caption> header;           // NeiRong values shown with captions
  std::vector<const char*> lines;        // captions of XiangXi 内容1, 内容2, … (empty: no lines)
  std::vector<int> receiptColumns = {};  // a receipt's narrow table: the 内容 columns it shows
  const char* remark = "备注";           // caption of 说明
};

// One row per template; captions follow the windows that fill the staging tables.
const std::vector<TemplateSpec>& specs() {
  static const std::vector<TemplateSpec> table = {
      {"公司基本信息", Shape::List, {},
       {"公司编号", "公司名称", "公司简称", "公司电话", "公司传真", "联系人", "公司地址", "状态", "期限", "创建日期"}},
      {"通话记录详细", Shape::List, {},
       {"类型", "通话号码", "通话时间", "重要等级", "业务事项", "摘要", "处理说明", "处理", "录音", "登记日期"}},
      {"交班详细单", Shape::Receipt,
       {{"交班人编号", 1}, {"交班人", 2}, {"接班人编号", 3}, {"接班人", 4}, {"交接金额", 5}}, {}},
      {"员工奖罚单", Shape::Receipt,
       {{"奖罚类别", 1}, {"金额", 2}, {"事由", 3}, {"摘要", 4}, {"员工编号", 5}, {"员工姓名", 6}}, {}, {}, "说明"},
      {"员工业务详细表", Shape::List, {},
       {"单号", "员工编号", "业务类别", "业务名称", "业务总额", "提成金额", "计算方式", "说明", "发生时间", "操作员"}},
      {"业务转账单", Shape::Receipt,
       {{"转出账户", 1}, {"转出名称", 2}, {"转入账户", 3}, {"转入名称", 4}, {"转账金额", 5}}, {}, {}, "事由"},
      {"工资发放详细单", Shape::Receipt,
       {{"员工姓名", 1}, {"工资月份", 2}, {"工资总额", 3}, {"津贴总额", 4}, {"补贴总额", 5}, {"扣除总额", 6},
        {"旷工扣额", 7}, {"借款总额", 8}, {"奖励总额", 9}, {"罚款总额", 10}, {"销售提成", 11}, {"合计工资", 12},
        {"实发工资", 13}},
       {}},
      {"工资批量发放详细表", Shape::List,
       {{"工资月份", 1}, {"生成时间", 2}, {"工资总额", 3}, {"发放情况", 4}, {"操作员", 5}, {"说明", 6}},
       {"发放情况", "员工编号", "员工姓名", "工资月份", "应发工资", "实发工资", "签收时间", "工资总额", "津贴总额",
        "补贴总额", "扣除总额", "旷工扣款", "欠款总额", "奖励总额", "罚款总额", "销售提成", "说明"}},
      {"会员单项还款单", Shape::Receipt,
       {{"欠款单号", 1}, {"发票号码", 2}, {"欠款类别", 3}, {"欠款事由", 4}, {"还款金额", 5}}, {}},
      {"会员欠款详细单", Shape::Document,
       {{"会员名称", 1}, {"电话", 2}, {"手机", 3}, {"地址", 4}, {"金额", 5}},
       // A settlement's slip adds what each debt received and what remains of it.
       {"单号", "发票号码", "类别", "金额", "事由", "说明", "约定还款", "发生时间", "本次还款", "剩余欠款"}},
      {"欠款会员信息单", Shape::List, {}, {"编号", "名称", "电话", "手机", "地址", "欠款总额", "最近联系时间"}},
      {"现金收支单", Shape::Receipt, {{"名称", 1}, {"摘要", 2}, {"金额", 3}, {"收支类型", 4}}, {}},
      {"快速消费单", Shape::Receipt,
       {{"消费金额", 1}, {"优惠金额", 2}, {"实付金额", 3}, {"获得积分", 4}, {"结算方式", 5}}, {}},
      {"商品消费单", Shape::Receipt,
       {{"会员卡号", 1}, {"会员姓名", 2}, {"结算方式", 3}, {"获得积分", 4}, {"商品数量", 5}, {"消费总额", 6},
        {"应付金额", 7}, {"折扣率", 8}, {"优惠金额", 9}, {"相关费用", 10}, {"税金", 11}, {"实付金额", 12}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "金额"}, {2, 5, 6, 7}},
      {"消费挂单详细", Shape::Receipt,
       {{"会员", 1}, {"商品数量", 2}, {"消费总额", 3}, {"折后总额", 4}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "金额"}, {2, 5, 6, 7}},
      {"商品退货单", Shape::Receipt,
       {{"会员姓名", 11}, {"折旧率", 1}, {"折旧金额", 2}, {"退货数量", 6}, {"退货总额", 7}, {"折后金额", 8},
        {"退款金额", 9}, {"扣除积分", 10}, {"退货说明", 5}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "金额", "说明"}, {2, 5, 6, 7}},
      {"会员充值单", Shape::Receipt,
       {{"充值总额", 1}, {"赠送金额", 2}, {"实收金额", 3}, {"获得积分", 4}, {"结算方式", 5}}, {}},
      {"会员提现单", Shape::Receipt, {{"会员卡号", 1}, {"结算方式", 2}, {"账户余额", 3}, {"提现金额", 4}}, {}},
      {"会员消费记录", Shape::List, {},
       {"类型", "单号", "客户", "结算方式", "应付金额", "实付金额", "产生积分", "说明", "操作员", "发生时间"}},
      {"公司流水详细", Shape::List, {},
       {"类别", "单号", "名称", "类型", "结算方式", "收入金额", "支出金额", "说明", "操作员", "发生时间"}},
      {"客户会员详细表", Shape::List, {},
       {"编号", "姓名", "性别", "电话", "手机", "生日", "预存金额", "会员积分", "消费总额", "最近联系时间", "会员等级",
        "所属店铺", "办卡日期"}},
      {"积分礼品兑换", Shape::Receipt,
       {{"会员卡号", 1}, {"会员姓名", 2}, {"礼品数量", 3}, {"礼品积分", 4}, {"折扣率", 5}, {"应扣积分", 6}},
       {"编号", "名称", "单位", "数量", "积分", "合计", "说明"}, {2, 4, 5, 6}},
      {"积分现金兑换", Shape::Receipt, {{"会员卡号", 1}, {"会员姓名", 2}, {"兑换积分", 3}, {"兑换现金", 4}}, {}},
      {"会员积分变动", Shape::Receipt, {{"变动积分", 1}, {"会员卡号", 2}, {"会员姓名", 3}, {"变动类型", 4}}, {}, {},
       "变动原因"},
      {"积分变动记录", Shape::List, {}, {"单号", "类型", "会员卡号", "类别", "积分", "说明", "发生时间"}},
      {"公司产品信息", Shape::List, {}, {"编号", "名称", "类型", "规格", "单位", "单价", "库存数量", "说明"}},
      {"公司产品标签", Shape::Label, {{"编号", 1}, {"名称", 2}, {"规格", 4}, {"单位", 5}, {"单价", 6}}, {}},
      {"产品入库详细", Shape::Document,
       {{"供应商", 11}, {"结算方式", 10}, {"折扣率", 1}, {"折扣金额", 2}, {"相关费用", 3}, {"税金", 4},
        {"入库数量", 6}, {"入库总额", 7}, {"折后金额", 8}, {"实付金额", 9}, {"摘要", 5}},
       {"编号", "名称", "规格", "单位", "数量", "入库价格", "单项合计", "说明"}},
      {"产品调拨详细", Shape::Document,
       {{"调拨方向", 1}, {"调出店铺", 2}, {"调入店铺", 3}, {"调拨数量", 4}, {"调拨金额", 5}, {"说明", 6}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "合计", "说明"}},
      {"调拨清单详细", Shape::Document,
       {{"类型", 1}, {"调出店铺", 2}, {"调入店铺", 3}, {"调拨总数", 4}, {"合计金额", 5}, {"操作人员", 6},
        {"说明", 7}, {"发生时间", 8}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "合计", "说明"}},
      {"公司库存详细", Shape::List, {},
       {"类别", "类型", "编号", "名称", "规格", "单位", "成本价", "库存数量", "小计", "说明", "更改时间"}},
      {"库存修改详细", Shape::Document, {{"合计数量", 1}, {"合计金额", 2}, {"摘要", 3}},
       {"编号", "名称", "规格", "单位", "数量", "进价", "合计", "说明"}},
      {"产品预警详细", Shape::List, {},
       {"类别", "类型", "编号", "名称", "规格", "单位", "单价", "库存数量", "预警数量", "说明", "预警时间"}},
      {"库存变动详细", Shape::Document,
       {{"类型", 1}, {"数量", 2}, {"总价", 3}, {"摘要", 4}, {"操作员", 5}, {"发生时间", 6}},
       {"编号", "名称", "规格", "单位", "数量", "单价", "合计", "说明"}},
      {"操作记录详细", Shape::List, {},
       {"员工编号", "操作员", "操作类别", "操作情况", "处理结果", "发生时间", "说明", "备注"}},
      {"操作员工详细", Shape::List, {},
       {"编号", "姓名", "简码", "籍贯", "性别", "民族", "身份证号", "联系方式", "地址", "业务金额", "备注", "创建日期"}},
      {"公司员工详细", Shape::List, {},
       {"编号", "姓名", "性别", "民族", "电话", "手机", "QQ", "信箱", "身份证号", "地址", "在职情况", "创建日期"}},
      {"商家资料信息", Shape::List, {},
       {"编号", "名称", "电话", "手机", "传真", "QQ", "网址", "电子信箱", "商家地址", "最近联系时间", "说明", "创建日期"}},
      {"送修业务单", Shape::Receipt,
       {{"客户名称", 1}, {"联系电话", 2}, {"联系地址", 3}, {"产品名称", 4}, {"故障描述", 5}, {"送修时间", 6}}, {}},
      {"预约维修单", Shape::Receipt,
       {{"客户名称", 1}, {"联系电话", 2}, {"联系地址", 3}, {"产品名称", 4}, {"故障描述", 5}, {"预约时间", 6}}, {}},
      {"预约安装单", Shape::Receipt,
       {{"客户名称", 1}, {"联系电话", 2}, {"安装地址", 3}, {"产品名称", 4}, {"安装要求", 5}, {"预约时间", 6}}, {}},
      {"预约拆机单", Shape::Receipt,
       {{"客户名称", 1}, {"联系电话", 2}, {"拆机地址", 3}, {"产品名称", 4}, {"拆机要求", 5}, {"预约时间", 6}}, {}},
      {"业务管理", Shape::List, {},
       {"单号", "业务类别", "客户名称", "联系电话", "产品名称", "业务说明", "处理情况", "操作员", "发生时间"}},
  };
  return table;
}

QString u(const char* s) { return QString::fromUtf8(s); }
QString nr(const QString& column) { return QStringLiteral("[NeiRong.\"%1\"]").arg(column); }
QString nrContent(int n) { return nr(QStringLiteral("内容%1").arg(n)); }
QString xx(int n) { return QStringLiteral("[XiangXi.\"内容%1\"]").arg(n); }

// Adds objects to a band; every geometry is in mm within the band.
struct BandWriter {
  Band& band;

  ReportObject& text(double x, double y, double w, double h, const QString& content, double size,
                     Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool bold = false, int frame = kFrameNone,
                     bool wrap = true) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.geometry = QRectF(x, y, w, h);
    o.text = content;
    o.fontSize = size;
    o.alignment = align;
    o.bold = bold;
    o.frame = frame;
    o.wordWrap = wrap;
    band.objects.push_back(o);
    return band.objects.back();
  }

  void line(double x, double y, double w, double width = 0.2) {
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.geometry = QRectF(x, y, w, 0);
    o.lineWidth = width;
    band.objects.push_back(o);
  }

  void picture1(double x, double y, double size) {
    ReportObject o;
    o.kind = ObjectKind::Picture;
    o.name = QStringLiteral("Picture1");
    o.geometry = QRectF(x, y, size, size);
    band.objects.push_back(o);
  }
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Relative widths of table columns: long texts get more room than codes and numbers.
double columnWeight(const QString& caption) {
  static const char* const wide[] = {"地址", "说明", "摘要", "备注", "事由", "处理说明", "业务事项", "商家地址", "公司地址"};
  static const char* const medium[] = {"日期", "身份证号", "单号", "网址", "电子信箱", "信箱", "名称", "公司名称",
                                       "通话号码", "联系方式", "业务名称", "所属店铺", "公司简称"};
  for (const char* w : wide)
    if (caption == u(w)) return 2.0;
  if (caption.endsWith(u("时间"))) return 2.1;  // "yyyy-mm-dd hh:nn:ss" on one line
  for (const char* m : medium)
    if (caption == u(m)) return 1.5;
  return caption.size() >= 4 ? 1.15 : 1.0;
}

// The width in mm a text takes on one line in a framed cell at `fontSize` points, bold: a
// Chinese character is an em wide, other characters at most six tenths of one; the cell's
// padding on both sides and a little slack for the printer's rounding come on top.
double lineWidth(const QString& text, double fontSize) {
  const double em = fontSize * 25.4 / 72;
  double w = 0;
  for (QChar ch : text) w += ch.unicode() >= 0x2E80 ? em : 0.6 * em;
  return w + 2 * 0.8 + 0.8;
}

// The characters every value of a column takes where its caption tells their shape: a phone
// or fax number (a mobile's eleven digits, a landline with its area code "010-84561234"), a
// date "yyyy-mm-dd", a time "yyyy-mm-dd hh:nn:ss". Each is read on one line; wrapped, it would
// also make its row two lines high.
int valueCharacters(const QString& caption) {
  static const char* const numbers[] = {"手机", "电话", "传真", "公司电话", "公司传真", "通话号码"};
  for (const char* n : numbers)
    if (caption == u(n)) return 12;
  if (caption.endsWith(u("时间"))) return 19;
  if (caption.endsWith(u("日期")) || caption == u("生日")) return 10;
  return 0;
}

// Widths in proportion to the captions' weights, each at least its caption's and its values'
// one line (what a narrow column lacks is taken from the columns with room to spare), in half
// millimetres.
std::vector<double> columnWidths(const std::vector<const char*>& captions, double total, double fontSize) {
  double sum = 0;
  for (const char* c : captions) sum += columnWeight(u(c));
  std::vector<double> widths, least;
  for (const char* c : captions) {
    widths.push_back(columnWeight(u(c)) / sum * total);
    const double need = std::max(lineWidth(u(c), fontSize), lineWidth(QString(valueCharacters(u(c)), QLatin1Char('0')), fontSize));
    least.push_back(std::ceil(need * 2) / 2);
  }
  double lacking = 0, spare = 0;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] < least[i]) lacking += least[i] - widths[i];
    else spare += widths[i] - least[i];
  }
  for (size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] < least[i]) widths[i] = least[i];
    else if (lacking > 0 && spare > 0) widths[i] -= (widths[i] - least[i]) * std::min(1.0, lacking / spare);
  }
  double used = 0;
  for (double& w : widths) used += (w = std::max(std::floor(w * 2) / 2, least[&w - widths.data()]));
  widths.back() += total - used;  // rounding leftovers go to the last column
  return widths;
}

// The company, title and print facts that open every A4 page set; answers the height used.
double a4Heading(BandWriter& w, double width, const QString& numberCaption) {
  const double qr = 22;
  w.text(qr, 0, width - 2 * qr, 9, nr(u("总标题名称")), 16, kCenter, true);
  w.text(qr, 9, width - 2 * qr, 7.5, nr(u("子标题名称")), 13, kCenter, true);
  w.picture1(width - qr + 2, 0, qr - 2);
  const double infoWidth = (width - qr) / 3;
  w.text(0, 17.5, infoWidth, 5, numberCaption + QStringLiteral("：") + nr(u("编号")), 8.5, kLeft, false, kFrameNone, false);
  w.text(infoWidth, 17.5, infoWidth, 5, u("操作员：") + nr(u("操作员")), 8.5, kCenter, false, kFrameNone, false);
  w.text(2 * infoWidth, 17.5, infoWidth, 5, u("时间：") + nr(u("时间")), 8.5, kRight, false, kFrameNone, false);
  return 23.5;
}

// Header values as a framed grid, `perRow` caption-value cells a row; answers the new bottom.
double headerGrid(BandWriter& w, const std::vector<Caption>& header, double width, double top, int perRow) {
  if (header.empty()) return top;
  const double cell = width / perRow;
  const double captionWidth = 22;
  const double h = 6;
  for (size_t i = 0; i < header.size(); ++i) {
    const double x = cell * double(i % size_t(perRow));
    const double y = top + h * double(i / size_t(perRow));
    w.text(x, y, captionWidth, h, u(header[i].text), 8.5, kCenter, true, kFrameAll, false);
    w.text(x + captionWidth, y, cell - captionWidth, h, nrContent(header[i].column), 8.5, kLeft, false, kFrameAll);
  }
  return top + h * double((header.size() + size_t(perRow) - 1) / size_t(perRow));
}

// Column captions in the page header and one framed row per line in the detail band.
void a4Table(ReportTemplate& t, const std::vector<const char*>& captions, double width, double rowHeight, double fontSize) {
  const double serial = 9;
  const std::vector<double> widths = columnWidths(captions, width - serial, fontSize);
  Band& header = t.ensureBand(BandKind::PageHeader);
  header.height = 7.5;
  Band& detail = t.ensureBand(BandKind::Detail);
  detail.height = rowHeight;
  detail.stretch = true;  // a long cell wraps onto more lines and the row grows to show them
  BandWriter h{header};
  BandWriter d{detail};
  h.text(0, 0.5, serial, 7, u("序号"), fontSize, kCenter, true, kFrameAll, false);
  d.text(0, 0, serial, rowHeight, QStringLiteral("[Row]"), fontSize, kCenter, false, kFrameAll, false);
  double x = serial;
  for (size_t i = 0; i < captions.size(); ++i) {
    h.text(x, 0.5, widths[i], 7, u(captions[i]), fontSize, kCenter, true, kFrameAll);
    d.text(x, 0, widths[i], rowHeight, xx(int(i) + 1), fontSize, kLeft, false, kFrameAll);
    x += widths[i];
  }
}

void pageFooter(ReportTemplate& t, double width) {
  Band& footer = t.ensureBand(BandKind::PageFooter);
  footer.height = 8;
  BandWriter f{footer};
  f.line(0, 1, width, 0.15);
  f.text(0, 2, width / 2, 5, nr(u("名称")) + QStringLiteral("  ") + nr(u("电话")), 7.5, kLeft, false, kFrameNone, false);
  f.text(width / 2, 2, width / 2, 5, u("第 [Page] 页  共 [Pages] 页"), 7.5, kRight, false, kFrameNone, false);
}

void setA4(ReportTemplate& t, bool landscape) {
  t.pageSize = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
  t.margins = QMarginsF(12, 10, 12, 10);
}

void buildList(ReportTemplate& t, const TemplateSpec& s) {
  const bool landscape = s.lines.size() > 10;
  setA4(t, landscape);
  const double width = t.contentWidth();
  Band& title = t.ensureBand(BandKind::Title);
  BandWriter w{title};
  double bottom = a4Heading(w, width, u("打印编号"));
  bottom = headerGrid(w, s.header, width, bottom + 1, 3);
  title.height = bottom + 2;
  // A landscape page is 190 mm high: rows of 6.5 mm keep twenty of them and the total on it.
  a4Table(t, s.lines, width, landscape ? 6.5 : 7, s.lines.size() > 12 ? 7.5 : 8.5);
  Band& summary = t.ensureBand(BandKind::Summary);
  summary.height = 9;
  summary.stretch = true;  // a long 说明 shows whole
  BandWriter m{summary};
  m.text(0, 1.5, 40, 6, u("合计：[Rows] 条"), 8.5, kLeft, true, kFrameNone, false);
  m.text(40, 1.5, width - 40, 6, u("说明：") + nr(u("说明")), 8.5, kLeft);
  pageFooter(t, width);
}

void buildDocument(ReportTemplate& t, const TemplateSpec& s) {
  setA4(t, false);
  const double width = t.contentWidth();
  Band& title = t.ensureBand(BandKind::Title);
  BandWriter w{title};
  double bottom = a4Heading(w, width, u("单号"));
  bottom = headerGrid(w, s.header, width, bottom + 1, 3);
  title.height = bottom + 3;
  a4Table(t, s.lines, width, 7, 8.5);
  Band& summary = t.ensureBand(BandKind::Summary);
  summary.height = 26;
  BandWriter m{summary};
  m.text(0, 2, width, 7, u(s.remark) + QStringLiteral("：") + nr(u("说明")), 8.5, kLeft, false, kFrameAll);
  const double third = width / 3;
  m.text(0, 13, third, 6, u("经办人："), 9, kLeft);
  m.text(third, 13, third, 6, u("审核人："), 9, kLeft);
  m.text(2 * third, 13, third, 6, u("签收人："), 9, kLeft);
  m.text(0, 20, width, 5, u("地址：") + nr(u("地址")) + u("  传真：") + nr(u("传真")) + u("  联系人：") + nr(u("联系人")),
         7.5, kLeft, false, kFrameNone, false);
  pageFooter(t, width);
}

void buildReceipt(ReportTemplate& t, const TemplateSpec& s) {
  t.pageSize = QSizeF(80, 0);
  t.margins = QMarginsF(3, 4, 3, 8);
  const double width = t.contentWidth();
  const double row = 4.6;
  const double body = 8.5;

  Band& title = t.ensureBand(BandKind::Title);
  BandWriter w{title};
  w.text(0, 0, width, 7, nr(u("总标题名称")), 13, kCenter, true);
  w.text(0, 7, width, 6, nr(u("子标题名称")), 10.5, kCenter, true);
  w.line(0, 14, width);
  double y = 15;
  w.text(0, y, width, row, u("单号：") + nr(u("编号")), body, kLeft, false, kFrameNone, false);
  w.text(0, y += row, width, row, u("操作员：") + nr(u("操作员")), body, kLeft, false, kFrameNone, false);
  w.text(0, y += row, width, row, u("时间：") + nr(u("时间")), body, kLeft, false, kFrameNone, false);
  y += row + 1;
  w.line(0, y, width);
  y += 1;

  if (!s.receiptColumns.empty()) {
    // Name, then the three numbers, so the table fits the roll.
    const double widths[] = {width - 44.5, 12, 15, 17.5};
    Band& detail = t.ensureBand(BandKind::Detail);
    detail.height = row;
    BandWriter d{detail};
    double x = 0;
    for (size_t i = 0; i < s.receiptColumns.size() && i < 4; ++i) {
      const int column = s.receiptColumns[i];
      const Qt::Alignment align = i == 0 ? kLeft : kRight;
      w.text(x, y, widths[i], row, u(s.lines[size_t(column - 1)]), body, align, true, kFrameNone, false);
      d.text(x, 0, widths[i], row, xx(column), body, align, false, kFrameNone, false);
      x += widths[i];
    }
    y += row + 0.5;
    w.line(0, y, width, 0.15);
    y += 0.5;
  }
  title.height = y;

  Band& summary = t.ensureBand(BandKind::Summary);
  BandWriter m{summary};
  y = 0;
  if (!s.receiptColumns.empty()) {
    m.line(0, 0.5, width, 0.15);
    y = 1.5;
  }
  const double captionWidth = 20;
  for (const Caption& c : s.header) {
    m.text(0, y, captionWidth, row, u(c.text) + QStringLiteral("："), body, kLeft, false, kFrameNone, false);
    m.text(captionWidth, y, width - captionWidth, row, nrContent(c.column), body, kLeft);
    y += row;
  }
  m.text(0, y, captionWidth, row * 2, u(s.remark) + QStringLiteral("："), body, Qt::AlignLeft | Qt::AlignTop, false,
         kFrameNone, false);
  m.text(captionWidth, y, width - captionWidth, row * 2, nr(u("说明")), body, Qt::AlignLeft | Qt::AlignTop);
  y += row * 2 + 1;
  m.line(0, y, width);
  y += 2;
  const double qr = 30;
  m.picture1((width - qr) / 2, y, qr);
  y += qr + 1;
  m.text(0, y, width, 5, nr(u("名称")), 9, kCenter, true);
  m.text(0, y += 5, width, 4.2, u("电话：") + nr(u("电话")), 7.5, kCenter, false, kFrameNone, false);
  m.text(0, y += 4.2, width, 8.4, u("地址：") + nr(u("地址")), 7.5, Qt::AlignHCenter | Qt::AlignTop);
  m.text(0, y += 8.4, width, 5, u("谢谢惠顾，欢迎再次光临"), 8, kCenter);
  summary.height = y + 5;
}

void buildLabel(ReportTemplate& t, const TemplateSpec& s) {
  t.pageSize = QSizeF(60, 40);
  t.margins = QMarginsF(2, 2, 2, 2);
  const double width = t.contentWidth();
  Band& title = t.ensureBand(BandKind::Title);
  title.height = 36;
  BandWriter w{title};
  const double qr = 17;
  w.text(0, 0, width, 5, nr(u("总标题名称")), 8.5, kCenter, true);
  w.line(0, 5.5, width, 0.15);
  w.text(0, 6.5, width, 6, nrContent(2), 10.5, kLeft, true, kFrameNone, false);
  const double textWidth = width - qr - 1;
  w.text(0, 13, textWidth, 4.5, u("编号：") + nrContent(1), 7.5, kLeft, false, kFrameNone, false);
  w.text(0, 17.5, textWidth, 4.5, u("规格：") + nrContent(4), 7.5, kLeft, false, kFrameNone, false);
  w.text(0, 22, textWidth, 4.5, u("单位：") + nrContent(5), 7.5, kLeft, false, kFrameNone, false);
  w.text(0, 27.5, textWidth, 7, u("￥") + nrContent(6), 13, kLeft, true, kFrameNone, false);
  w.picture1(width - qr, 13, qr);
  (void)s;
}

}  // namespace

QStringList defaultTemplateNames() {
  QStringList names;
  for (const TemplateSpec& s : specs()) names << u(s.name);
  return names;
}

ReportTemplate makeDefaultTemplate(const QString& name) {
  const auto& table = specs();
  const auto it = std::find_if(table.begin(), table.end(), [&](const TemplateSpec& s) { return u(s.name) == name; });
  if (it == table.end()) return {};
  ReportTemplate t;
  t.name = name;
  // Every band exists before the builders take references to them; unused ones go after.
  for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
    t.ensureBand(kind).height = 0;
  switch (it->shape) {
    case Shape::Receipt: buildReceipt(t, *it); break;
    case Shape::Document: buildDocument(t, *it); break;
    case Shape::List: buildList(t, *it); break;
    case Shape::Label: buildLabel(t, *it); break;
  }
  std::erase_if(t.bands, [](const Band& b) { return b.objects.empty() && b.height <= 0; });
  return t;
}

}  // namespace jx::report
