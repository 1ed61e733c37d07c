#pragma once

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <utility>

class QIODevice;

namespace velmor {

// Thrown when the report engine library cannot be loaded: the file name the
// loader was asked for.
class FileNotFoundException
{
public:
    explicit FileNotFoundException(QString fileName)
        : fileName(std::move(fileName))
    {
    }

    QString fileName;
};

// Binding of the report engine "repcore64.so", loaded by that bare name on
// first use (start-up step 2) so that the dynamic loader searches its usual
// path; m_inited tells windows whether to offer printing, and tryInstance
// gives later users null instead of a throw. One per
// process; every call runs on the GUI thread and blocks until the engine
// returns. The engine's two log callbacks may come from its own threads:
// they only decode and log.
class QPreprep
{
public:
    // The process-wide binding. Throws FileNotFoundException when the library
    // cannot be loaded and a QString naming the first missing entry point;
    // either way no instance exists and the next call loads again.
    static QPreprep* getInstance();

    // The same binding for printing and previews after start-up: null where
    // the engine cannot be loaded, so that a missing engine never ends the
    // process.
    static QPreprep* tryInstance();

    // True once one construction has loaded the engine with all its entry
    // points; it never turns false again. Windows offer printing only then.
    static bool m_inited;

    QPreprep(QPreprep const&) = delete;
    QPreprep& operator=(QPreprep const&) = delete;

    // Each returns true only when the engine answered 1.
    bool showReport(const QByteArray& report, const QByteArray& data, bool forPrint);
    bool showReport(const QByteArray& report, bool flag);
    bool showReport(QIODevice* device, bool flag);
    bool showReport(QIODevice* device, const QByteArray& data);
    bool showReport(QString fileName, bool flag);
    bool showReport(QString fileName, const QByteArray& data);

    // The callbacks handed to the engine: two NUL-terminated Windows-1251
    // texts each.
    static void logInfo(const char* first, const char* second);
    static void logError(const char* first, const char* second);

private:
    QPreprep();

    using LogProc = void (*)(const char*, const char*);
    using AssignProcFn = void (*)(LogProc);
    using ShowPreparedReportFn = int (*)(const char* report, int size);
    using PrepareAndShowReportFn = int (*)(const char* report, int size, bool flag);
    using PrepareReportForPrintFn = int (*)(const char* report, int reportSize, const char* data, int dataSize);

    template<typename F>
    void resolve(F& function, const char* name);

    QString m_libname;
    QString m_suffix;
    AssignProcFn m_assignProcLog = nullptr;
    AssignProcFn m_assignProcError = nullptr;
    ShowPreparedReportFn m_showPreparedReport = nullptr;
    PrepareAndShowReportFn m_prepareAndShowReport = nullptr;
    PrepareReportForPrintFn m_prepareReportForPrint = nullptr;
    PrepareReportForPrintFn m_prepareReportForPrintWithBlank = nullptr;
    QLibrary m_library;
};

} // namespace velmor
