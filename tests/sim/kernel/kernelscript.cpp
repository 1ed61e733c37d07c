/*
 * Parses a scenario text into a list of steps and plays them against a KernelSim on the event
 * loop. parse() tokenizes each line and turns its verb into a Step: send and expect frames are
 * built by buildFrame, and alarms expands into many send steps. The whole list is thrown away on
 * the first bad line. start() resets the position and calls advance(), which runs steps until one
 * has to wait; the deadline timer and the simulator's frameReceived and connected signals re-enter
 * advance() while `waiting` is set. finish() stops the timer, clears running and emits finished(),
 * naming the failing line in the message.
 */
#include "kernelscript.h"

#include "kernelalarms.h"
#include "kernelsim.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

// The single-shot deadline is only started from advance(); it ends a wait step by moving on, and
// turns an accept with a time or an expect into a failure.
KernelScript::KernelScript(KernelSim* sim, QObject* parent) : QObject(parent), sim(sim)
{
    deadline.setSingleShot(true);
    // A timeout after the script stopped is ignored; current still names the step that started the
    // timer, because advance() stops the timer whenever it moves past a step.
    connect(&deadline, &QTimer::timeout, this, [this] {
        if (!running)
            return;
        const Step& step = steps.at(current);
        if (step.kind == Kind::Wait) {
            waiting = false;
            ++current;
            advance();
        } else {
            fail(step, step.kind == Kind::Accept ? QStringLiteral("no connection in time")
                                                 : QStringLiteral("no frame in time"));
        }
    });
    // Any new frame or new connection retries the waiting step; advance() decides whether that
    // step is now satisfied.
    connect(sim, &KernelSim::frameReceived, this, [this] {
        if (running && waiting)
            advance();
    });
    connect(sim, &KernelSim::connected, this, [this] {
        if (running && waiting)
            advance();
    });
}

bool KernelScript::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        failure = QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString());
        return false;
    }
    // Text mode turns Windows line ends into plain newlines before the split, and the contents are
    // read as UTF-8.
    return parse(QString::fromUtf8(file.readAll()));
}

bool KernelScript::parse(const QString& text)
{
    // A parse starts from nothing, so steps from an earlier script never mix with the new ones.
    steps.clear();
    failure.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Line numbers count from 1 in messages; one bad line clears every step already parsed, so
        // a half-loaded scenario cannot run.
        if (!parseLine(lines.at(i), i + 1)) {
            steps.clear();
            return false;
        }
    }
    return true;
}

// Splits on blanks, e.g. `send 5 "text:a b" # note` gives send, 5 and text:a b. Quotes may sit
// anywhere in a token and join its pieces; inside quotes a backslash takes the next character
// literally. A '#' starts a comment only where no token has begun, so x#y stays one token.
bool KernelScript::tokenize(const QString& line, QStringList& tokens, QString& error)
{
    tokens.clear();
    QString token;
    bool inToken = false;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < line.size()) {
                token += line.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                token += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote marks a token as begun even if nothing follows, so "" yields an empty token.
            quoted = true;
            inToken = true;
        } else if (c == QLatin1Char('#') && !inToken) {
            break;
        } else if (c.isSpace()) {
            if (inToken)
                tokens << token;
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (quoted) {
        error = QStringLiteral("unclosed quote");
        return false;
    }
    if (inToken)
        tokens << token;
    return true;
}

bool KernelScript::buildFrame(quint16 code, const QStringList& fields, KernelFrame& frame, QString& error)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression fixed(QStringLiteral("^fix(\\d+)$"));
    frame = KernelFrame(code);
    for (const QString& field : fields) {
        const int colon = field.indexOf(QLatin1Char(':'));
        // colon <= 0 also rejects a field that starts with ':', that is, one with an empty type.
        if (colon <= 0) {
            error = QStringLiteral("field without a type: %1").arg(field);
            return false;
        }
        const QString type = field.left(colon);
        // Everything after the first colon is the value, so text:a:b carries the text a:b.
        const QString value = field.mid(colon + 1);
        bool ok = true;
        if (type == QLatin1String("byte")) {
            // Base 0 lets numbers be written as 0x1F as well as 31; byte:256 parses but fails the
            // range check.
            const uint number = value.toUInt(&ok, 0);
            ok = ok && number <= 255;
            frame.putByte(quint8(number));
        } else if (type == QLatin1String("bool")) {
            // Only the exact words true and false are accepted.
            ok = value == QLatin1String("true") || value == QLatin1String("false");
            frame.putBool(value == QLatin1String("true"));
        } else if (type == QLatin1String("short")) {
            frame.putShort(value.toShort(&ok, 0));
        } else if (type == QLatin1String("int")) {
            frame.putInt(value.toInt(&ok, 0));
        } else if (type == QLatin1String("uint")) {
            frame.putUint(value.toUInt(&ok, 0));
        } else if (type == QLatin1String("long")) {
            frame.putLong(value.toLongLong(&ok, 0));
        } else if (type == QLatin1String("double")) {
            frame.putDouble(value.toDouble(&ok));
        } else if (type == QLatin1String("text")) {
            frame.putText(value);
        } else if (type == QLatin1String("raw")) {
            frame.putRaw(value);
        } else if (type == QLatin1String("stext")) {
            frame.putShortText(value);
        } else if (type == QLatin1String("hex")) {
            const QByteArray digits = value.toLatin1();
            // Requiring an even count of hex digits means each pair gives exactly one byte; e.g.
            // hex:0a1b gives two bytes, while hex:0a1 or hex:zz is refused.
            ok = digits.size() % 2 == 0
                && QRegularExpression(QStringLiteral("^[0-9a-fA-F]*$")).match(value).hasMatch();
            frame.putData(QByteArray::fromHex(digits));
        } else if (const auto match = fixed.match(type); match.hasMatch()) {
            // fix12 means a capacity of 12; fix0 or fix300 match the pattern but fail the 1..255
            // check.
            const int capacity = match.captured(1).toInt();
            ok = capacity >= 1 && capacity <= 255;
            frame.putFixedText(value, capacity);
        } else {
            error = QStringLiteral("unknown field type: %1").arg(type);
            return false;
        }
        if (!ok) {
            error = QStringLiteral("bad value: %1").arg(field);
            return false;
        }
    }
    return true;
}

bool KernelScript::parseLine(const QString& line, int lineNumber)
{
    QStringList tokens;
    QString why;
    auto bad = [&](const QString& reason) {
        failure = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
        return false;
    };
    if (!tokenize(line, tokens, why))
        return bad(why);
    // Blank and comment-only lines add no step.
    if (tokens.isEmpty())
        return true;

    Step step;
    step.line = lineNumber;
    const QString verb = tokens.takeFirst();
    // Reads the first remaining token as a non-negative decimal count of milliseconds.
    auto number = [&](int& out) {
        bool ok = false;
        out = tokens.value(0).toInt(&ok);
        return ok && out >= 0;
    };
    if (verb == QLatin1String("accept")) {
        step.kind = Kind::Accept;
        // -1 means no deadline: advance() then waits for the connection for as long as it takes.
        step.number = -1;
        if (tokens.size() > 1 || (tokens.size() == 1 && !number(step.number)))
            return bad(QStringLiteral("accept takes an optional time in milliseconds"));
    } else if (verb == QLatin1String("wait") || verb == QLatin1String("timeout")) {
        step.kind = verb == QLatin1String("wait") ? Kind::Wait : Kind::Timeout;
        if (tokens.size() != 1 || !number(step.number))
            return bad(QStringLiteral("%1 takes a time in milliseconds").arg(verb));
    } else if (verb == QLatin1String("drop")) {
        step.kind = Kind::Drop;
        if (!tokens.isEmpty())
            return bad(QStringLiteral("drop takes nothing"));
    } else if (verb == QLatin1String("send") || verb == QLatin1String("expect")) {
        step.kind = verb == QLatin1String("send") ? Kind::Send : Kind::Expect;
        bool ok = false;
        // The code also accepts base 0, so 0x0523 works; anything above 65535 does not fit the
        // frame's 16-bit code.
        const uint code = tokens.value(0).toUInt(&ok, 0);
        if (!ok || code > 0xFFFF)
            return bad(QStringLiteral("%1 needs a message code").arg(verb));
        tokens.removeFirst();
        // An expect without fields checks only the code; with fields, the whole body must match
        // byte for byte.
        step.checkBody = !tokens.isEmpty();
        if (!buildFrame(quint16(code), tokens, step.frame, why))
            return bad(why);
    } else if (verb == QLatin1String("alarms")) {
        // Returns directly because parseAlarms appends its own steps.
        return parseAlarms(tokens, lineNumber);
    } else {
        return bad(QStringLiteral("unknown step: %1").arg(verb));
    }
    steps << step;
    return true;
}

bool KernelScript::parseAlarms(const QStringList& tokens, int lineNumber)
{
    auto bad = [&](const QString& reason) {
        failure = QStringLiteral("line %1: %2").arg(lineNumber).arg(reason);
        return false;
    };
    QList<uint> numbers;
    for (const QString& token : tokens) {
        bool ok = false;
        numbers << token.toUInt(&ok, 0);
        if (!ok)
            return bad(QStringLiteral("alarms takes numbers"));
    }
    // value(0) gives 0 for an empty list, which then fails the code check below.
    const uint code = numbers.value(0);
    if (numbers.size() < 2 || numbers.size() > 5 || (code != 1362 && code != 1330 && code != 1340)) {
        return bad(QStringLiteral("alarms takes CODE (1362, 1330 or 1340) COUNT [PER [FIRSTID [POT]]]"));
    }
    // Missing optional numbers default to 100 per message, first id 1 and POT 1; each generated
    // frame becomes an ordinary send step carrying this line's number.
    const QList<KernelFrame> frames = KernelAlarms::generated(quint16(code), int(numbers.at(1)),
                                                              int(numbers.value(2, 100)), numbers.value(3, 1),
                                                              qint32(numbers.value(4, 1)));
    for (const KernelFrame& frame : frames) {
        Step step;
        step.kind = Kind::Send;
        step.line = lineNumber;
        step.frame = frame;
        steps << step;
    }
    return true;
}

void KernelScript::start()
{
    // connectionsSeen starts at 0, so the first accept is satisfied by any connection, including
    // one made before start().
    current = 0;
    connectionsSeen = 0;
    failure.clear();
    running = true;
    waiting = false;
    advance();
}

void KernelScript::advance()
{
    // Runs steps back to back until one must wait; a finished step falls through to the
    // bookkeeping at the bottom, while a waiting one returns with waiting set.
    while (running && current < steps.size()) {
        const Step& step = steps.at(current);
        switch (step.kind) {
        case Kind::Accept:
            // An accept needs a connection newer than the last one an accept consumed, and that
            // connection must still be up; e.g. after one accept, connectionsSeen is 1 and only a
            // second connection passes.
            if (sim->connectionCount() <= connectionsSeen || !sim->isConnected()) {
                // The timer starts only on the first try, so retries from signals do not push the
                // deadline back.
                if (!waiting && step.number >= 0)
                    deadline.start(step.number);
                waiting = true;
                return;
            }
            connectionsSeen = sim->connectionCount();
            break;
        case Kind::Expect: {
            // Waits up to expectTimeout, which is the value of the latest timeout step or 10000.
            if (sim->pending() == 0) {
                if (!waiting)
                    deadline.start(expectTimeout);
                waiting = true;
                return;
            }
            // The frame is taken whether or not it matches, so a failed expect consumes it.
            const KernelFrame frame = sim->takeFrame();
            if (frame.code() != step.frame.code()) {
                fail(step, QStringLiteral("expected code %1, received %2").arg(step.frame.code()).arg(frame.code()));
                return;
            }
            if (step.checkBody && frame.body() != step.frame.body()) {
                fail(step, QStringLiteral("body differs: expected %1, received %2")
                               .arg(QString::fromLatin1(step.frame.body().toHex(' ')),
                                    QString::fromLatin1(frame.body().toHex(' '))));
                return;
            }
            break;
        }
        case Kind::Send:
            sim->send(step.frame);
            break;
        case Kind::Wait:
            // The first visit starts the pause; a signal arriving in between returns here without
            // restarting the timer, and the timeout handler later clears waiting and moves past
            // the step.
            if (!waiting) {
                waiting = true;
                deadline.start(step.number);
            }
            return;
        case Kind::Drop:
            sim->drop();
            break;
        case Kind::Timeout:
            // Affects only later expect steps, and it persists across start() calls because
            // start() does not reset it.
            expectTimeout = step.number;
            break;
        }
        // Stopping the timer here keeps a timeout meant for this step from hitting the next one.
        deadline.stop();
        waiting = false;
        ++current;
    }
    // Reaching the end with running still set means every step passed; a failure has already
    // cleared running.
    if (running)
        finish(true, QString());
}

void KernelScript::fail(const Step& step, const QString& why)
{
    finish(false, QStringLiteral("line %1: %2").arg(step.line).arg(why));
}

void KernelScript::finish(bool ok, const QString& why)
{
    // running is cleared before finished() is emitted, so a slot that checks isRunning() sees the
    // script stopped.
    running = false;
    waiting = false;
    deadline.stop();
    failure = why;
    if (ok)
        qInfo().noquote() << "[kernelsim] scenario done";
    else
        qWarning().noquote() << "[kernelsim] scenario failed:" << why;
    emit finished(ok, why);
}
