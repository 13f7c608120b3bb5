#include "drafton/viewer/drawing_window.h"

#include <QScrollArea>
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
  ShowActivePage();
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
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
  for (PageCanvas* canvas : canvases_) canvas->update();
}

void DrawingWindow::ShowActivePage() {
  const int index = static_cast<int>(doc_.state->ActivePageIndex());
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
}

void DrawingWindow::ZoomBy(double factor) {
  for (PageCanvas* canvas : canvases_) canvas->SetZoom(canvas->Zoom() * factor);
}

void DrawingWindow::FitPages() {
  for (std::size_t p = 0; p < canvases_.size(); ++p)
    canvases_[p]->FitInto(scrolls_[p]->maximumViewportSize());
}

// The window's size is known once it is shown: the pages are fitted to it then, once.
void DrawingWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  FitPages();
}

}  // namespace drafton::viewer
