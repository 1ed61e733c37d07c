// The folder a test may write, empty and remove: OPDESK_ROOT, which CTest sets
// to a folder of the test's own under build/testroot/. Fixtures empty folders
// below it, so a root that is unset, relative (an empty path is the current
// folder) or the file system's top stops the test before anything is touched.
#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

namespace testroot {

// The root's problem, or an empty text when `root` may be used.
inline QString refusal(const QString& root)
{
    if (root.isEmpty())
        return QStringLiteral("OPDESK_ROOT is not set; run the test through ctest");
    if (QDir::isRelativePath(root))
        return QStringLiteral("OPDESK_ROOT \"%1\" is relative").arg(root);
    if (QDir::cleanPath(root) == QLatin1String("/"))
        return QStringLiteral("OPDESK_ROOT is the file system's top");
    return QString();
}

// The test's root, without a trailing slash. Ends the process when the root is
// unsafe: it is called from fixtures and initialisers where QFAIL cannot stop
// the test.
inline QString path()
{
    const QString root = qEnvironmentVariable("OPDESK_ROOT");
    const QString problem = refusal(root);
    if (!problem.isEmpty())
        qFatal("%s", qPrintable(problem));
    return QDir::cleanPath(root);
}

} // namespace testroot
