#include "drafton/viewer/page_canvas.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "drafton/viewer/annotation_painter.h"
#include "drafton/viewer/model/selection_gestures.h"

namespace drafton::viewer {
namespace {

// In screen pixels, so callers divide by Zoom(): at 8 pixels per millimetre the reach is 0.5 mm,
// at 1 it is 4 mm.
constexpr double kHitPixels = 4;
// Fitting a page into its window never zooms beyond these (pixels per millimetre).
constexpr double kMinFitZoom = 1;
constexpr double kMaxFitZoom = 8;

bool Toggles(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

}  // namespace

PageCanvas::PageCanvas(Workspace& workspace, OpenDocument& doc, std::size_t page, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      doc_(doc),
      page_(page),
      layout_(LayOutPage(doc.state->PageAt(page))),
      band_(new QRubberBand(QRubberBand::Rectangle, this)) {
  // Paper white, whatever the background of the window around it.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  QPalette paper = palette();
  paper.setColor(QPalette::Base, Qt::white);
  setPalette(paper);
  setFocusPolicy(Qt::ClickFocus);
  repaint_.setSingleShot(true);
  connect(&repaint_, &QTimer::timeout, this, &PageCanvas::RepaintWhenClientsPause);
  texts_.resize(layout_.shapes.size());
  for (std::size_t i = 0; i < layout_.shapes.size(); ++i)
    if (HasDrawnText(layout_.shapes[i])) withText_.push_back(static_cast<std::uint32_t>(i));
  Resize();
}

void PageCanvas::AnnotationsChanged() {
  Resize();
  update();
}

PageCanvas::TextGauge PageCanvas::GaugeAt(const PaintScale& at) const {
  const QFontMetricsF metrics(TextFont(font(), at));
  return {std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0'))) * 1.1,
          metrics.lineSpacing()};
}

// A text's size from its longest line and its line count: a measure per character would cost
// too much on a large page, and this one errs on the large side.
QSizeF PageCanvas::TextGauge::SizeOf(const std::string& text) const {
  std::size_t lines = 1, longest = 0, current = 0;
  for (const char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  return {static_cast<double>(longest) * charWidth, static_cast<double>(lines) * lineHeight};
}

Rect PageCanvas::TextExtent(const PlacedShape& shape, const PaintScale& at, QSizeF size,
                            TextSide side) {
  const QRectF place = TextPlace(shape, at, size, side);
  const double mm = at.pixelsPerMm;
  return {place.x() / mm, place.y() / mm, place.width() / mm, place.height() / mm};
}

Rect PageCanvas::TextArea(std::size_t index) const {
  PaintScale at;  // page coordinates: no origin
  at.pixelsPerMm = scale_.pixelsPerMm;
  const PlacedShape& shape = layout_.shapes.at(index);
  return TextExtent(shape, at, GaugeAt(at).SizeOf(shape.data->text), SideOf(index, at));
}

TextSide PageCanvas::ClearSide(const PlacedShape& shape, const PaintScale& at, QSizeF size) const {
  const auto sides = TextSides(shape, at);
  for (const TextSide side : sides)
    if (!wires_->Crosses(TextExtent(shape, at, size, side), shape.id)) return side;
  return sides.front();
}

// Asked once a zoom, as it costs a look into the wire grid for each text.
void PageCanvas::ChooseTextSides() {
  if (!wires_) wires_ = std::make_unique<WireGrid>(layout_);
  PaintScale at;
  at.pixelsPerMm = scale_.pixelsPerMm;
  const TextGauge gauge = GaugeAt(at);
  textSides_.assign(layout_.shapes.size(), TextSide::kAbove);
  for (const std::uint32_t i : withText_) {
    const PlacedShape& shape = layout_.shapes[i];
    textSides_[i] = ClearSide(shape, at, gauge.SizeOf(shape.data->text));
  }
}

TextSide PageCanvas::SideOf(std::size_t index, const PaintScale& at) const {
  if (index < textSides_.size()) return textSides_[index];
  return TextSides(layout_.shapes[index], at).front();
}

Rect PageCanvas::ContentExtent(double pixelsPerMm) const {
  PaintScale at;
  at.pixelsPerMm = pixelsPerMm;
  Rect all = layout_.extent;
  constexpr double kTextMargin = 2;  // millimetres around a text that reaches the edge
  auto add = [&all](const Rect& r) {
    all = all.United(
        {r.x - kTextMargin, r.y - kTextMargin, r.w + 2 * kTextMargin, r.h + 2 * kTextMargin});
  };
  const TextGauge gauge = GaugeAt(at);
  for (const std::uint32_t i : withText_) {
    const PlacedShape& shape = layout_.shapes[i];
    add(TextExtent(shape, at, gauge.SizeOf(shape.data->text), SideOf(i, at)));
  }
  const auto& annotations = doc_.annotations;
  for (const PlacedShape& shape : layout_.shapes) {
    if (shape.id >= annotations.size() || annotations[shape.id].empty()) continue;
    const QRectF place = AnnotationPlace(shape, at, QString::fromStdString(annotations[shape.id]),
                                         TextFont(font(), at));
    add({place.x() / pixelsPerMm, place.y() / pixelsPerMm, place.width() / pixelsPerMm,
         place.height() / pixelsPerMm});
  }
  return all;
}

// The flag is set even while the timer runs, since a paint for another reason may have cleared it.
// changedAt_ keeps the time of the first change in a burst, so later changes do not restart the
// wait.
void PageCanvas::SelectionChanged() {
  selectionStale_ = true;
  if (repaint_.isActive()) return;
  changedAt_ = PaceClock::now();
  repaint_.start(RepaintDelay(changedAt_, changedAt_, workspace_.LastClientCall()));
}

// Clients may have called since the timer was started, so the delay is worked out again and the
// timer restarted until none is left.
void PageCanvas::RepaintWhenClientsPause() {
  const auto wait = RepaintDelay(PaceClock::now(), changedAt_, workspace_.LastClientCall());
  if (wait.count() > 0) {
    repaint_.start(wait);
    return;
  }
  update();
}

void PageCanvas::SetZoom(double pixelsPerMm) {
  scale_.pixelsPerMm = std::clamp(pixelsPerMm, 0.25, 40.0);
  texts_.assign(layout_.shapes.size(), QStaticText());
  ChooseTextSides();
  Resize();
  update();
}

void PageCanvas::FitInto(QSize area) {
  // The extent depends on the zoom (texts and readings are sized in pixels): a second pass
  // fits the extent at the first pass's zoom. The texts keep their sides until SetZoom.
  double zoom = scale_.pixelsPerMm;
  for (int pass = 0; pass < 2; ++pass) {
    const Rect extent = ContentExtent(zoom);
    const double x = area.width() / extent.w;
    const double y = area.height() / extent.h;
    zoom = std::clamp(std::min(x, y) * 0.95, kMinFitZoom, kMaxFitZoom);
  }
  SetZoom(zoom);
}

void PageCanvas::Resize() {
  extent_ = ContentExtent(scale_.pixelsPerMm);
  scale_.origin = {extent_.x, extent_.y};
  setFixedSize(static_cast<int>(std::ceil(extent_.w * scale_.pixelsPerMm)),
               static_cast<int>(std::ceil(extent_.h * scale_.pixelsPerMm)));
}

Point PageCanvas::PagePoint(QPointF widget) const {
  return {widget.x() / scale_.pixelsPerMm + scale_.origin.x,
          widget.y() / scale_.pixelsPerMm + scale_.origin.y};
}

std::vector<std::uint32_t> PageCanvas::SelectedIds() const {
  std::vector<std::uint32_t> ids;
  for (const ShapeImpl* shape : doc_.state->selection.Snapshot()) ids.push_back(shape->Id());
  return ids;
}

void PageCanvas::Replace(const std::vector<std::uint32_t>& ids) {
  std::vector<ShapeImpl*> shapes;
  shapes.reserve(ids.size());
  for (std::uint32_t id : ids) {
    if (ShapeImpl* shape = doc_.ShapeById(id)) shapes.push_back(shape);
  }
  workspace_.ReplaceSelection(doc_, shapes);
}

void PageCanvas::paintEvent(QPaintEvent* event) {
  if (selectionStale_) {
    selected_.assign(doc_.dataById.size(), 0);
    for (const ShapeImpl* shape : doc_.state->selection.Snapshot()) selected_[shape->Id()] = 1;
    selectionStale_ = false;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF exposed = event->rect();
  const Point from = PagePoint(exposed.topLeft());
  const Point to = PagePoint(exposed.bottomRight());
  // Text may stand beside its shape, so a little more than the exposed area is drawn.
  const Rect visible{from.x - 40, from.y - 10, to.x - from.x + 50, to.y - from.y + 20};
  scale_.clip = exposed;
  painter.setFont(TextFont(font(), scale_));
  for (std::size_t i = 0; i < layout_.shapes.size(); ++i) {
    const PlacedShape& shape = layout_.shapes[i];
    if (!visible.Intersects(shape.bounds)) continue;
    PaintShape(painter, shape, scale_, selected_[shape.id] != 0);
    PaintText(painter, shape, scale_, texts_[i], SideOf(i, scale_));
  }
  PaintAnnotations(painter, visible);
}

// Above every shape, so that no wire hides a reading.
void PageCanvas::PaintAnnotations(QPainter& painter, const Rect& visible) {
  const auto& annotations = doc_.annotations;
  if (annotations.empty()) return;
  // A label reaches further than the text of its shape.
  const double reach = 60 / std::max(Zoom(), 0.25);
  // The reach is 60 pixels in millimetres, 30 at zoom 2. The area grows by that to the left and by
  // a quarter of it above and below; its right edge stays.
  const Rect around{visible.x - reach, visible.y - reach / 4, visible.w + reach,
                    visible.h + reach / 2};
  for (const PlacedShape& shape : layout_.shapes) {
    if (shape.id >= annotations.size() || annotations[shape.id].empty()) continue;
    if (!around.Intersects(shape.bounds)) continue;
    PaintAnnotation(painter, shape, scale_, QString::fromStdString(annotations[shape.id]));
  }
}

void PageCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const auto hit = layout_.TopLevelAt(PagePoint(event->position()), kHitPixels / Zoom());
  // A press on a shape selects at once; one on paper waits for the release, as it may become a
  // band.
  pressedOnPaper_ = !hit;
  pressAt_ = event->position().toPoint();
  if (hit) Replace(AfterClick(SelectedIds(), hit, Toggles(event->modifiers())));
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedOnPaper_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  // Once shown, the band follows the pointer even back inside the drag distance.
  if (!band_->isVisible() && (at - pressAt_).manhattanLength() < QApplication::startDragDistance())
    return;
  band_->setGeometry(QRect(pressAt_, at).normalized());
  band_->show();
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressedOnPaper_) return;
  pressedOnPaper_ = false;
  const bool toggle = Toggles(event->modifiers());
  if (!band_->isVisible()) {
    Replace(AfterClick(SelectedIds(), std::nullopt, toggle));
    return;
  }
  // The geometry outlasts hiding, and the band must be hidden for the next press on paper to start
  // out as a click.
  band_->hide();
  const QRectF area = QRectF(band_->geometry());
  const Point a = PagePoint(area.topLeft());
  const Point b = PagePoint(area.bottomRight());
  Replace(AfterBand(SelectedIds(), layout_.TopLevelWithin(Rect::Spanning(a, b)), toggle));
}

// What the tooltip says over a loose end's mark; nothing elsewhere. Asked only for a tooltip,
// so a walk over the page's lines costs little.
std::optional<QString> PageCanvas::LooseEndAt(QPointF widget) const {
  const double reach = kLooseMarkRadius + 2;
  for (const PlacedShape& shape : layout_.shapes) {
    if (!shape.data->oneD) continue;
    for (const auto& [end, glued] :
         {std::pair{shape.begin, shape.beginGlued}, std::pair{shape.end, shape.endGlued}}) {
      if (glued) continue;
      const QPointF at = scale_.Map(end);
      if (std::abs(at.x() - widget.x()) > reach || std::abs(at.y() - widget.y()) > reach) continue;
      return QStringLiteral(
                 "%1: this end is glued to nothing, so it joins no node. Glue it to a "
                 "connection point of a shape to connect it.")
          .arg(QString::fromStdString(shape.data->name));
    }
  }
  return std::nullopt;
}

// The tooltip names the shape under the pointer, which the drawing does not show.
bool PageCanvas::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  if (const auto loose = LooseEndAt(help->pos())) {
    QToolTip::showText(help->globalPos(), *loose, this);
    return true;
  }
  const auto hit = layout_.TopLevelAt(PagePoint(help->pos()), kHitPixels / Zoom());
  if (!hit) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  const ShapeImpl* shape = doc_.ShapeById(*hit);
  QToolTip::showText(help->globalPos(), shape ? QString::fromStdString(shape->Name()) : QString(),
                     this);
  return true;
}

}  // namespace drafton::viewer
