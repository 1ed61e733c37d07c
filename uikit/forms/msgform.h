#pragma once

#include <QDialog>
#include <QMap>

#include <functional>

class QTimer;
namespace Ui {
class MsgForm;
}

// The message window: connection messages, errors and notices that the program
// waits for something. One window per non-zero message id: a further message
// for an open id replaces the content of that window, and the caller closes it
// by id. A window with id 0 is new each time and never found again.
//
// A message may carry a callback; it is called with the window's id when the
// message goes: replaced by the next message on the same window, or the window
// closed (or, destroyed without being closed, at destruction). A window leaves
// the pool of open ids as soon as it closes, so that a message for the same id
// right after a close opens a new window instead of reaching the closing one.
//
// Three panels, one visible at a time: the upper panel (title and info text in
// a coloured border), the middle panel (one large text and Close), and the
// waiting panel (title and info; its close button appears after a while).
// GUI thread only.
class MsgForm : public QDialog
{
    Q_OBJECT

public:
    enum Type { critical = 0, error = 1, regular = 2, success = 3 };
    Q_ENUM(Type)

    using Callback = std::function<void(int)>;

    // Upper panel; with a null title the waiting panel (text1 its title,
    // text2 its info).
    static void showmsg(QWidget* parent, unsigned id, const QString& title, Type type, const QString& text1,
                        const QString& text2, Callback callback);
    // Middle panel.
    static void showmsg(QWidget* parent, unsigned id, const QString& title, Type type, const QString& text,
                        Callback callback);
    // Waiting panel.
    static void showmsg(QWidget* parent, unsigned id, Type type, const QString& title, const QString& info,
                        Callback callback);
    // The open window of the id (its first parent kept), or a new one.
    static MsgForm* getmsg(QWidget* parent, unsigned id);
    // Closes the open window of the id; false when there is none (never
    // opened, already closed, or id 0).
    static bool hidemsg(unsigned id);

    // How long the waiting panel keeps its close button hidden; tests shorten it.
    static void setWaitCloseDelay(int msec);

    ~MsgForm() override;

    unsigned id() const { return messageId; }

    // A critical message returns only once the window has closed (the window
    // is gone by then); the others return at once.
    void set(const QString& title, Type type, const QString& text, Callback callback);
    void set(Type type, const QString& title, const QString& info, Callback callback);
    void set(const QString& title, Type type, const QString& text1, const QString& text2, Callback callback);

private slots:
    void on_button_f3_close_clicked();

private:
    MsgForm(QWidget* parent, unsigned id);

    void prepare(const QString& title, Callback callback);
    void postproc(Type type);
    // Takes the window out of the pool and calls the callback once.
    void leave();
    void log(Type type, const QStringList& texts) const;

    static QMap<unsigned, MsgForm*> pool;
    static int waitCloseDelay;

    Ui::MsgForm* ui;
    QTimer* waitTimer = nullptr;
    const unsigned messageId;
    Callback callback;
};
