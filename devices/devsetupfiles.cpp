// Files fetched from the device into its folder, one request at a time, and
// the device's GPRS settings messages.
#include "devices/devsetup.h"
#include "core/app/log.h"

#include "devices/devsetupform.h"

#include "core/app/appenv.h"
#include "core/util/utils.h"
#include "director/director.h"
#include "kernel/records/objcmd.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

namespace linemark = velmor::tvra::linemark;

namespace {

// A request for a file of this name is saved under the deviceLog subfolder with a generated name.
// Every other name is saved as requested.
const char* const eventLogName = "elog";

// Copies the received file to its destination through a file written beside
// it and renamed over it, so that a failing copy keeps the old file. The
// error text on failure.
QString replaceWithReceived(const QString& source, const QString& destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    // The copy goes in 64 KiB chunks, so a large received file is never held in memory whole.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        // A negative count is a read error and zero means the end of the source. Any early return
        // leaves the destination as it was, since QSaveFile discards its file when it is destroyed
        // without commit.
        if (got < 0)
            return in.errorString();
        if (got == 0)
            break;
        if (out.write(buffer, got) != got)
            return out.errorString();
    }
    if (!out.commit())
        return out.errorString().isEmpty() ? QStringLiteral("commit") : out.errorString();
    return QString();
}

} // namespace

QString DevSetup::devfilesFolder(const QString& sub) const
{
    // The device's folder is DevFiles/<luid>, with 0 when luid is unset. For luid 17 and sub
    // "deviceLog", the path given to userfolder is DevFiles/17/deviceLog.
    QString folder = QStringLiteral("%1/%2").arg(QStringLiteral("DevFiles")).arg(luid.value_or(0));
    if (!sub.isEmpty())
        folder += QStringLiteral("/%1").arg(sub);
    return velmor::tvra::userfolder(folder, true);
}

// The new batch replaces any queued names. pendingName holds the name whose reply is awaited. If
// one exists, it becomes staleName and the batch waits on staleTimer, since setObjfile matches a
// reply to a request only by their order.
void DevSetup::getObjfiles(const QStringList& names)
{
    fileQueue = names;
    if (pendingName) {
        // A file of the replaced batch is still on its way: the first request
        // of this batch waits for it (or for the wait to end), so that it is
        // never taken for a file of this batch.
        if (!staleName) {
            staleName = pendingName;
            staleTimer->start(staleFileWaitMs);
        }
        pendingName.reset();
    }
    // During a wait the batch stays queued, and endStaleWait sends its first request.
    if (!staleName)
        nextObjfile();
}

void DevSetup::getObjfile(const QString& name)
{
    getObjfiles(QStringList {name});
}

// Returns false only when the queue is empty, which setObjfile takes as the end of the batch. A
// taken name returns true even when its request could not be sent.
bool DevSetup::nextObjfile()
{
    if (fileQueue.isEmpty())
        return false;
    QString file = fileQueue.takeFirst();
    pendingName = file;
    if (Director::getInstance()->doObjfileGet(idtvrkernel, idobj, file)) {
        addTerminalLine(linemark::out, tr("Чтение файла \"%1\" из устройства").arg(file));
    } else {
        // Nothing is on its way.
        pendingName.reset();
        // A failed request drops the rest of the batch, as no reply will come to move it on.
        fileQueue.clear();
        addTerminalLine(linemark::info, tr("Не удалось отправить запрос файла"));
    }
    return true;
}

// Ends the wait for a replaced batch's file and starts the waiting batch.
void DevSetup::endStaleWait()
{
    staleTimer->stop();
    staleName.reset();
    nextObjfile();
}

void DevSetup::setObjfile(int idobj, SharedTmpfile file)
{
    if (!idsTree.contains(idobj) || !file)
        return;
    // Any file arriving during a wait is taken as the replaced batch's file and discarded unsaved.
    if (staleName) {
        velmor::tvra::log::traceLine().noquote() << this << "file" << *staleName << "of a replaced request dropped";
        endStaleWait();
        return;
    }
    // With no request out, as after a failed send, an arriving file is ignored.
    if (!pendingName)
        return;
    const QString requested = *pendingName;
    pendingName.reset();

    QString sub;
    QString fileName = requested;
    // A log is named from the serial number and the current time, as
    // log_SN<serial>_<yyyyMMdd_HHmmss>.txt, so each fetch makes a new file instead of replacing
    // the last.
    if (requested == QLatin1String(eventLogName)) {
        sub = QStringLiteral("deviceLog");
        fileName = QStringLiteral("log_SN%1_%2.txt")
                       .arg(Director::getInstance()->getObjSerialnum(idtvrkernel, idobj))
                       .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    }
    const QString destination = devfilesFolder(sub) + QLatin1Char('/') + fileName;
    const QString error = replaceWithReceived(file->fileName(), destination);
    if (error.isNull()) {
        addTerminalLine(linemark::info, tr("Файл из устройства получен: %1").arg(destination));
        // The folder is shown once, after the last file of a batch, pointing at that file.
        if (!nextObjfile())
            velmor::utils::showInFolder(destination);
    } else {
        // A failed save does not advance the queue. The remaining names stay queued until the next
        // getObjfiles replaces them.
        addTerminalLine(linemark::info, tr("Ошибка сохранения файла из устройства (%1 -> %2):\n %3")
                                            .arg(file->fileName(), destination,
                                                 error.isEmpty() ? tr("неизвестная ошибка") : error));
    }
}

// msgtype 0 only logs the text. 1 asks the operator before sending a GPRS settings command. 2 logs
// the text and shows an error box. Other types are ignored.
void DevSetup::setObjgprs(int idobj, int sim, int msgtype, QString msgtext)
{
    if (!idsTree.contains(idobj))
        return;
    switch (msgtype) {
    case 0: addTerminalLine(linemark::info, msgtext); break;
    case 1: {
        const int lineBreak = msgtext.indexOf(QLatin1Char('\n'));
        // The first line is cut only when a line break lies past position 0, and mid keeps the
        // break itself: for "Head\nBody" the shown text starts at that \n.
        if (lineBreak > 0)
            msgtext = msgtext.mid(lineBreak);
        addTerminalLine(linemark::info, msgtext);
        if (devSetupBox(this, QMessageBox::Question, tr("Запись настроек GPRS"), msgtext,
                        QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Only SIM 1 or 2 maps to a command (105 or 106). Any other value ends after the
        // operator's yes without sending anything.
        if (sim != 1 && sim != 2)
            return;
        const auto command = Objcmd::Cmdnum(sim == 1 ? 105 : 106);
        if (!Director::getInstance()->doObjcmd011(idtvrkernel, idobj, command, QString()))
            addTerminalLine(linemark::info, tr("Не удалось отправить настройки GPRS"));
        break;
    }
    case 2:
        addTerminalLine(linemark::info, msgtext);
        devSetupBox(this, QMessageBox::Critical, tr("Запись настроек GPRS"), msgtext, QMessageBox::Ok);
        break;
    default: break;
    }
}
