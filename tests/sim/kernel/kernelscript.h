#pragma once

#include "kernelframe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class KernelSim;

// A scenario for the Kernel simulator, one step a line ('#' starts a comment):
//   accept [MS]            wait for the workstation's next connection (without
//                          MS, for as long as it takes)
//   expect CODE [FIELD...] the next frame received must have this code and,
//                          when fields are given, exactly this body
//   send CODE [FIELD...]   send a frame now
//   wait MS                pause
//   drop                   close the connection
//   timeout MS             how long each later expect waits (10000 at start)
//   alarms CODE COUNT [PER [FIRSTID [POT]]]
//                          send COUNT generated alarms, PER (100) a message:
//                          1362 messages, or bulk streams of 1330 or 1340
//                          each closed by its end marker
// A field is TYPE:VALUE with TYPE one of byte, bool, short, int, uint, long,
// double, text (int32-counted), raw, stext (byte-counted), fixN (fixed
// capacity N), hex; a VALUE with blanks goes in double quotes, inside which a
// backslash takes the next character as it stands. Texts go on the wire in
// Windows-1251.
class KernelScript : public QObject
{
    Q_OBJECT

public:
    explicit KernelScript(KernelSim* sim, QObject* parent = nullptr);

    // False with error() set when a line does not parse; nothing runs then.
    bool parse(const QString& text);
    bool load(const QString& fileName);
    QString error() const { return failure; }

    // Runs the steps on the event loop; finished() tells the outcome.
    void start();
    bool isRunning() const { return running; }

    // Builds a frame from a code and field tokens, as the send step does.
    static bool buildFrame(quint16 code, const QStringList& fields, KernelFrame& frame, QString& error);
    static bool tokenize(const QString& line, QStringList& tokens, QString& error);

signals:
    void finished(bool ok, const QString& error);

private:
    enum class Kind { Accept, Expect, Send, Wait, Drop, Timeout };
    struct Step
    {
        Kind kind = Kind::Send;
        int line = 0;
        int number = 0; // milliseconds, or -1 for "as long as it takes"
        bool checkBody = false;
        KernelFrame frame;
    };

    bool parseLine(const QString& line, int lineNumber);
    bool parseAlarms(const QStringList& tokens, int lineNumber);
    void advance();
    void fail(const Step& step, const QString& why);
    void finish(bool ok, const QString& why);

    KernelSim* sim;
    QList<Step> steps;
    int current = 0;
    int connectionsSeen = 0;
    int expectTimeout = 10000;
    bool running = false;
    bool waiting = false;
    QTimer deadline;
    QString failure;
};
