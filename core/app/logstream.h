#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace velmor::tvra {

class LogFile;

// Owns one LogFile, optionally on a thread of its own, and hands it lines
// through the flush signal (queued when threaded).
class LogStream : public QObject
{
    Q_OBJECT

public:
    LogStream(QString const& name, bool threaded, QString const& text);
    ~LogStream() override;

signals:
    void flush(QString text);

private:
    LogFile* file = nullptr;
    QThread* thread = nullptr;
    QString text;
};

} // namespace velmor::tvra
