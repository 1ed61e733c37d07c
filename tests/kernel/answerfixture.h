#pragma once

// The Kernel's XML answers kept as files in tests/kernel/fixtures/answers; a
// test that reads them defines ANSWER_FIXTURES as that folder, relative to
// the source tree (tests/testpaths.h), in its
// tst_<subject>.cmake.

#include "tests/testpaths.h"

#include <QFile>
#include <QString>

// The fixture's text; empty when the file cannot be read.
inline QString answerFixture(const QString& name)
{
    QFile file(testpaths::source(QStringLiteral(ANSWER_FIXTURES "/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
