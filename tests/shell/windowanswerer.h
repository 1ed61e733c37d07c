#pragma once

// Answers the windows a test's action opens, modal ones included, as the
// operator would: polled from the event loop, so that it also runs inside the
// window's own modal loop.

#include <QApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act on the first shown top-level window of type Window; once, or with
// repeat on every such window shown while the answerer lives.
template <typename Window>
class Answerer
{
public:
    explicit Answerer(std::function<void(Window*)> act, bool repeat = false)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, act, repeat] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<Window*>(widget);
                if (window && window->isVisible() && !done.contains(window)) {
                    if (!repeat)
                        timer.stop();
                    done.append(window);
                    ++answered;
                    act(window);
                    return;
                }
            }
        });
        timer.start(10);
    }
    int answered = 0;

private:
    QTimer timer;
    QList<QPointer<Window>> done;
};

// Runs act on the first modal dialog of type Dialog to come up, polled like
// the answerer above.
template <typename Dialog>
void whenShown(std::function<void(Dialog*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}
