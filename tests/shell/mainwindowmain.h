// The start of a test that builds the main window. The window's scheme frame
// holds a web engine view, so the test starts as the program does: the
// engine and its URL scheme are prepared before the application object
// exists. The engine cannot start sandboxed as root: the test, never the
// program, turns the sandbox off there (scripts/test.sh does for a whole run).
#pragma once

#include "schemes/schemeviewwidget.h"

#include <QApplication>
#include <QtTest>

#include <unistd.h>

namespace mainwindowtest {

inline void startEngine()
{
    SchemeViewWidget::init();
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

} // namespace mainwindowtest

#define MAINWINDOW_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        mainwindowtest::startEngine();                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
