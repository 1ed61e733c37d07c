#pragma once

// The system's requests to end the program (SIGTERM from a shutdown or a
// service manager, SIGINT from a terminal) turned into a call on the GUI
// thread, so that the program ends as its own quit does: the handler only
// writes a byte to a socket pair, which the event loop reads. The pair's
// notifier, on the GUI thread, ends the program through
// MainWindow::quitWithoutQuestion, the menu's quit without its question.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velmor::shell {

class QuitSignals : public QObject
{
public:
    // Installs the handlers; quit runs on this object's thread once the event
    // loop sees a signal (a signal before the loop runs waits for it).
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    // Restores the default actions.
    ~QuitSignals() override;

    QuitSignals(QuitSignals const&) = delete;
    QuitSignals& operator=(QuitSignals const&) = delete;

private:
    static void onSignal(int number);
    void onReadable();

    std::function<void()> quit;
    QSocketNotifier* notifier = nullptr;
};

} // namespace velmor::shell
