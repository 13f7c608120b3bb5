#include "display_check.h"
#include "drafton/viewer/viewer_app.h"
#include "startup_options.h"

int main(int argc, char** argv) {
  const tw::apps::ProgramInfo info{
      QStringLiteral("drafton"),
      QStringLiteral(TW_VERSION),
      QStringLiteral(
          "Shows Drafton and draw.io drawings and serves them to Tracewright on the session bus."),
      QStringLiteral("FILE"),
      QStringLiteral("Drawings to open (*.drafton.json, and draw.io's *.drawio, *.xml, "
                     "*.drawio.svg, *.drawio.png)."),
      QStringLiteral("[FILE...]")};
  if (const auto answered = tw::apps::AnswerCommandLine(argc, argv, info)) return *answered;
  tw::apps::EndWithoutDisplay("drafton", argc, argv);
  return drafton::viewer::RunViewer(argc, argv);
}
