// Designer window and its canvas. The canvas owns the mouse work (select, move, size, band
// heights); the window owns the property panel, the tool bar and saving.
#include "platform/report/report_designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/report/report_preview.h"
#include "platform/report/report_renderer.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"

namespace jx::report {
namespace {

// Canvas geometry in screen pixels: bands are stacked top to bottom, each under a kStripPx caption
// strip, starting kTopPx down and kLeftPx in; sizeHint pads the right and bottom by the same
// amounts.
constexpr double kLeftPx = 24;    // room left of the bands
constexpr double kTopPx = 12;
constexpr double kStripPx = 20;   // caption strip above each band
constexpr double kHandlePx = 7;
// Every dragged or nudged geometry is rounded to this step in millimetres, and the millimetre spin
// boxes step by it.
constexpr double kGridMm = 0.5;   // geometry snaps to this
// 96 pixels an inch at zoom 1, so 1 mm is about 3.78 px.
constexpr double kScreenPxPerMm = 96.0 / 25.4;

// Rounds to the nearest half millimetre: 3.26 mm is 6.52 half-steps, rounded to 7, giving 3.5 mm.
double snap(double mm) { return std::round(mm / kGridMm) * kGridMm; }

// Fields offered by the "插入字段" box of the property panel.
QStringList fieldChoices() {
  // Each header column becomes a quoted field expression of the NeiRong table; insertField pastes
  // the chosen text into the object's text unchanged.
  QStringList fields;
  for (const char* column : {"模块名称", "总标题名称", "子标题名称", "编号", "操作员", "时间", "名称", "电话", "传真",
                             "联系人", "QQ", "电子信箱", "地址", "说明"})
    fields << QStringLiteral("[NeiRong.\"%1\"]").arg(QString::fromUtf8(column));
  // Numbered columns follow: 内容1 … 内容13 of the header and 内容1 … 内容17 of the line rows, then the
  // row and page counters.
  for (int i = 1; i <= 13; ++i) fields << QStringLiteral("[NeiRong.\"内容%1\"]").arg(i);
  for (int i = 1; i <= 17; ++i) fields << QStringLiteral("[XiangXi.\"内容%1\"]").arg(i);
  fields << QStringLiteral("[Row]") << QStringLiteral("[Page]") << QStringLiteral("[Pages]");
  return fields;
}

// A millimetre spin box with one decimal that steps by the grid; its range is 0 to `max`, 2000 mm
// unless given.
QDoubleSpinBox* mmBox(QWidget* parent, double max = 2000) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(1);
  box->setSingleStep(kGridMm);
  box->setSuffix(QStringLiteral(" mm"));
  return box;
}

}  // namespace

// ---- canvas ---------------------------------------------------------------------------------

DesignerCanvas::DesignerCanvas(ReportTemplate& tpl, QWidget* parent) : QWidget(parent), tpl_(tpl) {
  // Strong focus lets the canvas take arrow and Delete keys after a click; mouse tracking delivers
  // moves without a button pressed, which the hover cursor shapes need.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xd8, 0xdc, 0xe2));
  setPalette(p);
  relayout();
}

double DesignerCanvas::pxPerMm() const { return kScreenPxPerMm * zoom_; }

void DesignerCanvas::setZoom(double zoom) {
  // Zoom stays between a quarter and four times. Callers also pass the current zoom back just to
  // relayout after band heights or the page size change.
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  relayout();
}

void DesignerCanvas::relayout() {
  // The canvas sizes itself to its content inside the scroll area, so every change to band
  // heights, content width or zoom has to come through here for the scroll range to follow.
  resize(sizeHint());
  update();
}

QSize DesignerCanvas::sizeHint() const {
  double h = kTopPx;
  // Each band adds its caption strip plus its height in pixels: bands of 20 and 8 mm at zoom 1
  // give 12 + 2 × 20 + 28 × 3.78 ≈ 158 px, then 12 more below, so 169.
  for (const Band& b : tpl_.bands) h += kStripPx + b.height * pxPerMm();
  return QSize(int(kLeftPx * 2 + tpl_.contentWidth() * pxPerMm()), int(h + kTopPx));
}

// Walks the bands from the top, passing each strip and height until it reaches `band`; the result
// is the band's area below its strip. An index out of range gives an empty rectangle.
QRectF DesignerCanvas::bandRect(int band) const {
  double y = kTopPx;
  for (int i = 0; i < int(tpl_.bands.size()); ++i) {
    y += kStripPx;
    const double h = tpl_.bands[size_t(i)].height * pxPerMm();
    if (i == band) return QRectF(kLeftPx, y, tpl_.contentWidth() * pxPerMm(), h);
    y += h;
  }
  return {};
}

// Object geometry is in millimetres relative to its band's top-left; this scales it to canvas
// pixels. A line's rectangle may have zero or negative width or height.
QRectF DesignerCanvas::objectRect(int band, int object) const {
  if (band < 0 || band >= int(tpl_.bands.size())) return {};
  const auto& objects = tpl_.bands[size_t(band)].objects;
  if (object < 0 || object >= int(objects.size())) return {};
  const QRectF g = objects[size_t(object)].geometry;
  const QRectF b = bandRect(band);
  const double s = pxPerMm();
  return QRectF(b.x() + g.x() * s, b.y() + g.y() * s, g.width() * s, g.height() * s);
}

// The selection is kept as indices into the bands and their objects; an index out of range, as
// after a deletion, yields null here.
ReportObject* DesignerCanvas::currentObject() {
  Band* b = currentBand();
  if (b == nullptr || object_ < 0 || object_ >= int(b->objects.size())) return nullptr;
  return &b->objects[size_t(object_)];
}

Band* DesignerCanvas::currentBand() {
  return band_ >= 0 && band_ < int(tpl_.bands.size()) ? &tpl_.bands[size_t(band_)] : nullptr;
}

// An object index of -1 selects the band alone, and -1 for both selects nothing; the window
// refreshes its panel on selectionChanged.
void DesignerCanvas::select(int band, int object) {
  band_ = band;
  object_ = object;
  update();
  emit selectionChanged();
}

// Handles are numbered clockwise from the top-left corner: 0 top-left, 1 top middle, 2 top-right,
// 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. The cursor table
// and the resize cases in mouseMoveEvent depend on this order.
QRectF DesignerCanvas::handleRect(const QRectF& r, int handle) const {
  const QPointF points[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),
                             QPointF(r.right(), r.center().y()), r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                             r.bottomLeft(),  QPointF(r.left(), r.center().y())};
  return QRectF(points[handle] - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx));
}

// Only the selected object has handles; each is hit-tested 2 px larger on every side than it is
// drawn.
int DesignerCanvas::handleAt(const QPointF& pos) const {
  if (object_ < 0) return -1;
  const QRectF r = objectRect(band_, object_);
  for (int h = 0; h < 8; ++h)
    if (handleRect(r, h).adjusted(-2, -2, 2, 2).contains(pos)) return h;
  return -1;
}

QPointF DesignerCanvas::toMm(const QPointF& delta) const { return QPointF(snap(delta.x() / pxPerMm()), snap(delta.y() / pxPerMm())); }

void DesignerCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = pxPerMm();
  for (int i = 0; i < int(tpl_.bands.size()); ++i) {
    const Band& band = tpl_.bands[size_t(i)];
    const QRectF area = bandRect(i);
    const QRectF strip(area.x(), area.y() - kStripPx, area.width(), kStripPx);
    // The strip is highlighted when its band is selected and no object is.
    painter.fillRect(strip, i == band_ && object_ < 0 ? QColor(0x9c, 0xc3, 0xe6) : QColor(0xb8, 0xc4, 0xd0));
    painter.setPen(QColor(0x20, 0x30, 0x40));
    painter.setFont(QFont(tpl_.fontFamily, 9));
    painter.drawText(strip.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("%1  %2 mm").arg(bandCaption(band.kind)).arg(band.height));
    painter.fillRect(area, Qt::white);
    for (int o = 0; o < int(band.objects.size()); ++o) {
      const ReportObject& object = band.objects[size_t(o)];
      const QRectF r = objectRect(i, o);
      // A picture without an image is drawn as a grey placeholder labelled with its name, or 图片,
      // so it stays visible and can be clicked.
      if (object.kind == ObjectKind::Picture && object.image.isNull()) {
        painter.fillRect(r, QColor(0xee, 0xee, 0xee));
        painter.setPen(Qt::gray);
        painter.setFont(QFont(tpl_.fontFamily, 8));
        painter.drawText(r, Qt::AlignCenter, object.name.isEmpty() ? QStringLiteral("图片") : object.name);
      } else {
        // The object's template text and image are passed as they stand.
        paintObject(painter, object, tpl_.fontFamily, r, s, object.text, object.image);
      }
      // Frameless text boxes get a dotted outline on the canvas only, so their extent can be seen
      // and grabbed.
      if (object.kind == ObjectKind::Text && object.frame == kFrameNone) {
        painter.setPen(QPen(QColor(0xc0, 0xc8, 0xd0), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
      }
    }
    painter.setPen(QPen(QColor(0x90, 0x98, 0xa0), 1, Qt::DashLine));
    // The dashed bottom edge is also the edge mousePressEvent grabs to change the band's height.
    painter.drawLine(area.bottomLeft(), area.bottomRight());
  }
  // The selection is drawn after every band so its outline and handles stay on top.
  if (object_ >= 0) {
    const QRectF r = objectRect(band_, object_);
    painter.setPen(QPen(QColor(0x1e, 0x6f, 0xd9), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(QColor(0x1e, 0x6f, 0xd9));
    painter.setBrush(Qt::white);
    for (int h = 0; h < 8; ++h) painter.drawRect(handleRect(r, h));
  }
}

// Hit order: first the selected object's handles, then bands from the bottom up, and within each
// band its bottom edge, its objects from last to first, then its area with the caption strip.
// Objects added later are drawn later, so the topmost one is found first.
void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPointF pos = event->position();
  pressPos_ = pos;
  if (const int h = handleAt(pos); h >= 0) {
    drag_ = Drag::Resize;
    handle_ = h;
    // pressGeometry_ keeps the geometry at the press; each move applies the whole offset from
    // pressPos_ to it, so snapping never accumulates rounding.
    pressGeometry_ = currentObject()->geometry;
    return;
  }
  for (int b = int(tpl_.bands.size()) - 1; b >= 0; --b) {
    const QRectF area = bandRect(b);
    // A press within 3 px of a band's bottom edge grabs its height; the starting height rides in
    // pressGeometry_'s height.
    if (std::abs(pos.y() - area.bottom()) <= 3 && pos.x() >= area.left() && pos.x() <= area.right()) {
      select(b, -1);
      drag_ = Drag::BandHeight;
      pressGeometry_ = QRectF(0, 0, 0, tpl_.bands[size_t(b)].height);
      return;
    }
    const auto& objects = tpl_.bands[size_t(b)].objects;
    for (int o = int(objects.size()) - 1; o >= 0; --o) {
      // Normalised so a line's negative-sized rectangle still hits, and widened by 3 px so a flat
      // line of height 0 can be grabbed.
      if (objectRect(b, o).normalized().adjusted(-3, -3, 3, 3).contains(pos)) {
        select(b, o);
        drag_ = Drag::Move;
        pressGeometry_ = objects[size_t(o)].geometry;
        return;
      }
    }
    // The caption strip above the area counts as well, so clicking a caption selects its band.
    if (area.adjusted(0, -kStripPx, 0, 0).contains(pos)) {
      select(b, -1);
      drag_ = Drag::None;
      return;
    }
  }
  // A press anywhere else clears the selection.
  select(-1, -1);
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  // With no drag, the cursor shape follows the handle under the mouse, indexed by the handle order
  // of handleRect.
  if (drag_ == Drag::None) {
    const int h = handleAt(pos);
    static const Qt::CursorShape shapes[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                              Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    setCursor(h >= 0 ? shapes[h] : Qt::ArrowCursor);
    return;
  }
  const QPointF d = toMm(pos - pressPos_);
  if (drag_ == Drag::BandHeight) {
    // The height never drops below 0 mm; relayout is needed because every band below shifts.
    if (Band* b = currentBand()) b->height = std::max(0.0, snap(pressGeometry_.height() + d.y()));
    relayout();
    emit templateEdited();
    return;
  }
  ReportObject* object = currentObject();
  if (object == nullptr) return;
  // currentObject found an object, so currentBand is the band holding it.
  const double bandHeight = currentBand()->height;
  QRectF g = pressGeometry_;
  if (drag_ == Drag::Move) {
    // A move keeps the box within the content width and the band height; where the box is wider or
    // taller than that room, the max with 0 pins it at the origin on that axis.
    g.moveTo(std::clamp(g.x() + d.x(), 0.0, std::max(0.0, tpl_.contentWidth() - g.width())),
             std::clamp(g.y() + d.y(), 0.0, std::max(0.0, bandHeight - g.height())));
  } else {
    // Each handle moves the edges it touches: a corner moves two, a side handle one, so handle 7
    // changes only the left edge and handle 4 both the right and the bottom.
    if (handle_ == 0 || handle_ == 6 || handle_ == 7) g.setLeft(g.left() + d.x());
    if (handle_ == 2 || handle_ == 3 || handle_ == 4) g.setRight(g.right() + d.x());
    if (handle_ == 0 || handle_ == 1 || handle_ == 2) g.setTop(g.top() + d.y());
    if (handle_ == 4 || handle_ == 5 || handle_ == 6) g.setBottom(g.bottom() + d.y());
    // Lines may run in any direction (even flat); boxes keep a positive, minimal size.
    if (object->kind != ObjectKind::Line) {
      // Normalising lets a drag past the opposite edge flip the box rather than leave a negative
      // size; both sides are then held at 1 mm or more.
      g = g.normalized();
      g.setWidth(std::max(1.0, g.width()));
      g.setHeight(std::max(1.0, g.height()));
    }
  }
  object->geometry = g;
  update();
  emit templateEdited();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent*) {
  // During a drag only templateEdited is sent; the panel's geometry boxes are refreshed once, on
  // release.
  if (drag_ != Drag::None) emit selectionChanged();  // the panel shows the new geometry
  drag_ = Drag::None;
  handle_ = -1;
}

// Without a selected object, keys go to QWidget. Delete removes the object; arrows nudge it one
// grid step, keeping x and y at 0 or above, with no limit at the band's far edges.
void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
  ReportObject* object = currentObject();
  if (object == nullptr) return QWidget::keyPressEvent(event);
  QPointF step;
  switch (event->key()) {
    case Qt::Key_Delete: {
      auto& objects = currentBand()->objects;
      // The selection falls back to the band right after the erase, since object_ would now name
      // another object or none.
      objects.erase(objects.begin() + object_);
      select(band_, -1);
      emit templateEdited();
      return;
    }
    case Qt::Key_Left: step = QPointF(-kGridMm, 0); break;
    case Qt::Key_Right: step = QPointF(kGridMm, 0); break;
    case Qt::Key_Up: step = QPointF(0, -kGridMm); break;
    case Qt::Key_Down: step = QPointF(0, kGridMm); break;
    default: return QWidget::keyPressEvent(event);
  }
  object->geometry.translate(step);
  object->geometry.moveTo(std::max(0.0, object->geometry.x()), std::max(0.0, object->geometry.y()));
  update();
  emit templateEdited();
  emit selectionChanged();
}

// ---- window ---------------------------------------------------------------------------------

ReportDesigner::ReportDesigner(const ReportTemplate& tpl, const QString& fileName, QWidget* parent)
    : QDialog(parent), template_(tpl), fileName_(fileName) {
  // Data: a template that does not exist yet starts with every band, ready to be filled.
  if (template_.isEmpty()) {
    // The title band starts 20 mm high, each other band 8 mm.
    for (BandKind kind : {BandKind::Title, BandKind::PageHeader, BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
      template_.ensureBand(kind).height = kind == BandKind::Title ? 20 : 8;
  }

  // Widgets.
  canvas_ = new DesignerCanvas(template_, this);
  // The canvas holds a reference to this dialog's template_, so canvas drags and panel edits
  // change the same copy; the scroll area takes ownership of the canvas.
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(canvas_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);

  zoomBox_ = new QComboBox(this);
  for (int percent : {50, 75, 100, 150, 200, 300}) zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
  // Index 3 is the 150% item; it is set before the zoom box is connected, so no setZoom follows
  // from it here.
  zoomBox_->setCurrentIndex(3);

  objectGroup_ = new QGroupBox(QStringLiteral("对象"), this);
  nameEdit_ = new QLineEdit(objectGroup_);
  textEdit_ = new QPlainTextEdit(objectGroup_);
  textEdit_->setFixedHeight(70);
  fieldBox_ = new QComboBox(objectGroup_);
  // Item 0 is a prompt, not a field: insertField ignores it and returns the box to it after each
  // insertion.
  fieldBox_->addItem(QStringLiteral("插入字段…"));
  fieldBox_->addItems(fieldChoices());
  fontBox_ = new QFontComboBox(objectGroup_);
  sizeBox_ = new QDoubleSpinBox(objectGroup_);
  sizeBox_->setRange(4, 72);
  sizeBox_->setDecimals(1);
  boldBox_ = new QCheckBox(QStringLiteral("粗体"), objectGroup_);
  hAlignBox_ = new QComboBox(objectGroup_);
  // Each alignment item carries its Qt flag as data; applyProperties ORs the chosen horizontal and
  // vertical flags into the object's alignment.
  hAlignBox_->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
  hAlignBox_->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
  hAlignBox_->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
  vAlignBox_ = new QComboBox(objectGroup_);
  vAlignBox_->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
  vAlignBox_->addItem(QStringLiteral("垂直居中"), int(Qt::AlignVCenter));
  vAlignBox_->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
  frameBox_ = new QCheckBox(QStringLiteral("边框"), objectGroup_);
  wrapBox_ = new QCheckBox(QStringLiteral("自动换行"), objectGroup_);
  xBox_ = mmBox(objectGroup_);
  yBox_ = mmBox(objectGroup_);
  wBox_ = mmBox(objectGroup_);
  hBox_ = mmBox(objectGroup_);
  // Line width is capped at 5 mm and steps by 0.1 mm with two decimals.
  lineWidthBox_ = mmBox(objectGroup_, 5);
  lineWidthBox_->setSingleStep(0.1);
  lineWidthBox_->setDecimals(2);
  imageButton_ = new QPushButton(QStringLiteral("载入图片…"), objectGroup_);

  bandGroup_ = new QGroupBox(QStringLiteral("区域"), this);
  bandHeightBox_ = mmBox(bandGroup_);
  bandStretchBox_ = new QCheckBox(QStringLiteral("随内容伸展"), bandGroup_);

  auto* pageGroup = new QGroupBox(QStringLiteral("页面"), this);
  pageWidthBox_ = mmBox(pageGroup);
  pageHeightBox_ = mmBox(pageGroup);
  // A page height of 0, the box's minimum, is shown as 连续纸 instead of a number.
  pageHeightBox_->setSpecialValueText(QStringLiteral("连续纸"));
  for (auto& box : marginBoxes_) box = mmBox(pageGroup, 100);
  // The page boxes are filled before their signals are connected, so loading them does not call
  // applyPage or mark the template modified.
  pageWidthBox_->setValue(template_.pageSize.width());
  pageHeightBox_->setValue(template_.pageSize.height());
  // Margin boxes go left, top, right, bottom, the same order applyPage passes to QMarginsF.
  marginBoxes_[0]->setValue(template_.margins.left());
  marginBoxes_[1]->setValue(template_.margins.top());
  marginBoxes_[2]->setValue(template_.margins.right());
  marginBoxes_[3]->setValue(template_.margins.bottom());

  // Buttons.
  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* addText = toolBar->addAction(QStringLiteral("文本"));
  QAction* addLine = toolBar->addAction(QStringLiteral("线条"));
  QAction* addRect = toolBar->addAction(QStringLiteral("矩形"));
  QAction* addPicture = toolBar->addAction(QStringLiteral("图片"));
  QAction* remove = toolBar->addAction(QStringLiteral("删除"));
  toolBar->addSeparator();
  toolBar->addWidget(new QLabel(QStringLiteral(" 缩放 "), toolBar));
  toolBar->addWidget(zoomBox_);
  toolBar->addSeparator();
  QAction* previewAction = toolBar->addAction(QStringLiteral("预览"));
  QAction* saveAction = toolBar->addAction(QStringLiteral("保存"));
  QAction* close = toolBar->addAction(QStringLiteral("关闭"));

  // Connections.
  connect(addText, &QAction::triggered, this, [this] { addObject(ObjectKind::Text); });
  connect(addLine, &QAction::triggered, this, [this] { addObject(ObjectKind::Line); });
  connect(addRect, &QAction::triggered, this, [this] { addObject(ObjectKind::Rect); });
  connect(addPicture, &QAction::triggered, this, [this] { addObject(ObjectKind::Picture); });
  connect(remove, &QAction::triggered, this, &ReportDesigner::deleteSelected);
  connect(previewAction, &QAction::triggered, this, &ReportDesigner::preview);
  connect(saveAction, &QAction::triggered, this, &ReportDesigner::save);
  connect(close, &QAction::triggered, this, &ReportDesigner::reject);
  // Each zoom item's data is its percentage over 100, e.g. 0.75 for 75%.
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int) { canvas_->setZoom(zoomBox_->currentData().toDouble()); });
  connect(canvas_, &DesignerCanvas::selectionChanged, this, &ReportDesigner::showSelection);
  connect(canvas_, &DesignerCanvas::templateEdited, this, &ReportDesigner::markModified);
  // activated fires only on the operator's choice, even when the same field is chosen twice
  // running.
  connect(fieldBox_, &QComboBox::activated, this, &ReportDesigner::insertField);
  connect(imageButton_, &QPushButton::clicked, this, &ReportDesigner::loadImage);
  // textEdited fires only when typed, so showSelection's setText does not call back; the other
  // widgets do signal on programmatic changes, which the showing_ flag stops.
  connect(nameEdit_, &QLineEdit::textEdited, this, &ReportDesigner::applyProperties);
  connect(textEdit_, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyProperties);
  connect(fontBox_, &QFontComboBox::currentFontChanged, this, &ReportDesigner::applyProperties);
  connect(boldBox_, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
  connect(frameBox_, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
  connect(wrapBox_, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
  connect(bandStretchBox_, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
  connect(hAlignBox_, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
  connect(vAlignBox_, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
  for (QDoubleSpinBox* box : {sizeBox_, xBox_, yBox_, wBox_, hBox_, lineWidthBox_, bandHeightBox_})
    connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
  // The page boxes feed applyPage, apart from the object and band properties.
  for (QDoubleSpinBox* box : {pageWidthBox_, pageHeightBox_, marginBoxes_[0], marginBoxes_[1], marginBoxes_[2], marginBoxes_[3]})
    connect(box, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyPage);

  // Layout.
  auto* objectForm = new QFormLayout(objectGroup_);
  objectForm->addRow(QStringLiteral("名称"), nameEdit_);
  objectForm->addRow(QStringLiteral("内容"), textEdit_);
  objectForm->addRow(QString(), fieldBox_);
  objectForm->addRow(QStringLiteral("字体"), fontBox_);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(sizeBox_);
  fontRow->addWidget(boldBox_);
  objectForm->addRow(QStringLiteral("字号"), fontRow);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(hAlignBox_);
  alignRow->addWidget(vAlignBox_);
  objectForm->addRow(QStringLiteral("对齐"), alignRow);
  auto* optionRow = new QHBoxLayout;
  optionRow->addWidget(frameBox_);
  optionRow->addWidget(wrapBox_);
  objectForm->addRow(QString(), optionRow);
  objectForm->addRow(QStringLiteral("线宽"), lineWidthBox_);
  auto* posRow = new QHBoxLayout;
  posRow->addWidget(xBox_);
  posRow->addWidget(yBox_);
  objectForm->addRow(QStringLiteral("位置"), posRow);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(wBox_);
  sizeRow->addWidget(hBox_);
  objectForm->addRow(QStringLiteral("大小"), sizeRow);
  objectForm->addRow(QString(), imageButton_);
  // Two values a row where they go together: the panel's foot stays on a 768-pixel screen.
  auto* bandForm = new QFormLayout(bandGroup_);
  auto* bandRow = new QHBoxLayout;
  bandRow->addWidget(bandHeightBox_);
  bandRow->addWidget(bandStretchBox_);
  bandForm->addRow(QStringLiteral("高度"), bandRow);
  auto* pageForm = new QFormLayout(pageGroup);
  auto* pageSizeRow = new QHBoxLayout;
  pageSizeRow->addWidget(pageWidthBox_);
  pageSizeRow->addWidget(pageHeightBox_);
  pageForm->addRow(QStringLiteral("宽度 / 高度"), pageSizeRow);
  auto* marginRow1 = new QHBoxLayout;
  marginRow1->addWidget(marginBoxes_[0]);
  marginRow1->addWidget(marginBoxes_[1]);
  auto* marginRow2 = new QHBoxLayout;
  marginRow2->addWidget(marginBoxes_[2]);
  marginRow2->addWidget(marginBoxes_[3]);
  pageForm->addRow(QStringLiteral("左 / 上边距"), marginRow1);
  pageForm->addRow(QStringLiteral("右 / 下边距"), marginRow2);

  auto* panel = new QWidget(this);
  // A fixed panel width leaves every extra pixel of the window to the canvas's scroll area, which
  // has stretch 1.
  panel->setFixedWidth(330);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(objectGroup_);
  panelLayout->addWidget(bandGroup_);
  panelLayout->addWidget(pageGroup);
  panelLayout->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(scroll_, 1);
  body->addWidget(panel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar);
  layout->addLayout(body);

  // Title.
  setWindowTitle(QStringLiteral("设计"));
  // As large as the canvas and panel like, within the screen: a 768-pixel one keeps the
  // panel's foot above the task bar.
  jx::ui::fitToScreen(this, QSize(1180, 780));
  jx::ui::centreWhenShown(this);
  // Sets the panel's starting state: with nothing selected, the object and band groups are
  // disabled.
  showSelection();
}

void ReportDesigner::showSelection() {
  // showing_ stays raised while the widgets are filled from the selection, so the change signals
  // they fire are not written back through applyProperties.
  showing_ = true;
  ReportObject* object = canvas_->currentObject();
  Band* band = canvas_->currentBand();
  objectGroup_->setEnabled(object != nullptr);
  bandGroup_->setEnabled(band != nullptr);
  // With no band selected, the height box shows 0 inside a disabled group.
  bandHeightBox_->setValue(band ? band->height : 0);
  bandStretchBox_->setChecked(band && band->stretch);
  bandGroup_->setTitle(band ? QStringLiteral("区域：") + bandCaption(band->kind) : QStringLiteral("区域"));
  if (object != nullptr) {
    const bool isText = object->kind == ObjectKind::Text;
    nameEdit_->setText(object->name);
    textEdit_->setPlainText(object->text);
    // Only text objects use the text, field, font, alignment, frame and wrap controls; the image
    // button is for pictures only, and line width for everything but pictures.
    for (QWidget* w : std::initializer_list<QWidget*>{textEdit_, fieldBox_, fontBox_, sizeBox_, boldBox_, hAlignBox_,
                                                       vAlignBox_, frameBox_, wrapBox_})
      w->setEnabled(isText);
    imageButton_->setEnabled(object->kind == ObjectKind::Picture);
    lineWidthBox_->setEnabled(object->kind != ObjectKind::Picture);
    fontBox_->setCurrentFont(QFont(object->fontFamily.isEmpty() ? template_.fontFamily : object->fontFamily));
    sizeBox_->setValue(object->fontSize);
    boldBox_->setChecked(object->bold);
    // Flags map to the combo indices of the constructor's items: AlignHCenter to 1, AlignRight to
    // 2, otherwise left; vertically AlignTop to 0, AlignBottom to 2, otherwise centred.
    hAlignBox_->setCurrentIndex(object->alignment & Qt::AlignHCenter ? 1 : object->alignment & Qt::AlignRight ? 2 : 0);
    vAlignBox_->setCurrentIndex(object->alignment & Qt::AlignTop ? 0 : object->alignment & Qt::AlignBottom ? 2 : 1);
    frameBox_->setChecked(object->frame != kFrameNone);
    wrapBox_->setChecked(object->wordWrap);
    xBox_->setValue(object->geometry.x());
    yBox_->setValue(object->geometry.y());
    wBox_->setValue(object->geometry.width());
    hBox_->setValue(object->geometry.height());
    lineWidthBox_->setValue(object->lineWidth);
    objectGroup_->setTitle(QStringLiteral("对象：") + (object->name.isEmpty() ? objectKindName(object->kind) : object->name));
  }
  showing_ = false;
}

void ReportDesigner::applyProperties() {
  if (showing_) return;
  // The band controls change only the selected band, and only its height and stretch.
  if (sender() == bandHeightBox_ || sender() == bandStretchBox_) {
    if (Band* band = canvas_->currentBand()) {
      band->height = bandHeightBox_->value();
      band->stretch = bandStretchBox_->isChecked();
      // Setting the same zoom only relays the canvas out, since every band below this one moves.
      canvas_->setZoom(canvas_->zoom());  // the bands below move
      markModified();
    }
    return;
  }
  ReportObject* object = canvas_->currentObject();
  if (object == nullptr) return;
  object->name = nameEdit_->text();
  if (object->kind == ObjectKind::Text) {
    object->text = textEdit_->toPlainText();
    const QString family = fontBox_->currentFont().family();
    // A family equal to the template's font is stored empty, and showSelection reads an empty
    // family back as the template's font.
    object->fontFamily = family == template_.fontFamily ? QString() : family;
    object->fontSize = sizeBox_->value();
    object->bold = boldBox_->isChecked();
    object->alignment = Qt::Alignment(hAlignBox_->currentData().toInt() | vAlignBox_->currentData().toInt());
    // The check box sets or clears the whole frame; single sides set in the file stay otherwise.
    if (!frameBox_->isChecked())
      object->frame = kFrameNone;
    else if (object->frame == kFrameNone)
      object->frame = kFrameAll;
    object->wordWrap = wrapBox_->isChecked();
  }
  // Geometry is read from all four boxes whatever control changed, so each box's one-decimal
  // rounding and 0 minimum apply to every field.
  object->geometry = QRectF(xBox_->value(), yBox_->value(), wBox_->value(), hBox_->value());
  object->lineWidth = lineWidthBox_->value();
  canvas_->update();
  markModified();
}

void ReportDesigner::applyPage() {
  template_.pageSize = QSizeF(pageWidthBox_->value(), pageHeightBox_->value());
  template_.margins = QMarginsF(marginBoxes_[0]->value(), marginBoxes_[1]->value(), marginBoxes_[2]->value(),
                                marginBoxes_[3]->value());
  // The content width may have changed with the page or margins, so the canvas is laid out again.
  canvas_->setZoom(canvas_->zoom());
  markModified();
}

void ReportDesigner::markModified() { modified_ = true; }

void ReportDesigner::insertField(int index) {
  // Index 0 is the prompt item, not a field.
  if (index <= 0) return;
  textEdit_->insertPlainText(fieldBox_->itemText(index));
  fieldBox_->setCurrentIndex(0);
}

// A cancelled file dialog returns an empty name and leaves the object as it was; a file that does
// not load gives a null image, which the canvas draws as a placeholder.
void ReportDesigner::loadImage() {
  ReportObject* object = canvas_->currentObject();
  if (object == nullptr) return;
  const QString file = jx::ui::chooseFile(this, QStringLiteral("载入图片"), QStringLiteral("图片 (*.png *.bmp *.jpg *.jpeg)"),
                                          jx::ui::FileDialogMode::Open);
  if (file.isEmpty()) return;
  object->image = QImage(file);
  canvas_->update();
  markModified();
}

void ReportDesigner::addObject(ObjectKind kind) {
  // New objects go into the selected band, else the Detail band, else band 0; a template with no
  // bands gets nothing.
  int bandIndex = canvas_->selectedBand();
  if (bandIndex < 0) {
    const Band* detail = template_.band(BandKind::Detail);
    // The pointer difference from the vector's start gives the Detail band's index.
    bandIndex = detail ? int(detail - template_.bands.data()) : 0;
  }
  if (bandIndex >= int(template_.bands.size())) return;
  Band& band = template_.bands[size_t(bandIndex)];
  ReportObject object;
  object.kind = kind;
  switch (kind) {
    case ObjectKind::Text:
      object.geometry = QRectF(2, 1, 40, 6);
      object.text = QStringLiteral("文本");
      break;
    case ObjectKind::Line:
      object.geometry = QRectF(2, 1, 40, 0);
      break;
    case ObjectKind::Rect:
      object.geometry = QRectF(2, 1, 30, 15);
      break;
    case ObjectKind::Picture:
      object.geometry = QRectF(2, 1, 25, 25);
      // The first picture added is named Picture1, the object that shows the data's QR image; a
      // later picture is left unnamed while one named Picture1 exists.
      object.name = template_.findObject(QStringLiteral("Picture1")) ? QString() : QStringLiteral("Picture1");
      break;
  }
  // The band grows to hold the new object with 1 mm to spare: a 25 mm picture at y 1 needs a band
  // of at least 27 mm.
  band.height = std::max(band.height, object.geometry.bottom() + 1);
  band.objects.push_back(object);
  // Relayout comes before select so the canvas size covers the grown band when the selection is
  // drawn.
  canvas_->setZoom(canvas_->zoom());
  canvas_->select(bandIndex, int(band.objects.size()) - 1);
  markModified();
}

void ReportDesigner::deleteSelected() {
  Band* band = canvas_->currentBand();
  const int index = canvas_->selectedObject();
  if (band == nullptr || index < 0) return;
  // The toolbar's counterpart of the Delete key, from the same selection indices.
  band->objects.erase(band->objects.begin() + index);
  canvas_->select(canvas_->selectedBand(), -1);
  markModified();
}

void ReportDesigner::preview() {
  // The preview shows the template as edited in this dialog, saved or not, with the data given to
  // setPreviewData.
  ReportPreviewDialog dialog(template_, previewData_, this);
  dialog.exec();
}

bool ReportDesigner::save() {
  // Without a file name the operator is asked for one, proposed as the template name plus .json;
  // cancelling keeps the name empty and answers false.
  if (fileName_.isEmpty()) {
    fileName_ = jx::ui::chooseFile(this, QStringLiteral("保存"), QStringLiteral("模板 (*.json)"),
                                   jx::ui::FileDialogMode::Save, template_.name + QStringLiteral(".json"));
    if (fileName_.isEmpty()) return false;
  }
  QString error;
  if (!saveTemplate(template_, fileName_, &error)) {
    qWarning().noquote() << "jx: report template not saved:" << error;  // for the administrator
    jx::ui::warning(this, QStringLiteral("您好"), QStringLiteral("模板保存失败"));
    return false;
  }
  // saved_ tells the caller to take this template over; clearing modified_ stops reject from
  // asking again.
  saved_ = true;
  modified_ = false;
  return true;
}

// Close and Escape both end here. Yes saves and stays open if saving fails, No closes and drops
// the edits, Cancel keeps the dialog open.
void ReportDesigner::reject() {
  if (modified_) {
    const auto answer = jx::ui::services().messageBox(this, QStringLiteral("您好"), QStringLiteral("模板已修改，是否保存"),
                                                      jx::ui::Icon::Question, jx::ui::Buttons::YesNoCancel);
    if (answer == jx::ui::Answer::Cancel) return;
    if (answer == jx::ui::Answer::Yes && !save()) return;
  }
  QDialog::reject();
}

}  // namespace jx::report
