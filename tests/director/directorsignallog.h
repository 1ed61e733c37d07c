/*
 * Connects to the Director's signals when it is built and appends one short text per emission to a
 * single list, so a test can check the order across different signals with one comparison.
 * Arguments that matter are folded into the text. linkmsg also keeps every argument in a second
 * list. The connections use the log as their context, so they end when it is destroyed.
 */
#pragma once

// Records what the Director emits about connections, alarms and the tape, in
// order, as short texts: "tape:<text>", "delTvrkernelAlarm:<id>",
// "linkmsg:<altact>", "setTvrkernel:<online>" and the bare signal names.

#include "director/director.h"

#include <QObject>
#include <QStringList>

struct DirectorSignalLog : QObject
{
    QStringList names;
    // Holds one entry per linkmsg, in emission order, with altact stored as an int. Its index
    // follows the order of the "linkmsg:" texts in names, not their positions in names.
    QList<QVariantList> linkmsgs;

    explicit DirectorSignalLog(Director* director)
    {
        // Makes a slot that records a fixed name. The pointer itself is kept inside the lambda, so
        // only string literals or other strings that outlive the log may be passed.
        const auto note = [this](const char* name) { return [this, name] { names << QLatin1String(name); }; };
        connect(director, &Director::evtapeEvent, this,
                [this](SharedEventrec event, bool) { names << QStringLiteral("tape:") + event->evtext; });
        connect(director, &Director::delTvrkernelAlarm, this,
                [this](int, uint idalarm) { names << QStringLiteral("delTvrkernelAlarm:%1").arg(idalarm); });
        connect(director, &Director::delTvrgrdwebAlarm, this,
                [this](int, velmor::tvra::reactarm::ReactarmAlarmTrid trid) {
                    // Records "all" only when every field of the trid is false or zero, as in a
                    // default one. Any set field gives "key".
                    names << QStringLiteral("delTvrgrdwebAlarm:%1").arg(trid.valid || trid.hasKernel || trid.idAlarm
                                                                                || trid.idExec || trid.idKernel
                                                                            ? "key"
                                                                            : "all");
                });
        connect(director, &Director::linkmsg, this,
                [this](uint uid, QString caption, QString title, QString text, bool error, Director::Altact altact) {
                    names << QStringLiteral("linkmsg:%1").arg(int(altact));
                    linkmsgs << QVariantList{uid, caption, title, text, error, int(altact)};
                });
        connect(director, &Director::setTvrkernel, this,
                [this](int, QString, bool online) { names << QStringLiteral("setTvrkernel:%1").arg(online ? 1 : 0); });
        connect(director, &Director::clrCustinfo, this, note("clrCustinfo"));
        connect(director, &Director::refresh, this, note("refresh"));
        connect(director, &Director::outTvrkernel, this, note("outTvrkernel"));
        connect(director, &Director::login, this, note("login"));
        connect(director, &Director::loginHide, this, note("loginHide"));
        connect(director, &Director::closemsg, this, note("closemsg"));
        connect(director, &Director::errormsg, this, note("errormsg"));
        connect(director, &Director::grdwebStatus, this, note("grdwebStatus"));
        connect(director, &Director::addTvrkernelAlarm, this, note("addTvrkernelAlarm"));
        connect(director, &Director::hasCustUpdates, this, note("hasCustUpdates"));
        connect(director, &Director::hasObjUpdates, this, note("hasObjUpdates"));
    }
};
