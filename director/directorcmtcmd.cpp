// The commutator commands a device offers, as menu actions.

#include "director/acmtcmd.h"
#include "director/director.h"

namespace cmt = velmor::tvra;

// Each command action is created with the given parent. An unknown connection, or a type or
// subtype not handled below, gives an empty list.
QList<QAction*> Director::getCmtcmds(QWidget* parent, int idtvrkernel, int idobj)
{
    QList<QAction*> actions;
    // The map's read lock is held while the actions are built, because each one is given the
    // connection pointer.
    QReadLocker locker(&tvrkernelsLock);
    const Tvrkernel* k = tvrkernels.value(idtvrkernel);
    if (!k)
        return actions;
    // The type and subtype choose the commands. Any pair not matched below adds nothing.
    const QPair<int, int> typeSubtype = k->objcache.getTypeSubtype(idobj);
    const int type = typeSubtype.first;
    const int subtype = typeSubtype.second;
    // When a type offers a version request, this adds it ahead of that type's other commands.
    const auto version = [&] { actions << new cmt::CmtcmdGetVersion(parent, k, idobj, tr("Запросить версию")); };

    switch (type) {
    case 155:
        actions << new cmt::CmtcmdLoad(parent, k, idobj, tr("Загрузить контроллер"))
                << new cmt::CmtcmdGetState(parent, k, idobj, tr("Опросить контроллер"))
                << new cmt::CmtcmdReset(parent, k, idobj, tr("Сбросить контроллер"));
        break;
    case 156:
        // Subtype 34 gets version and table loading. Subtypes 21, 22, 23 and 39 get the four
        // direction commands, and any other subtype of type 156 gets none.
        if (subtype == 34) {
            version();
            actions << new cmt::CmtcmdLoad(parent, k, idobj, tr("Загрузить таблицу направлений"));
        } else if (subtype == 21 || subtype == 22 || subtype == 23 || subtype == 39) {
            actions << new cmt::CmtcmdSetSpiTypes(parent, k, idobj, tr("Установить типы направлений"))
                    << new cmt::CmtcmdGetSpiTypes(parent, k, idobj, tr("Запросить типы направлений"))
                    << new cmt::CmtcmdSetSpiState(parent, k, idobj, tr("Установить вкл/выкл направления"))
                    << new cmt::CmtcmdGetSpiState(parent, k, idobj, tr("Запрос вкл/выкл направления"));
        }
        break;
    case 159:
        // Each subtype gets its own set. Subtypes 8 and 17 get only the version request.
        switch (subtype) {
        case 7:
            version();
            actions << new cmt::CmtcmdLoad(parent, k, idobj, tr("Загрузить контроллер"))
                    << new cmt::CmtcmdGetState(parent, k, idobj, tr("Опросить контроллер"))
                    << new cmt::CmtcmdReset(parent, k, idobj, tr("Сбросить контроллер"));
            break;
        case 8:
        case 17: version(); break;
        case 9:
            version();
            actions << new cmt::CmtcmdSetRetrs(parent, k, idobj, tr("Установить список ретрансляторов"))
                    << new cmt::CmtcmdGetRetrs(parent, k, idobj, tr("Запросить список ретрансляторов"));
            break;
        case 10:
            version();
            actions << new cmt::CmtcmdLoad(parent, k, idobj, tr("Загрузить таблицы конфигурации"))
                    << new cmt::CmtcmdReset(parent, k, idobj, tr("Сбросить таблицы конфигурации"));
            break;
        case 15:
            // Both actions for subtype 15 also carry a confirmation question and a sent notice.
            actions << new cmt::CmtcmdSkdInit(parent, k, idobj, tr("Инициализировать"),
                                              tr("Вы действительно хотите проинициализировать контроллер?"),
                                              tr("Команда инициализации контроллера отправлена"))
                    << new cmt::CmtcmdSkdLoad(
                           parent, k, idobj, tr("Загрузить"),
                           tr("Вы действительно хотите произвести загрузку с полной очисткой контроллера?"),
                           tr("Команда загрузки контроллера отправлена"));
            break;
        default: break;
        }
        break;
    // Type 164 offers only the version request.
    case 164: version(); break;
    default: break;
    }
    return actions;
}
