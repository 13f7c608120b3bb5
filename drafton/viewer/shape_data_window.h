#pragma once

#include <QWidget>

#include "drafton/viewer/model/workspace.h"

class QLabel;
class QTreeWidget;

// The Shape Data window: the first selected shape of the active drawing, with its cells and
// glue. It is not a drawing window.
namespace drafton::viewer {

class ShapeDataWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ShapeDataWindow(Workspace& workspace, QWidget* parent = nullptr);
  // Shows the selection again at the next turn of the event loop, once for many changes.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Rebuild();

  Workspace& workspace_;
  QLabel* heading_;
  QTreeWidget* tree_;
  bool pending_ = false;
};

}  // namespace drafton::viewer
