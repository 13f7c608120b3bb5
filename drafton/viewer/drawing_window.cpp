#include "drafton/viewer/drawing_window.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "drafton/viewer/page_canvas.h"

namespace drafton::viewer {
DrawingWindow::DrawingWindow(Workspace& workspace, OpenDocument& doc, QWidget* parent)
    : QWidget(parent), workspace_(workspace), doc_(doc), tabs_(new QTabWidget(this)) {
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  for (std::size_t p = 0; p < doc.state->PageCount(); ++p) {
    auto* canvas = new PageCanvas(workspace, doc, p);
    auto* scroll = new QScrollArea;
    scroll->setWidget(canvas);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setAlignment(Qt::AlignCenter);
    canvases_.push_back(canvas);
    scrolls_.push_back(scroll);
    tabs_->addTab(scroll, QString::fromStdString(doc.state->PageAt(p).data->name));
  }
  // Done before the signal is connected, so setting the first tab does not report a page change to
  // the workspace.
  ShowActivePage();
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    // The index is -1 when no tab is left, which would turn into a huge page number.
    if (index >= 0) workspace_.SetActivePage(doc_, static_cast<std::size_t>(index));
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
  setWindowTitle(QString::fromStdString(doc.Name()));
}

void DrawingWindow::SelectionChanged() {
  canvases_.at(doc_.state->ActivePageIndex())->SelectionChanged();
}

void DrawingWindow::AnnotationsChanged() {
  for (PageCanvas* canvas : canvases_) canvas->AnnotationsChanged();
}

void DrawingWindow::ShowActivePage() {
  const int index = static_cast<int>(doc_.state->ActivePageIndex());
  // The comparison ends the round trip: a new tab sets the active page, whose notice leads back
  // here.
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
}

void DrawingWindow::ZoomBy(double factor) {
  for (PageCanvas* canvas : canvases_) canvas->SetZoom(canvas->Zoom() * factor);
}

void DrawingWindow::FitPages() {
  // Only the front page's scroll area is laid out; the others will have its size.
  const auto* front = qobject_cast<const QScrollArea*>(tabs_->currentWidget());
  if (front == nullptr) return;
  for (PageCanvas* canvas : canvases_) canvas->FitInto(front->maximumViewportSize());
}

QSize DrawingWindow::NaturalSize() const {
  // Pixels per millimetre: a page of 150 mm opens 600 pixels wide.
  constexpr double kOpenZoom = 4;
  QSizeF largest;
  for (const PageCanvas* canvas : canvases_) {
    const Rect& extent = canvas->Extent();
    largest = largest.expandedTo(QSizeF(extent.w, extent.h) * kOpenZoom);
  }
  const int frame = scrolls_.empty() ? 0 : 2 * scrolls_.front()->frameWidth();
  return largest.toSize() + QSize(frame, frame + tabs_->tabBar()->sizeHint().height());
}

// The window's size is known once it is shown: the pages are fitted to it then, once.
void DrawingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  FitPages();
}

}  // namespace drafton::viewer
