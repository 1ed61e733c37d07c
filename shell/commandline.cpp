/*
 * Turns the start-up argument list into a CommandLine value and later applies it. readCommandLine
 * tries each argument against the option, attribute and flag patterns, in that order, and only
 * known names change the result. applySwitches walks the collected switches twice, so every
 * application attribute is set and reported before any flag line is printed.
 */
#include "shell/commandline.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegExp>

namespace velmor::shell {

namespace {

const QString forceRasterWidgets = QStringLiteral("ForceRasterWidgets");
const QString memdogWord = QStringLiteral("memdog");

const char* stateText(bool on)
{
    return on ? "enabled" : "disabled";
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments, tvra::log::Level level)
{
    // Capture 1 is the option name (word characters only) and capture 2 is everything after the
    // first colon, so "--log:trace" gives "log" and "trace".
    QRegExp option(QStringLiteral("\\-\\-(\\w+)\\:(.+)"));
    QRegExp attribute(QStringLiteral("([\\-|\\+])aa\\:(\\w+)"));
    // exactMatch needs the whole argument to fit, so "+memdog2" matches as a flag but its name is
    // not memdogWord and it is dropped.
    QRegExp flag(QStringLiteral("([\\-|\\+])(\\w+)"));

    CommandLine commandLine;
    // The caller's level stands unless a recognised log option follows; an unknown value such as
    // "--log:verbose" leaves it as it was.
    commandLine.logLevel = level;
    for (const QString& argument : arguments) {
        if (option.exactMatch(argument)) {
            // "theme" and "lang" are known but fixed: the theme is always
            // Tvr3x and the language the system's.
            if (option.cap(1) != QLatin1String("log"))
                continue;
            const QString value = option.cap(2);
            if (value == QLatin1String("none"))
                commandLine.logLevel = tvra::log::disabled;
            else if (value == QLatin1String("release"))
                commandLine.logLevel = tvra::log::release;
            else if (value == QLatin1String("debug"))
                commandLine.logLevel = tvra::log::debug;
            else if (value == QLatin1String("trace"))
                commandLine.logLevel = tvra::log::trace;
        } else if (attribute.exactMatch(argument)) {
            // Each occurrence is appended, so "+aa:ForceRasterWidgets -aa:ForceRasterWidgets"
            // yields two switches and applySwitches sets the attribute twice, ending off.
            if (attribute.cap(2) == forceRasterWidgets)
                commandLine.switches.append({forceRasterWidgets, attribute.cap(1) == QLatin1String("+"), true});
        } else if (flag.exactMatch(argument)) {
            if (flag.cap(2) == memdogWord) {
                // memdog keeps only the last value, while switches records every occurrence for
                // the report.
                commandLine.memdog = flag.cap(1) == QLatin1String("+");
                commandLine.switches.append({memdogWord, commandLine.memdog, false});
            }
        }
    }
    return commandLine;
}

void applySwitches(const CommandLine& commandLine)
{
    for (const CommandLine::Switch& item : commandLine.switches) {
        if (!item.attribute)
            continue;
        // readCommandLine stores only ForceRasterWidgets as an attribute switch, so the attribute
        // is set here without looking at the name.
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, item.on);
        qInfo().noquote() << "[aa]" << item.name << ":" << stateText(item.on);
    }
    // A second pass puts the flag lines after all attribute lines, whatever the argument order.
    for (const CommandLine::Switch& item : commandLine.switches) {
        if (!item.attribute)
            qInfo().noquote() << "[flag]" << item.name << ":" << stateText(item.on);
    }
}

} // namespace velmor::shell
