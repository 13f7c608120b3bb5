#pragma once

#include <QWidget>
#include <vector>

#include "drafton/viewer/model/workspace.h"

class QScrollArea;
class QTabWidget;

// A document's drawing window: one tab per page, the active page's tab in front.
namespace drafton::viewer {

class PageCanvas;

class DrawingWindow : public QWidget {
  Q_OBJECT

 public:
  DrawingWindow(Workspace& workspace, OpenDocument& doc, QWidget* parent = nullptr);

  OpenDocument& Document() const { return doc_; }
  void SelectionChanged();
  void AnnotationsChanged();
  // Brings the document's active page to the front.
  void ShowActivePage();
  void ZoomBy(double factor);
  // Every page at the zoom that fits it into the window.
  void FitPages();
  // The size that shows the largest page whole at a comfortable zoom, tabs included.
  QSize NaturalSize() const;
  PageCanvas* Canvas(std::size_t page) const { return canvases_.at(page); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Workspace& workspace_;
  OpenDocument& doc_;
  QTabWidget* tabs_;
  std::vector<PageCanvas*> canvases_;
  std::vector<QScrollArea*> scrolls_;
  bool fitted_ = false;
};

}  // namespace drafton::viewer
