// Saves a picture of the whole X screen: `grab_screen OUT.png` (for the README's pictures of
// the installed programs; see scripts/screenshots).
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: grab_screen OUT.png\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "grab_screen: could not save %s\n", argv[1]);
    return 1;
  }
  return 0;
}
