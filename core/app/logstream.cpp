/*
 * Builds the LogFile and connects flush to its write slot. When threaded, the file lives on its
 * own thread, so each emitted line crosses as a queued call and is written there.
 */
#include "core/app/logstream.h"

#include "core/app/logfile.h"

#include <QThread>

namespace velmor::tvra {

LogStream::LogStream(QString const& name, bool threaded, QString const& text)
    : file(new LogFile(name))
    , text(text)
{
    if (threaded) {
        thread = new QThread;
        file->moveToThread(thread);
    }
    connect(this, &LogStream::flush, file, &Logger::write);
    if (thread)
        thread->start();
}

LogStream::~LogStream()
{
    if (thread) {
        thread->quit();
        thread->wait(5000);
        delete thread;
    }
    delete file;
}

} // namespace velmor::tvra
