#pragma once

// The workstation's start-up, from the application object to the event loop:
// QML types, globals, log, command line, theme, translation, splash and six
// announced steps (transport library, report engine, sound player,
// configuration, main window, server connections). `main` runs it with the
// real failure box; tests with a presenter that records the box.
//
// The QML types come first (TzType uncreatable, TzList, TzInterval and
// CurrentTz under "Velmor.TaviroA" 1.0). Before the main window shows, it
// registers DictEditor::show as the group control panel's dictionary opener
// (GzControlForm::setDictEditorOpener), so that alarms/ never links admin/.
// It owns the shown main window, which is deleted with it (main.cpp makes the
// Startup after the application object), and returns 0 or the negated failed
// step after presenting the failure box (failurebox.h). main.cpp only adds
// the plans' web-engine preparation (SchemeViewWidget::init, before
// everything else), the information options, the OpenGL attributes, the
// application object, the event loop and QuitSignals (quitsignals.h).

#include "shell/failurebox.h"

#include <QString>

#include <functional>
#include <memory>

class MainWindow;
class QApplication;
class QDialog;

namespace Ui {
class Splash;
}

namespace velmor::shell {

class Startup
{
public:
    explicit Startup(FailurePresenter present);
    ~Startup();

    Startup(Startup const&) = delete;
    Startup& operator=(Startup const&) = delete;

    // Runs the sequence. 0 when every step succeeded and the main window is
    // shown (the caller then runs the event loop); otherwise the failure box
    // has been presented and the result is minus the failed step's number.
    int run(QApplication& application);

    // Whether the memory watchdog was started; the caller closes it after
    // the event loop.
    bool memdogStarted() const { return m_memdog; }

    // The main window built by step 5. It lives as long as this object, which
    // deletes it (and with it the card panels' QML engines) before the
    // application object goes.
    MainWindow* mainWindow() const { return m_window.get(); }

    // Steps 3 and 5, replaceable by tests (to fail a step, or to look at the
    // splash while it runs). The defaults build the sound player (its
    // built-in sounds decoded) and the main window.
    std::function<void()> loadSounds;
    std::function<MainWindow*()> buildMainWindow;

private:
    void announce(const QString& text);
    void runSteps();
    void showMainWindow();

    FailurePresenter m_present;
    QDialog* m_splash = nullptr;
    Ui::Splash* m_splashForm = nullptr;
    int m_step = 0;
    QString m_stepText;
    bool m_memdog = false;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace velmor::shell
