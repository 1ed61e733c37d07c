#include "core/app/appenv.h"
#include "core/app/memdog.h"
#include "schemes/schemeviewwidget.h"
#include "shell/failurebox.h"
#include "shell/mainwindow.h"
#include "shell/quitsignals.h"
#include "shell/startup.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // The plans' web engine and its URL scheme are prepared before the
    // application object exists.
    SchemeViewWidget::init();
    if (velmor::tvra::argsHandle(argc, argv))
        return 0;

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    QApplication application(argc, argv);

    // Made after the application object, so it goes first: it deletes the
    // main window and its QML engines while the application still exists.
    velmor::shell::Startup startup(velmor::shell::showFailureBox);
    // A shutdown or a service manager's stop ends the program as the menu's
    // quit does, without its question.
    const auto quit = [&startup] {
        if (MainWindow* window = startup.mainWindow())
            window->quitWithoutQuestion();
        else
            QCoreApplication::quit();
    };
    bool quitAsked = false;
    const velmor::shell::QuitSignals quitSignals([&quit, &quitAsked] {
        quitAsked = true;
        quit();
    });
    const int failed = startup.run(application);
    if (failed != 0)
        return failed;
    // A signal taken by a start-up step's own event processing quit no event
    // loop (exec() starts afresh): it is carried out once the loop runs.
    if (quitAsked)
        QTimer::singleShot(0, &application, quit);

    const int result = application.exec();
    if (startup.memdogStarted())
        Memdog::close();
    return result;
}
