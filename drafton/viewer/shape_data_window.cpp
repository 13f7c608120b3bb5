#include "drafton/viewer/shape_data_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "drafton/viewer/model/shape_data.h"

namespace drafton::viewer {

ShapeDataWindow::ShapeDataWindow(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), heading_(new QLabel), tree_(new QTreeWidget) {
  setWindowTitle(tr("Shape Data"));
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->setWordWrap(true);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({tr("Item"), tr("Value")});
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(tree_);
  Rebuild();
}

void ShapeDataWindow::Refresh() {
  if (pending_) return;
  // Hidden, it is brought up to date when it is shown.
  if (!isVisible()) return;
  pending_ = true;
  // With `this` as context the call is dropped if the window is destroyed first. The flag is
  // cleared before rebuilding, so a later change can schedule another turn.
  QTimer::singleShot(0, this, [this] {
    pending_ = false;
    Rebuild();
  });
}

void ShapeDataWindow::showEvent(QShowEvent* event) {
  Rebuild();
  QWidget::showEvent(event);
}

void ShapeDataWindow::Rebuild() {
  const ShapeDataView view = DescribeSelection(workspace_.ActiveDocument());
  heading_->setText(QString::fromStdString(view.heading));
  // Deletes the old items; the new ones belong to the tree through their parents.
  tree_->clear();
  for (const auto& section : view.sections) {
    auto* top = new QTreeWidgetItem(tree_, {QString::fromStdString(section.title)});
    for (const auto& [label, value] : section.rows)
      new QTreeWidgetItem(top, {QString::fromStdString(label), QString::fromStdString(value)});
  }
  tree_->expandAll();
}

}  // namespace drafton::viewer
