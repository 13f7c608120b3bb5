#include <gtest/gtest.h>

#include <QApplication>

// The viewer's widgets and the bus client both need a Qt application; the tests run on the
// offscreen platform.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
