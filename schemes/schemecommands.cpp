/*
 * Holds one table of plan commands, indexed by command type, and derives from it the menu text,
 * the group flag and the bounds check that every other function here relies on. Command strings
 * are built and parsed as four decimal fields. schemeViewCommands combines all of these to turn a
 * connection's command records into the view's map, keyed by object.
 */
#include "schemes/schemecommands.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct SchemeCommandRow {
    const char* text;
    bool groupable;
};

// Indexed by SchemeCommandType.
const SchemeCommandRow schemeCommandRows[] = {
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Выбрать в главном окне"), false},
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Взять под охрану"), true},
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Снять с охраны"), true},
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Включить"), true},
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Выключить"), true},
    {QT_TRANSLATE_NOOP("SchemeFrameWidget", "Показать камеру"), false},
};
// Derived from the table, so adding a row widens the range knownSchemeCommand accepts with no
// other change.
constexpr int schemeCommandCount = int(sizeof(schemeCommandRows) / sizeof(schemeCommandRows[0]));

bool knownSchemeCommand(int type)
{
    return type >= 0 && type < schemeCommandCount;
}

} // namespace

QString schemeCommandText(int type)
{
    if (!knownSchemeCommand(type))
        return QString();
    return QCoreApplication::translate("SchemeFrameWidget", schemeCommandRows[type].text);
}

bool schemeCommandGroupable(int type)
{
    return knownSchemeCommand(type) && schemeCommandRows[type].groupable;
}

QString cmdstrBuild(int idtvrkernel, int idcust, int idobj, int type)
{
    // For example, cmdstrBuild(5, -1, 12, 2) gives "5|-1|12|2", which cmdstrParse reads back to
    // the same four values.
    return QStringList{QString::number(idtvrkernel, 10), QString::number(idcust, 10), QString::number(idobj, 10),
                       QString::number(type, 10)}
        .join(QLatin1Char('|'));
}

bool cmdstrParse(const QString& str, int& idtvrkernel, int& idcust, int& idobj, int& type)
{
    // KeepEmptyParts keeps "1||3|2" at four parts, so an empty field fails in toInt rather than
    // shifting the others; "1|2|3" has three parts and returns false with no output written.
    const QStringList parts = str.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    bool ok = false;
    int* const outputs[] = {&idtvrkernel, &idcust, &idobj};
    for (int i = 0; i < 3; ++i) {
        *outputs[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return false;
    }
    type = parts.at(3).toInt(&ok, 10);
    return ok;
}

QMap<SchemeCommandOwner, QList<SchemeViewCommand>> schemeViewCommands(int idtvrkernel,
                                                                      const SharedSchemeCommandsrecs& devices)
{
    QMap<SchemeCommandOwner, QList<SchemeViewCommand>> map;
    for (const SharedSchemeCommandsrec& device : devices) {
        // A null record adds no owner at all, unlike a record with an empty command list, which
        // still gets one.
        if (!device)
            continue;
        QList<SchemeViewCommand> commands;
        for (SchemeCommandType type : device->commands) {
            if (!knownSchemeCommand(type))
                continue;
            SchemeViewCommand command;
            command.kind = 1;
            command.type = type;
            command.name = schemeCommandText(type);
            command.payload = cmdstrBuild(idtvrkernel, device->idcust, device->idobj, type);
            command.groupable = schemeCommandGroupable(type);
            commands << command;
        }
        SchemeCommandOwner owner;
        owner.kind = 1;
        owner.id = device->idobj;
        owner.name = device->label;
        // Owners are ordered by object id: a second record of an object
        // replaces the commands under the first record's label.
        const auto known = map.find(owner);
        if (known != map.end())
            known.value() = commands;
        else
            map.insert(owner, commands);
    }
    return map;
}
