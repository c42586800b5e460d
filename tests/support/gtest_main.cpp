/*
 * Test entry point that sends the XDG folders to a throwaway tree before gtest or Qt reads the
 * environment, then, in Qt builds, uses the offscreen platform unless one is already set.
 */
#include <gtest/gtest.h>

#include "support/isolated_env.h"

#ifdef CONSOLE_TEST_WITH_QT
#include <QApplication>
#endif

int main(int argc, char** argv) {
  testsupport::IsolateEnvironment();
  testing::InitGoogleTest(&argc, argv);
#ifdef CONSOLE_TEST_WITH_QT
  // Tests never need a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Menvira");
  QApplication::setApplicationName("VERevedev");
#endif
  return RUN_ALL_TESTS();
}
