// The designer window ("设计"): the template's bands and objects drawn at a zoom; objects are
// selected with the mouse, moved, sized with handles and edited in a property panel; new text,
// line, rectangle and picture objects are added, the selection deleted, and the template saved
// to its file.
#pragma once

#include <QDialog>
#include <QWidget>

#include "platform/report/report_data.h"
#include "platform/report/report_template.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace jx::report {

// The drawing surface. Bands are stacked top to bottom, each under a caption strip; geometry
// snaps to half millimetres.
class DesignerCanvas : public QWidget {
  Q_OBJECT

 public:
  // `tpl` must outlive the canvas; the canvas edits it in place.
  explicit DesignerCanvas(ReportTemplate& tpl, QWidget* parent = nullptr);

  void setZoom(double zoom);
  double zoom() const { return zoom_; }
  double pxPerMm() const;

  int selectedBand() const { return band_; }
  int selectedObject() const { return object_; }  // -1: the band itself (or nothing)
  ReportObject* currentObject();
  Band* currentBand();
  void select(int band, int object);

  // Where things are on the canvas, in widget pixels (for the window and for tests).
  QRectF bandRect(int band) const;  // the band's area below its caption strip
  QRectF objectRect(int band, int object) const;

  QSize sizeHint() const override;

 signals:
  void selectionChanged();
  void templateEdited();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Drag { None, Move, Resize, BandHeight };
  QRectF handleRect(const QRectF& objectPx, int handle) const;  // handles 0..7 clockwise from top-left
  int handleAt(const QPointF& pos) const;
  QPointF toMm(const QPointF& delta) const;
  void relayout();

  ReportTemplate& tpl_;
  double zoom_ = 1.5;
  int band_ = -1;
  int object_ = -1;
  Drag drag_ = Drag::None;
  int handle_ = -1;
  QPointF pressPos_;
  QRectF pressGeometry_;  // mm, the object's (or band height) when the drag began
};

class ReportDesigner : public QDialog {
  Q_OBJECT

 public:
  // Edits a copy of `tpl`; "保存" writes it to `fileName` (asking for a name when empty).
  ReportDesigner(const ReportTemplate& tpl, const QString& fileName, QWidget* parent = nullptr);

  const ReportTemplate& reportTemplate() const { return template_; }
  const QString& fileName() const { return fileName_; }
  bool saved() const { return saved_; }
  bool modified() const { return modified_; }
  DesignerCanvas* canvas() const { return canvas_; }
  void setPreviewData(const ReportData& data) { previewData_ = data; }

 public slots:
  bool save();
  void addObject(jx::report::ObjectKind kind);
  void deleteSelected();
  void preview();

 protected:
  void reject() override;  // asks before dropping unsaved changes

 private:
  void showSelection();
  void applyProperties();
  void applyPage();
  void markModified();
  void insertField(int index);
  void loadImage();

  ReportTemplate template_;
  QString fileName_;
  ReportData previewData_;
  bool saved_ = false;
  bool modified_ = false;
  bool showing_ = false;  // filling the editors from the selection; edits are not applied back

  DesignerCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QGroupBox* objectGroup_ = nullptr;
  QLineEdit* nameEdit_ = nullptr;
  QPlainTextEdit* textEdit_ = nullptr;
  QComboBox* fieldBox_ = nullptr;
  QFontComboBox* fontBox_ = nullptr;
  QDoubleSpinBox* sizeBox_ = nullptr;
  QCheckBox* boldBox_ = nullptr;
  QComboBox* hAlignBox_ = nullptr;
  QComboBox* vAlignBox_ = nullptr;
  QCheckBox* frameBox_ = nullptr;
  QCheckBox* wrapBox_ = nullptr;
  QDoubleSpinBox* xBox_ = nullptr;
  QDoubleSpinBox* yBox_ = nullptr;
  QDoubleSpinBox* wBox_ = nullptr;
  QDoubleSpinBox* hBox_ = nullptr;
  QDoubleSpinBox* lineWidthBox_ = nullptr;
  QPushButton* imageButton_ = nullptr;
  QGroupBox* bandGroup_ = nullptr;
  QDoubleSpinBox* bandHeightBox_ = nullptr;
  QCheckBox* bandStretchBox_ = nullptr;  // 随内容伸展
  QDoubleSpinBox* pageWidthBox_ = nullptr;
  QDoubleSpinBox* pageHeightBox_ = nullptr;
  QDoubleSpinBox* marginBoxes_[4] = {};
};

}  // namespace jx::report
