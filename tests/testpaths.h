// Files of the build and source trees that a test uses. CTest hands every test
// both folders in its environment (OPDESK_BUILD_DIR, OPDESK_SOURCE_DIR), and a
// test's compile definitions name files relative to them: no absolute path is
// compiled into a test, so a compiler cache that two checkouts share
// (CCACHE_BASEDIR) hits for both.
#pragma once

#include <QString>
#include <QtGlobal>

namespace testpaths {

inline QString under(const char* variable, const QString& relative)
{
    const QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        qFatal("%s is not set; run the test through ctest", variable);
    return folder + QLatin1Char('/') + relative;
}

// A file of the build tree, named relative to its top.
inline QString build(const QString& relative)
{
    return under("OPDESK_BUILD_DIR", relative);
}

// A file of the source tree, named relative to its top.
inline QString source(const QString& relative)
{
    return under("OPDESK_SOURCE_DIR", relative);
}

} // namespace testpaths
