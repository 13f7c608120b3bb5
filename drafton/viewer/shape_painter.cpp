#include "drafton/viewer/shape_painter.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace drafton::viewer {
namespace {

enum class Symbol {
  kBox,
  kGroup,
  kResistor,
  kPotentiometer,
  kCapacitor,
  kBattery,
  kDcSource,
  kAcSource,
  kGround,
  kJunction,
  kTerminal,
  kInductor,
  kDiode,
  kTransistor,
  kText
};

const QColor kInk(40, 40, 40);
// PaintBox repeats these three numbers with an alpha of 40 for its fill, so change both together.
const QColor kSelection(0, 120, 215);
const QColor kPoint(0, 90, 200);
const QColor kGlued(0, 150, 60);
const QColor kLoose(210, 40, 40);

Symbol SymbolOf(const ShapeData& data) {
  // Tested before the name, so a group called "Resistor" still gets the group outline.
  if (!data.members.empty()) return Symbol::kGroup;
  struct Prefix {
    std::string_view text;
    Symbol symbol;
  };
  static constexpr std::array<Prefix, 18> kPrefixes{{
      {"Resistor", Symbol::kResistor},
      {"Potentiometer", Symbol::kPotentiometer},
      {"Capacitor", Symbol::kCapacitor},
      {"Battery", Symbol::kBattery},
      {"DC source", Symbol::kDcSource},
      {"AC source", Symbol::kAcSource},
      {"Ground", Symbol::kGround},
      {"Earth", Symbol::kGround},
      {"Chassis", Symbol::kGround},
      {"Common ground", Symbol::kGround},
      {"Junction", Symbol::kJunction},
      {"Terminal", Symbol::kTerminal},
      {"Circuit terminal", Symbol::kTerminal},
      {"Connection", Symbol::kTerminal},
      {"Inductor", Symbol::kInductor},
      {"Diode", Symbol::kDiode},
      {"Transistor", Symbol::kTransistor},
      {"Text.", Symbol::kText},  // a draw.io text cell: its text alone
  }};
  // The first match wins and case counts: "Resistor.12" is a resistor, "resistor" a plain box. No
  // prefix here begins another; a longer one that did would have to stand before the shorter.
  for (const auto& prefix : kPrefixes) {
    if (std::string_view(data.name).starts_with(prefix.text)) return prefix.symbol;
  }
  return Symbol::kBox;
}

// Symbols are drawn along the box's long axis, in a frame where that axis is vertical.
class SymbolFrame {
 public:
  // Moves the origin to the box's centre and, for a wide box, turns the axes by 90 degrees. A box
  // 40 wide and 10 high gets length 40 and breadth 10, and the frame's negative y end lies at its
  // right edge. A square box is not turned.
  SymbolFrame(QPainter& painter, const QRectF& box) : painter_(painter) {
    painter_.save();
    painter_.translate(box.center());
    if (box.width() > box.height()) {
      painter_.rotate(90);
      length_ = box.width();
      breadth_ = box.height();
    } else {
      length_ = box.height();
      breadth_ = box.width();
    }
  }
  // Undoes the save of the constructor, so a frame must end before any painter state saved earlier
  // is restored. Copying is deleted because a second destructor would restore once too often.
  ~SymbolFrame() { painter_.restore(); }
  SymbolFrame(const SymbolFrame&) = delete;
  SymbolFrame& operator=(const SymbolFrame&) = delete;

  double HalfLength() const { return length_ / 2; }
  double HalfBreadth() const { return breadth_ / 2; }
  // Leads from both ends to the body, which spans `body` of the length around the centre.
  void Leads(double body) const {
    // With a half length of 20 and a body of 0.6, the leads run from -20 to -12 and from 12 to 20.
    const double end = HalfLength();
    const double start = end * body;
    painter_.drawLine(QPointF(0, -end), QPointF(0, -start));
    painter_.drawLine(QPointF(0, start), QPointF(0, end));
  }

 private:
  QPainter& painter_;
  double length_ = 0;
  double breadth_ = 0;
};

void DrawZigzag(QPainter& painter, const SymbolFrame& frame) {
  frame.Leads(0.6);
  const double top = -frame.HalfLength() * 0.6;
  // Six steps fill the gap between the leads. With a half length of 20 the body runs from -12 to
  // 12 in steps of 4, with peaks at -10, -6, -2, 2, 6 and 10 on alternating sides.
  const double step = frame.HalfLength() * 1.2 / 6;
  // At least 2 pixels, so the zigzag does not flatten into a line in a narrow box.
  const double w = std::max(2.0, frame.HalfBreadth() * 0.8);
  QPainterPath path(QPointF(0, top));
  for (int i = 0; i < 6; ++i) path.lineTo((i % 2 == 0 ? w : -w), top + step * (i + 0.5));
  path.lineTo(0, -top);
  painter.drawPath(path);
}

void DrawPlates(QPainter& painter, const SymbolFrame& frame, bool battery) {
  // The same 0.15 goes to Leads, so the leads end exactly on the plates: at -3 and 3 for a half
  // length of 20.
  const double gap = frame.HalfLength() * 0.15;
  const double w = std::max(3.0, frame.HalfBreadth() * 0.9);
  frame.Leads(0.15);
  painter.drawLine(QPointF(-w, -gap), QPointF(w, -gap));
  // A battery's second plate is half as wide, which is all that sets it apart from a capacitor.
  const double second = battery ? w * 0.5 : w;
  painter.drawLine(QPointF(-second, gap), QPointF(second, gap));
}

void DrawSource(QPainter& painter, const SymbolFrame& frame, bool ac) {
  // The circle fits the breadth but leaves at least 40 percent of each half for the lead. Leads
  // takes a fraction, hence the division: a radius of 8 in a half length of 20 gives 0.4, and the
  // leads meet the circle.
  const double r = std::min(frame.HalfBreadth(), frame.HalfLength() * 0.6);
  frame.Leads(r / frame.HalfLength());
  painter.drawEllipse(QPointF(0, 0), r, r);
  const double m = r * 0.35;
  if (ac) {
    QPainterPath wave(QPointF(-m * 1.5, 0));
    // One full period: a hump on the negative y side up to the centre, then its mirror image.
    wave.cubicTo(QPointF(-m * 0.75, -m * 1.5), QPointF(-m * 0.25, -m * 1.5), QPointF(0, 0));
    wave.cubicTo(QPointF(m * 0.25, m * 1.5), QPointF(m * 0.75, m * 1.5), QPointF(m * 1.5, 0));
    painter.drawPath(wave);
  } else {
    // Two crossing strokes make the plus at the negative y end, one stroke the minus at the other.
    // In a wide box the plus is therefore on the right.
    painter.drawLine(QPointF(-m / 2, -r / 2), QPointF(m / 2, -r / 2));
    painter.drawLine(QPointF(0, -r / 2 - m / 2), QPointF(0, -r / 2 + m / 2));
    painter.drawLine(QPointF(-m / 2, r / 2), QPointF(m / 2, r / 2));
  }
}

void DrawCoil(QPainter& painter, const SymbolFrame& frame) {
  frame.Leads(0.6);
  const double top = -frame.HalfLength() * 0.6;
  // Four bulges, all to the same side, fill the gap between the leads: with a half length of 20
  // each takes 6, from -12 to 12.
  const double step = frame.HalfLength() * 1.2 / 4;
  const double bulge = std::max(2.0, std::min(frame.HalfBreadth(), step / 2));
  QPainterPath path(QPointF(0, top));
  for (int i = 0; i < 4; ++i) {
    const double y = top + step * i;
    // Control points at 1.3 times the bulge bring the curve out to 0.975 of it, since a cubic with
    // both ends on the axis reaches three quarters of their distance.
    path.cubicTo(QPointF(bulge * 1.3, y), QPointF(bulge * 1.3, y + step), QPointF(0, y + step));
  }
  painter.drawPath(path);
}

// Drawn from the box's far end to its near one: the box does not tell which way the
// diode was turned.
void DrawDiode(QPainter& painter, const SymbolFrame& frame) {
  // The limit of 0.3 of the half length beats the minimum of 3: a half length of 8 gives 2.4 even
  // in a narrow box. The leads end at the triangle's base and at the bar on its tip.
  const double half = std::min(frame.HalfLength() * 0.3, std::max(3.0, frame.HalfBreadth()));
  frame.Leads(half / frame.HalfLength());
  const QPointF triangle[3] = {QPointF(-half, half), QPointF(half, half), QPointF(0, -half)};
  painter.drawPolygon(triangle, 3);
  painter.drawLine(QPointF(-half, -half), QPointF(half, -half));
}

// Drawn upright whatever the box's proportions, without a SymbolFrame. In a box of 100 by 100 the
// radius is 40, the bar stands at x 36, and the legs slant out to x 70 before running to the top
// and bottom edges.
void DrawTransistor(QPainter& painter, const QRectF& box) {
  const double r = std::min(box.width(), box.height()) * 0.4;
  const QPointF c = box.center();
  painter.drawEllipse(c, r, r);
  const double bar = r * 0.35;
  painter.drawLine(QPointF(box.left(), c.y()), QPointF(c.x() - bar, c.y()));
  painter.drawLine(QPointF(c.x() - bar, c.y() - r * 0.5), QPointF(c.x() - bar, c.y() + r * 0.5));
  const double legX = box.left() + box.width() * 0.7;
  painter.drawLine(QPointF(c.x() - bar, c.y() - r * 0.2), QPointF(legX, c.y() - r * 0.7));
  painter.drawLine(QPointF(c.x() - bar, c.y() + r * 0.2), QPointF(legX, c.y() + r * 0.7));
  painter.drawLine(QPointF(legX, c.y() - r * 0.7), QPointF(legX, box.top()));
  painter.drawLine(QPointF(legX, c.y() + r * 0.7), QPointF(legX, box.bottom()));
}

void DrawGround(QPainter& painter, const QRectF& box) {
  const double cx = box.center().x();
  const double top = box.top();
  const double bar = box.top() + box.height() * 0.45;
  painter.drawLine(QPointF(cx, top), QPointF(cx, bar));
  // The bars lie at 45, 63 and 81 percent of the height and shrink to 100, 70 and 40 percent of
  // the width.
  for (int i = 0; i < 3; ++i) {
    const double half = box.width() / 2 * (1 - i * 0.3);
    const double y = bar + i * box.height() * 0.18;
    painter.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
  }
}

void DrawBody(QPainter& painter, Symbol symbol, const QRectF& box) {
  switch (symbol) {
    case Symbol::kResistor:
      // The temporary frame lives until the end of the statement, so the drawing runs in turned
      // axes and the painter is back to normal afterwards.
      DrawZigzag(painter, SymbolFrame(painter, box));
      return;
    case Symbol::kPotentiometer: {
      // Named, unlike the other frames, because the wiper arrow below must be drawn in the same
      // axes as the zigzag.
      const SymbolFrame frame(painter, box);
      DrawZigzag(painter, frame);
      const double w = frame.HalfBreadth();
      painter.drawLine(QPointF(w, 0), QPointF(w * 0.3, 0));
      painter.drawLine(QPointF(w * 0.3, 0), QPointF(w * 0.55, -w * 0.2));
      painter.drawLine(QPointF(w * 0.3, 0), QPointF(w * 0.55, w * 0.2));
      return;
    }
    case Symbol::kCapacitor:
    case Symbol::kBattery:
      DrawPlates(painter, SymbolFrame(painter, box), symbol == Symbol::kBattery);
      return;
    case Symbol::kDcSource:
    case Symbol::kAcSource:
      DrawSource(painter, SymbolFrame(painter, box), symbol == Symbol::kAcSource);
      return;
    case Symbol::kGround:
      DrawGround(painter, box);
      return;
    case Symbol::kInductor:
      DrawCoil(painter, SymbolFrame(painter, box));
      return;
    case Symbol::kDiode:
      DrawDiode(painter, SymbolFrame(painter, box));
      return;
    case Symbol::kTransistor:
      DrawTransistor(painter, box);
      return;
    case Symbol::kJunction: {
      painter.save();
      painter.setBrush(kInk);
      // A dot, however large the box a junction without geometry is given.
      const double r = std::clamp(std::min(box.width(), box.height()) / 2, 2.0, 6.0);
      painter.drawEllipse(box.center(), r, r);
      painter.restore();
      return;
    }
    case Symbol::kTerminal: {
      const double r = std::max(2.5, std::min(box.width(), box.height()) / 2);
      painter.drawEllipse(box.center(), r, r);
      return;
    }
    case Symbol::kGroup: {
      painter.save();
      painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
      painter.drawRect(box);
      painter.restore();
      return;
    }
    case Symbol::kBox:
      painter.drawRoundedRect(box, 3, 3);
      return;
    // The label is the whole shape, and PaintText draws it.
    case Symbol::kText:
      return;
  }
}

void DrawEndMark(QPainter& painter, QPointF at, bool glued) {
  painter.save();
  if (glued) {
    painter.setPen(QPen(kGlued, 1));
    painter.setBrush(kGlued);
    painter.drawRect(QRectF(at.x() - 2.5, at.y() - 2.5, 5, 5));
  } else {
    // A loose end joins no node: a red ring and dot of a size in pixels, seen at any zoom.
    painter.setPen(QPen(kLoose, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, kLooseMarkRadius, kLooseMarkRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLoose);
    painter.drawEllipse(at, kLooseMarkRadius / 2.5, kLooseMarkRadius / 2.5);
  }
  painter.restore();
}

// The part of a segment inside `clip` (Liang-Barsky). The painter would stroke a long wide
// line whole before clipping it, which makes a zoomed-in drawing slow to repaint.
std::optional<QLineF> ClipLine(const QLineF& line, const QRectF& clip) {
  if (clip.isEmpty()) return line;
  double t0 = 0;
  double t1 = 1;
  const double dx = line.dx();
  const double dy = line.dy();
  // For the left, right, top and bottom edges in turn, a point at t is inside when t * p <= q. A
  // negative p means the line enters across that edge, a positive one that it leaves.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {line.x1() - clip.left(), clip.right() - line.x1(), line.y1() - clip.top(),
                       clip.bottom() - line.y1()};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge, the line is either wholly outside it or not limited by it. Skipping
    // the rest also avoids dividing by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    // A level line from x -10 to 30 in a clip from 0 to 20 gets t0 = 10/40 = 0.25 and t1 = 30/40 =
    // 0.75, which leaves x 0 to 20.
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return std::nullopt;
  }
  return QLineF(line.pointAt(t0), line.pointAt(t1));
}

void PaintLine(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
               bool selected) {
  const QPointF begin = scale.Map(shape.begin);
  const QPointF end = scale.Map(shape.end);
  // The margin exceeds half of the widest pen, 3 pixels, and the size of the end marks, so ends
  // made by clipping stay out of the painted area.
  const QRectF clip = scale.clip.adjusted(-8, -8, 8, 8);
  std::vector<QLineF> visible;
  QPointF from = begin;
  // One more turn than there are bends: two bends give three segments, none gives the straight
  // line from begin to end.
  for (std::size_t k = 0; k <= shape.bends.size(); ++k) {
    const QPointF to = k < shape.bends.size() ? scale.Map(shape.bends[k]) : end;
    if (const auto part = ClipLine({from, to}, clip)) visible.push_back(*part);
    from = to;
  }
  if (visible.empty()) return;
  // The wide highlight goes first so that the ink line lies on top of it.
  if (selected) {
    painter.setPen(QPen(kSelection, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLines(visible.data(), static_cast<int>(visible.size()));
  }
  // Segments are stroked one by one and never joined; the square caps fill the corner at a
  // right-angled bend.
  painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.drawLines(visible.data(), static_cast<int>(visible.size()));
  DrawEndMark(painter, begin, shape.beginGlued);
  DrawEndMark(painter, end, shape.endGlued);
}

void PaintBox(QPainter& painter, const PlacedShape& shape, const PaintScale& scale, bool selected) {
  const QRectF box = scale.Map(shape.box);
  if (selected) {
    painter.setPen(QPen(kSelection, 2));
    painter.setBrush(QColor(0, 120, 215, 40));
    painter.drawRect(box.adjusted(-3, -3, 3, 3));
    // Without this the symbol's closed outlines would be filled with the highlight too.
    painter.setBrush(Qt::NoBrush);
  }
  painter.setPen(QPen(kInk, 1.5));
  DrawBody(painter, SymbolOf(*shape.data), box);
  painter.setPen(QPen(kPoint, 1));
  for (const Point& p : shape.points) {
    const QPointF at = scale.Map(p);
    painter.drawLine(at + QPointF(-2, -2), at + QPointF(2, 2));
    painter.drawLine(at + QPointF(-2, 2), at + QPointF(2, -2));
  }
}

}  // namespace

void PaintShape(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
                bool selected) {
  painter.save();
  if (shape.data->oneD) {
    PaintLine(painter, shape, scale, selected);
  } else {
    PaintBox(painter, shape, scale, selected);
  }
  painter.restore();
}

QFont TextFont(const QFont& base, const PaintScale& scale) {
  QFont font = base;
  // Text is 3.2 mm high within limits: 4 pixels per mm gives 12, 2 gives 6 raised to 8, and 10
  // gives 32 cut to 28.
  font.setPixelSize(std::clamp(static_cast<int>(scale.pixelsPerMm * 3.2), 8, 28));
  return font;
}

bool HasDrawnText(const PlacedShape& shape) {
  return !shape.data->text.empty() && !shape.data->Geometry().textDrawnApart;
}

std::array<TextSide, 4> TextSides(const PlacedShape& shape, const PaintScale& scale) {
  const QRectF box = scale.Map(shape.box);
  if (shape.data->oneD || box.width() > box.height())
    return {TextSide::kAbove, TextSide::kBelow, TextSide::kRight, TextSide::kLeft};
  return {TextSide::kRight, TextSide::kLeft, TextSide::kAbove, TextSide::kBelow};
}

QRectF TextPlace(const PlacedShape& shape, const PaintScale& scale, QSizeF size, TextSide side) {
  const QRectF box = scale.Map(shape.box);
  if (!shape.data->oneD && SymbolOf(*shape.data) == Symbol::kText)
    return {box.center() - QPointF(size.width() / 2, size.height() / 2), size};
  const double middleX = box.center().x() - size.width() / 2;
  const double middleY = box.center().y() - size.height() / 2;
  switch (side) {
    case TextSide::kAbove:
      return {QPointF(middleX, box.top() - size.height() - 2), size};
    case TextSide::kBelow:
      return {QPointF(middleX, box.bottom() + 2), size};
    case TextSide::kRight:
      return {QPointF(box.right() + 4, middleY), size};
    case TextSide::kLeft:
      break;
  }
  return {QPointF(box.left() - 4 - size.width(), middleY), size};
}

void PaintText(QPainter& painter, const PlacedShape& shape, const PaintScale& scale,
               QStaticText& text, TextSide side) {
  if (!HasDrawnText(shape)) return;
  if (text.text().isEmpty()) {
    text.setText(QString::fromStdString(shape.data->text).toHtmlEscaped().replace('\n', "<br>"));
    text.setTextFormat(Qt::RichText);
    text.prepare(QTransform(), painter.font());
  }
  painter.setPen(kInk);
  painter.drawStaticText(TextPlace(shape, scale, text.size(), side).topLeft(), text);
}

}  // namespace drafton::viewer
