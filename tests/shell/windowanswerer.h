#pragma once

// Answers a window of the main window's tests as the operator would: once a
// top-level window of the type is shown, the action runs on it. It polls from
// the event loop, so it also answers a window that runs modally.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

template <typename Window>
class Answerer
{
public:
    explicit Answerer(std::function<void(Window*)> act)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<Window*>(widget);
                if (window && window->isVisible()) {
                    timer.stop();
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
};
