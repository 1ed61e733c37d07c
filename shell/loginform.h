#pragma once

#include "kernel/records/pwdrule.h"

#include <QAtomicInt>
#include <QDialog>
#include <QHash>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMovie;
class QTimer;

namespace Ui {
class LoginForm;
}

// The dialog in which the operator logs in to one Kernel connection, by name
// and password or by touch-memory key, and changes the password when the
// Kernel demands it. At most one dialog per connection; it only sends what the
// operator gave and shows what the connection answers. Closing destroys it.
// GUI thread only. No field of it ever reaches the log.
class LoginForm : public QDialog
{
    Q_OBJECT

public:
    enum Mode {
        ModeAuth = 0,      // name and password
        ModeChangepwd = 1, // password change
    };

    // Opens the dialog of a connection (link is its Tvrkernel, title its
    // name, keyMode its key-reader parameter), or brings the open one back to
    // name and password.
    static void show(QWidget* parent, const QObject* link, QString title, int keyMode);
    // Closes (and so destroys) the dialog of that connection, if any.
    static void shut(const QObject* link);
    // The open dialog of a connection, or null.
    static LoginForm* of(const QObject* link) { return pool.value(link); }

    LoginForm(QWidget* parent, const QString& title);
    ~LoginForm() override;

    Mode mode() const { return currentMode; }
    int keyMode() const { return keyModeValue; }

signals:
    void sendAuth(QString username, QString password);
    void sendAuthKey(QString key);
    void sendIdentifyKey(QString key);
    void sendGenpwd(uint uid);
    void sendCheckpwd(uint uid, QString password);
    void sendChangepwd(QString username, QString password, QString key, QString new_password);

public slots:
    void done(int result) override;
    void setModeChangepwd(QString username, QString title, QString reason = QString());
    void setResultCheckpwd(uint uid, bool verified, SharedPwdRule errmsg, SharedPwdRules rules);
    void setResultGenpwd(uint uid, QString value);
    // A generation that failed: the spinner stops and the rule list says why;
    // the fields and the verdict on the password in them stay as they are.
    void setResultGenpwdFailed(uint uid, QString reason);
    void setKeyMode(int mode);
    void onReaderStateChanged(bool online);
    void operatorNameIdentified(QString username);
    void onKeyRead(QString key, QString crc, QString fam);
    void doGenPwd();
    void doCheckPwd();
    void on_edit_NewPassword_textChanged(const QString& text);
    void on_edit_NewConfirm_textChanged(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leavePool();
    void setMode(Mode mode);
    void updateKeyFrameVisibility();
    void setResultCheckpwdRule(const velmor::tvra::PwdRule* rule, QLabel* title, QLabel* text);
    // The rule list with these rows, shown when it has any.
    void showRules(const SharedPwdRules& rules);
    // The verdict of the latest check answered, over whatever the spinner left.
    void showPasswordVerdict();
    void stopSpinner();
    void loginStep();
    void changeStep();
    // A field's verdict: nothing when the field is empty; a good one as the
    // check mark in its status action with the text as tool tip; a bad one as
    // red text in its status label.
    void showVerdict(QAction* action, QLabel* label, bool empty, bool good, const QString& goodText,
                     const QString& badText);
    // A trailing action that toggles the field between password and normal echo.
    void addEyeAction(QLineEdit* edit);
    static uint nextUid();

    static QHash<const QObject*, LoginForm*> pool;
    static QAtomicInt genuid;

    Ui::LoginForm* ui;
    QAction* newPasswordStatus = nullptr;
    QAction* newConfirmStatus = nullptr;
    QMovie* smallSpinner = nullptr;
    QTimer* spinnerDelay = nullptr;
    // The latest check answered: for an empty password, and verified.
    bool checkedEmpty = true;
    bool checkedVerified = false;
    QString key;
    int keyModeValue = 0;
    bool readerOnline = false;
    bool subscribed = false;
    Mode currentMode = ModeAuth;
};
