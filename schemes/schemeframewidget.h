#pragma once

#include "core/util/sharedtmpfile.h"
#include "kernel/records/schemecommandsrec.h"
#include "kernel/records/schemestaterec.h"
#include "schemes/schemeviewdata.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMovie;
class SchemeViewWidget;
class Tvrkernel;

// A new request id, shared by every frame of the process; the first is 1.
int genid();

// The value the program's command line gives to the option "--name:value";
// empty when absent. Other arguments are ignored.
QString getArgByName(const QString& name);

// One plan of one Kernel: binds itself to that Kernel's connection, asks it
// for the plan's package, hands the package to the embedded view, asks for
// the states and commands of the devices the drawn plan shows and passes
// them on, carries out the commands picked on the plan through the Director,
// and covers the view with a text, an error or the loading animation
// whenever there is nothing to show. Everything runs on the GUI thread.
//
// The bound connection is held as a QPointer beside its id, so that a
// rebuild's new connection under the same id is followed. Answers to other
// requests are dropped with a "skip" line. The cover label carries the style
// classes "grayness" and "error_lt"; every clearing stops the animation and
// timeout waits. The plan's data source is a SchemepackViewData over a
// Schemepack. Picked commands: setCommands takes the bound connection's
// command lists (queued); onSchemeviewExec carries out one pick through the
// Director (select, arm, disarm, switch, camera); onSchemeviewExecList cancels the whole list on one
// bad string; arming and disarming go as the Director's group commands, each
// with the mass-command window CmdMass when one can open and unregistered
// otherwise; switching goes item by item on the single command's path.
class SchemeFrameWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    enum Mode { text = 1, animation = 2, error = 3 };

    explicit SchemeFrameWidget(QWidget* parent = nullptr);
    ~SchemeFrameWidget() override;

    void setScheme(int idtvrkernel, int idscheme, bool clear);
    bool setup(int idtvrkernel);
    void setText(const QString& text);
    void clear();
    bool readOnly() const;

    int getIdtvrkernel() const { return idtvrkernel; }
    int getIdscheme() const { return idscheme; }
    SchemeViewWidget* view() const { return schemeview; }
    QLabel* coverLabel() const { return cover; }

    // The cover and answer waits; shortened only by tests.
    int coverDelay = 600;
    int answerDelay = 6000;

public slots:
    void setReadOnly(bool newValue);
    void zoomIn();
    void zoomOut();
    void zoomReal();

signals:
    void cleared();
    void requireSchemepack(int uid, int idscheme);
    void requireStates(QList<int> objids);
    void requireCommands(QList<int> objids);
    void doubleClick();

private slots:
    void onSchemeloadTimeout();
    void onSchemeviewLoad();
    void onSchemepackTimeout();
    void onSchemepackRequire(int idscheme);
    void onSchemepackShow(QList<int> objids);
    void setSchemepack(int uid, int idscheme, SharedTmpfile file, QString text);
    void setStates(SharedSchemeStaterecs custs);
    void setCommands(SharedSchemeCommandsrecs devices);
    void onSchemeviewExec(QString payload);
    void onSchemeviewExecList(QStringList payload);

private:
    void dropBinding();
    void dropConnections();
    void doCover(const QString& text, Mode mode);
    void bindTo(Tvrkernel* tvrkernel);
    bool fromBound() const;

    int uid = 0;
    QTimer coverTimer;
    QTimer answerTimer;
    int idtvrkernel = 0;
    int idscheme = 0;
    QGridLayout* gridLayout = nullptr;
    SchemeViewWidget* schemeview = nullptr;
    QMovie* movie = nullptr;
    QLabel* cover = nullptr;
    QList<QMetaObject::Connection> connections;
    // The connection object bound under idtvrkernel: a rebuild of the
    // Director's connections puts a new one under the same id.
    QPointer<Tvrkernel> bound;
};

// The device state a Kernel's state code shows on a plan.
SchemeStateType schemeStateOf(int state);
