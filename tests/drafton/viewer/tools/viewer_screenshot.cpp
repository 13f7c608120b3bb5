// Draws a drawing as the viewer shows it and saves the window as a PNG, for the
// documentation and for looking at how a drawing is drawn:
//   QT_QPA_PLATFORM=offscreen build/dev/tests/drafton/viewer_screenshot DRAWING OUT.png [W H]
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <QTextStream>
#include <clocale>
#include <cstdlib>

#include "drafton/drawio/drawio_reader.h"
#include "drafton/host/drawing_files.h"
#include "drafton/native/drawing_reader.h"
#include "drafton/viewer/drawing_window.h"
#include "drafton/viewer/model/workspace.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 3 && argc != 5) {
    QTextStream(stderr) << "usage: viewer_screenshot DRAWING OUT.png [WIDTH HEIGHT]" << Qt::endl;
    return 2;
  }
  drafton::viewer::Workspace workspace;
  try {
    drafton::viewer::OpenDocument& doc =
        workspace.Open(drafton::ReadAnyDrawingFile(argv[1]), argv[1]);
    // The drawing itself, without the selection a run would start from.
    workspace.DeselectAll(doc);
    drafton::viewer::DrawingWindow window(workspace, doc);
    window.resize(argc == 5 ? std::atoi(argv[3]) : 900, argc == 5 ? std::atoi(argv[4]) : 600);
    window.show();
    QTest::qWait(300);
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
      QTextStream(stderr) << "viewer_screenshot: cannot write " << argv[2] << Qt::endl;
      return 1;
    }
  } catch (const drafton::DrawingError& error) {
    QTextStream(stderr) << "viewer_screenshot: " << error.what() << Qt::endl;
    return 2;
  }
  return 0;
}
