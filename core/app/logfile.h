#pragma once

#include "core/app/logger.h"

namespace velmor::tvra {

// A log file of the program under the log folder; every file it opens starts
// with a comment header naming the build, the process, the host and the start.
class LogFile : public Logger
{
    Q_OBJECT

public:
    explicit LogFile(QString const& name);

protected:
    void writeHeader(QTextStream& stream) override;
};

} // namespace velmor::tvra
