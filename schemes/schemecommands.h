#pragma once

#include "kernel/records/schemecommandsrec.h"
#include "schemes/schemeviewdata.h"

#include <QList>
#include <QMap>
#include <QString>

// The commands a device on a plan offers: their menu texts, whether the page
// may offer one for several devices at once, and the command string that
// travels through the page and back: the Kernel connection id, the card id
// (-1 without a card), the object id and the command, as decimal integers
// joined by "|".

// The menu text of a command (translated), empty outside 0 to 5.
QString schemeCommandText(int type);
bool schemeCommandGroupable(int type);

QString cmdstrBuild(int idtvrkernel, int idcust, int idobj, int type);
// True for a valid command string. The outputs are written in order; a bad
// first, second or third part stops the reading there, the fourth part is
// always written.
bool cmdstrParse(const QString& str, int& idtvrkernel, int& idcust, int& idobj, int& type);

// The view's command map of a connection's command lists: one owner per
// object (a later record replaces the commands and keeps the first label),
// its commands in record order with their command strings; values outside
// 0 to 5 are skipped, a record without commands keeps an empty list.
QMap<SchemeCommandOwner, QList<SchemeViewCommand>> schemeViewCommands(int idtvrkernel,
                                                                      const SharedSchemeCommandsrecs& devices);
