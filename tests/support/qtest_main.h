/*
 * CONSOLE_QTEST_MAIN expands to a main that isolates the XDG folders first, picks the offscreen
 * platform unless QT_QPA_PLATFORM is set, names the application before the test object exists, and
 * returns what QTest::qExec returns.
 */
#pragma once
// Like QTEST_MAIN, but isolates the XDG folders before the application exists.

#include <QApplication>
#include <QTest>

#include "support/isolated_env.h"

#define CONSOLE_QTEST_MAIN(TestObject)              \
  int main(int argc, char** argv) {                 \
    testsupport::IsolateEnvironment();              \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) \
      qputenv("QT_QPA_PLATFORM", "offscreen");      \
    QApplication app(argc, argv);                   \
    app.setOrganizationName("Menvira");             \
    app.setApplicationName("VERevedev");            \
    TestObject tc;                                  \
    return QTest::qExec(&tc, argc, argv);           \
  }
