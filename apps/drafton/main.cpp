#include "drafton/viewer/viewer_app.h"

int main(int argc, char** argv) { return drafton::viewer::RunViewer(argc, argv); }
