/*
 * Loads the report engine library once per process, resolves its six entry points into function
 * pointers and hands the engine two log callbacks; m_inited is set only after all of that
 * succeeds. Every showReport overload ends in one of the two byte-array forms, which call the
 * engine and count a return of 1 as success. The device and file forms first read the whole input,
 * and return false without calling the engine when it cannot be read.
 */
#include "reports/engine/qpreprep.h"
#include "core/app/log.h"

#include "core/util/shorttext.h"

#include <QDebug>
#include <QFile>
#include <QIODevice>

#include <cstring>

namespace velmor {

bool QPreprep::m_inited = false;

namespace {

// The engine's texts are Windows-1251. They are decoded with a converter of
// the calling thread, never a shared stateful decoder: the engine may call
// back from threads of its own.
QString engineText(const char* first, const char* second)
{
    // A null pointer gives an empty part, so two nulls still produce a single space.
    const QString head = first ? tvra::decode1251(first, int(std::strlen(first))) : QString();
    const QString tail = second ? tvra::decode1251(second, int(std::strlen(second))) : QString();
    return head + QLatin1Char(' ') + tail;
}

} // namespace

QPreprep* QPreprep::getInstance()
{
    // A constructor that throws leaves the static unconstructed, so the next
    // call loads again.
    static QPreprep instance;
    return &instance;
}

QPreprep* QPreprep::tryInstance()
{
    // Only the two exception types the constructor throws are caught here; any other escapes to
    // the caller.
    try {
        return getInstance();
    } catch (const FileNotFoundException& missing) {
        velmor::tvra::log::traceLine().noquote() << "[preprep] file not found (" + missing.fileName + ")";
    } catch (const QString& text) {
        velmor::tvra::log::traceLine().noquote() << "[preprep]" << text;
    }
    return nullptr;
}

template<typename F>
void QPreprep::resolve(F& function, const char* name)
{
    // QLibrary::resolve returns null for a missing symbol, and that is the only failure checked.
    function = reinterpret_cast<F>(m_library.resolve(name));
    if (function == nullptr) {
        // Unloaded before the throw, so that a later attempt starts clean.
        m_library.unload();
        throw QStringLiteral("Failed to load ") + m_libname + m_suffix + QLatin1Char(':') + QLatin1String(name);
    }
}

QPreprep::QPreprep()
    : m_libname(QStringLiteral("repcore64"))
    , m_suffix(QStringLiteral(".so"))
{
    // The name has no directory, so the system loader's search path decides which file is found.
    m_library.setFileName(m_libname + m_suffix);
    if (!m_library.load())
        throw FileNotFoundException(m_library.fileName());

    resolve(m_assignProcLog, "AssignProcLog");
    resolve(m_assignProcError, "AssignProcError");
    resolve(m_showPreparedReport, "ShowPreparedReport");
    resolve(m_prepareAndShowReport, "PrepareAndShowReport");
    resolve(m_prepareReportForPrint, "PrepareReportForPrint");
    resolve(m_prepareReportForPrintWithBlank, "PrepareReportForPrintWithBlank");

    // The callbacks are registered only after every entry point has resolved, so a throw above
    // never leaves the engine holding them.
    m_assignProcLog(&QPreprep::logInfo);
    m_assignProcError(&QPreprep::logError);
    // Set last, so any throw above leaves it false.
    m_inited = true;
}

void QPreprep::logInfo(const char* first, const char* second)
{
    QMessageLogger().warning().noquote() << engineText(first, second);
}

void QPreprep::logError(const char* first, const char* second)
{
    QMessageLogger().critical().noquote() << engineText(first, second);
}

bool QPreprep::showReport(const QByteArray& report, const QByteArray& data, bool forPrint)
{
    // A true forPrint selects PrepareReportForPrint and a false one the WithBlank variant; both
    // take the same four arguments.
    PrepareReportForPrintFn prepare = forPrint ? m_prepareReportForPrint : m_prepareReportForPrintWithBlank;
    return prepare(report.constData(), report.size(), data.constData(), data.size()) == 1;
}

bool QPreprep::showReport(const QByteArray& report, bool flag)
{
    // A prepared report is XML; anything else the engine prepares first.
    if (report.startsWith("<?xml"))
        return m_showPreparedReport(report.constData(), report.size()) == 1;
    return m_prepareAndShowReport(report.constData(), report.size(), flag) == 1;
}

bool QPreprep::showReport(QIODevice* device, bool flag)
{
    if (device == nullptr || !device->isOpen())
        return false;
    // Rewinds so that the whole device is read even if an earlier reader moved its position.
    device->seek(0);
    return showReport(device->readAll(), flag);
}

bool QPreprep::showReport(QIODevice* device, const QByteArray& data)
{
    if (device == nullptr || !device->isOpen())
        return false;
    device->seek(0);
    // The device and file forms that take data always pass false, so they always use the WithBlank
    // entry point.
    return showReport(device->readAll(), data, false);
}

bool QPreprep::showReport(QString fileName, bool flag)
{
    // The file stays open until it goes out of scope, which is after the engine has returned.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return showReport(file.readAll(), flag);
}

bool QPreprep::showReport(QString fileName, const QByteArray& data)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return showReport(file.readAll(), data, false);
}

} // namespace velmor
