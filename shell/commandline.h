#pragma once

// The workstation's command line, read once at start-up. Every argument, the
// program path included, is matched whole and case-sensitively against three
// forms; an argument of no form, or a form with a name not listed, is ignored
// without a message:
//   --NAME:VALUE     "log" with none, release, debug or trace sets the log
//                    level (the later option wins); "theme" and "lang" are
//                    known and change nothing
//   +aa:NAME, -aa:NAME
//                    "ForceRasterWidgets" turns Qt::AA_ForceRasterWidgets on
//                    or off
//   +WORD, -WORD     "memdog" starts or cancels the memory watchdog (the last
//                    one wins)

#include "core/app/log.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <Qt>

namespace velmor::shell {

struct CommandLine
{
    // One "+aa:" / "-aa:" or "+memdog" / "-memdog" argument, in argument order.
    struct Switch
    {
        QString name;
        bool on = false;
        bool attribute = false; // an application attribute, else a flag
    };

    tvra::log::Level logLevel = tvra::log::debug;
    QList<Switch> switches;
    bool memdog = false;
};

// Reads the arguments, starting from the given log level. Pure: it applies
// and logs nothing.
CommandLine readCommandLine(const QStringList& arguments, tvra::log::Level level);

// Sets the attribute switches on the application, then reports the flags:
// each at info level, "[aa] ForceRasterWidgets : enabled" or "[flag] memdog :
// disabled".
void applySwitches(const CommandLine& commandLine);

} // namespace velmor::shell
