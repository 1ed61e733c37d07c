#pragma once

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// One task line of a replicator: its state icon with the state's tooltip,
// its title and, below, its run info.
class ReplGoalWidget : public QWidget
{
    Q_OBJECT

public:
    // Off, running, normal, attention, error; each has its own icon.
    enum State { Off = 0, Running = 1, Normal = 2, Warning = 3, Error = 4 };
    Q_ENUM(State)

    ReplGoalWidget(QWidget* parent, QString title);

    // Icon and tooltip of the state; the run info is "выполняется" while
    // running, nothing when off, and otherwise the next and previous starts.
    void set(ReplGoalWidget::State state, QDateTime next, QDateTime last);

private:
    QLabel* labelImage;
    QLabel* labelTitle;
    QLabel* labelRuninfo;
};

// One replicator: the caption, its version and title, and its task lines.
class ReplWidget : public QWidget
{
    Q_OBJECT

public:
    ReplWidget(QWidget* parent, QString title, QString version);

    // Appends a task line below the earlier ones; the frame owns it.
    void addGoal(ReplGoalWidget* goal);

private:
    QFrame* frame;
    QVBoxLayout* layoutContent;
};

// One notice of the replication system, framed in the colour of its kind.
class ReplmsgWidget : public QWidget
{
    Q_OBJECT

public:
    // Chosen from the notice's level: 2 a warning, 3 an attention notice,
    // any other an information.
    enum Type { Information = 0, Warning = 1, Attention = 2 };
    Q_ENUM(Type)

    ReplmsgWidget(QWidget* parent, QString text, ReplmsgWidget::Type type);

    static Type typeOfLevel(int level);

private:
    QFrame* frame;
    QLabel* labelTitle;
    QLabel* labelText;
};
