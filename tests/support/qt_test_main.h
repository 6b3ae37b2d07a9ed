// The main of every Qt Test program: LUMEN_QTEST_MAIN(TestClass) in place of QTEST_MAIN runs the
// test class as QTEST_MAIN does for a widgets program, with a home folder of its own made before
// the application object, so that neither Qt's settings nor its file dialogs write into the
// user's home.
#pragma once

#include <QApplication>
#include <QTest>

#include "support/temporary_home.h"

#define LUMEN_QTEST_MAIN(TestClass)          \
  int main(int argc, char* argv[]) {         \
    const lumen_test::TemporaryHome home;    \
    QApplication app(argc, argv);            \
    app.setAttribute(Qt::AA_Use96Dpi, true); \
    TestClass test;                          \
    QTEST_SET_MAIN_SOURCE_PATH               \
    return QTest::qExec(&test, argc, argv);  \
  }
