#pragma once

#include <QPoint>
#include <QStaticText>
#include <QTimer>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "drafton/viewer/model/page_layout.h"
#include "drafton/viewer/model/repaint_pacing.h"
#include "drafton/viewer/model/wire_grid.h"
#include "drafton/viewer/model/workspace.h"
#include "drafton/viewer/shape_painter.h"

class QRubberBand;

// One page of a document, drawn at a zoom, on which the user selects shapes: a click,
// Shift or Ctrl and a click, and a rubber band dragged from empty paper.
namespace drafton::viewer {

class PageCanvas : public QWidget {
  Q_OBJECT

 public:
  PageCanvas(Workspace& workspace, OpenDocument& doc, std::size_t page, QWidget* parent = nullptr);

  // The selection to show has changed; it is read again at the next paint.
  void SelectionChanged();
  void SetZoom(double pixelsPerMm);
  // The zoom at which the whole page fits into `area`, within sensible bounds.
  void FitInto(QSize area);
  double Zoom() const { return scale_.pixelsPerMm; }
  const PageLayout& Layout() const { return layout_; }
  // What the canvas shows, in millimetres: every shape, its text and its reading, with a
  // margin. Texts and readings have sizes in pixels, so it depends on the zoom.
  const Rect& Extent() const { return extent_; }
  // Where the text of the layout's shape `index` stands, in millimetres (its size estimated).
  Rect TextArea(std::size_t index) const;
  // The document's readings have changed: the extent may have too.
  void AnnotationsChanged();
  // Where a page point is drawn, in widget coordinates.
  QPointF WidgetPoint(Point page) const { return scale_.Map(page); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  Point PagePoint(QPointF widget) const;
  std::optional<QString> LooseEndAt(QPointF widget) const;
  Rect ContentExtent(double pixelsPerMm) const;
  // Puts each text on a side of its shape that no wire crosses, for the present zoom.
  void ChooseTextSides();
  // The chosen side, or the usual one before any was chosen.
  TextSide SideOf(std::size_t index, const PaintScale& at) const;
  // The measures of shape texts at a zoom, taken once for a whole page.
  struct TextGauge {
    double charWidth = 0;
    double lineHeight = 0;
    QSizeF SizeOf(const std::string& text) const;
  };
  TextGauge GaugeAt(const PaintScale& at) const;
  static Rect TextExtent(const PlacedShape& shape, const PaintScale& at, QSizeF size,
                         TextSide side);
  // The first side, in TextSides' order, where no wire crosses the text; the usual one when
  // every side has one.
  TextSide ClearSide(const PlacedShape& shape, const PaintScale& at, QSizeF size) const;
  void PaintAnnotations(QPainter& painter, const Rect& visible);
  std::vector<std::uint32_t> SelectedIds() const;
  void Replace(const std::vector<std::uint32_t>& ids);
  void Resize();
  void RepaintWhenClientsPause();

  Workspace& workspace_;
  OpenDocument& doc_;
  std::size_t page_;
  PageLayout layout_;
  std::unique_ptr<WireGrid> wires_;      // made when the texts' sides are first chosen
  std::vector<TextSide> textSides_;      // by index in the layout; empty: the usual sides
  std::vector<std::uint32_t> withText_;  // the layout's indexes of the shapes with a drawn text
  Rect extent_;
  PaintScale scale_;
  std::vector<char> selected_;  // by shape id
  bool selectionStale_ = true;
  // Repaints for selection changes come at most once a frame and make way for bus clients
  // (drafton/viewer/repaint_pacing.h), so that a client making many changes is answered first.
  QTimer repaint_;
  PaceClock::time_point changedAt_;
  std::vector<QStaticText> texts_;  // by index in the layout, laid out when first drawn
  QRubberBand* band_;
  QPoint pressAt_;
  bool pressedOnPaper_ = false;
};

}  // namespace drafton::viewer
