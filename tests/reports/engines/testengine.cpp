// A small report engine for the tests, built as "repcore64.so": every entry
// point answers the result set by EngineSetResult (1 at first) and records
// its name, byte count and flag for EngineLastCall. Built once with all six
// entry points and once without PrepareReportForPrintWithBlank.

#include <cstring>
#include <string>
#include <thread>

namespace {

using LogProc = void (*)(const char*, const char*);

LogProc logProc = nullptr;
LogProc errorProc = nullptr;
int result = 1;
std::string lastCall;

int record(const char* name, int size, int flag)
{
    lastCall = std::string(name) + ' ' + std::to_string(size) + ' ' + std::to_string(flag);
    return result;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void AssignProcLog(LogProc proc)
{
    logProc = proc;
}

__attribute__((visibility("default"))) void AssignProcError(LogProc proc)
{
    errorProc = proc;
}

// A prepared report is shown; the engine says so from a thread of its own,
// in Windows-1251 ("Отчет показан").
__attribute__((visibility("default"))) int ShowPreparedReport(const char* /*report*/, int size)
{
    if (logProc != nullptr) {
        std::thread([] { logProc("repcore", "\xce\xf2\xf7\xe5\xf2 \xef\xee\xea\xe0\xe7\xe0\xed"); }).join();
    }
    return record("ShowPreparedReport", size, 0);
}

__attribute__((visibility("default"))) int PrepareAndShowReport(const char* /*report*/, int size, bool flag)
{
    if (errorProc != nullptr)
        errorProc("repcore", "\xce\xf8\xe8\xe1\xea\xe0"); // "Ошибка"
    return record("PrepareAndShowReport", size, flag ? 1 : 0);
}

__attribute__((visibility("default"))) int PrepareReportForPrint(const char* /*report*/, int reportSize,
                                                                 const char* /*data*/, int dataSize)
{
    return record("PrepareReportForPrint", reportSize, dataSize);
}

#ifndef TESTENGINE_WITHOUT_BLANK
__attribute__((visibility("default"))) int PrepareReportForPrintWithBlank(const char* /*report*/, int reportSize,
                                                                          const char* /*data*/, int dataSize)
{
    return record("PrepareReportForPrintWithBlank", reportSize, dataSize);
}
#endif

// Test controls, outside the engine's interface.
__attribute__((visibility("default"))) void EngineSetResult(int value)
{
    result = value;
}

__attribute__((visibility("default"))) const char* EngineLastCall()
{
    return lastCall.c_str();
}

__attribute__((visibility("default"))) void EngineClearLastCall()
{
    lastCall.clear();
}
}
