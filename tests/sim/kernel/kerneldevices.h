#pragma once

#include "kernelchannels.h"
#include "kernelframe.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class KernelSim;

// Answers the workstation's device set-up and dictionary requests as a Kernel
// would, on the simulator it is attached to:
//   1349 commands of a device      -> 1359 (compressed XML: DEV_ID, PARAM...)
//   1140 firmware list             -> 1140 (compressed XML: ObjId, FW_n...)
//   1136 reserve channels          -> 1136 (plain XML, current channel marked "<=>")
//   1137 channel selection (idobj, comdevid) marks that channel for the
//        next 1136; with a command index and parameter nothing changes
//   369  key table read            -> 369  (compressed: int32 idobj, 13704-byte table);
//        writes (170) and clears (187) change the table kept per device
//   1144 uploads of every mode (2 firmware, 1 configuration, 0 GSM firmware
//        data) are kept in `uploads`; a configuration file also per device
//        and name; after a firmware file (mode 2) the device reports the
//        terminal line "Устройство завершило загрузку файла"
//   1147 file read ("elog" or a configuration file)
//                                  -> 1148 (int32 idobj, 8 bytes, the file);
//        a name in `heldFiles` waits for releaseFile(), one in `lostFiles`
//        is never answered
//   1114/1115 terminal mode on/off: counted
//   1184 device information        -> 1184 (compressed 3726 bytes: address,
//        tagged SIM and module identifiers, hardware text, object record)
//   273/278 add, 274/279 rename, 275/280 delete, 281 swap dictionary entries
//        -> code-36 events "AddLabel2Labels", "UpdLabel2Labels",
//           "DelLabel2Labels" (one per entry) and "SwapToLabels".
//   289  an entry's parameter text -> 784 (the text as the entry's DATA),
//        then "UpdLabel2Labels", so that the workstation announces the
//        entry changed with its new text.
// Lives on the simulator's thread.
class KernelDevices : public QObject
{
    Q_OBJECT

public:
    struct Command
    {
        QString label;
        int number = 0;
        int length = 0;
        int mode = 0;
        // The minimum firmware version; sent only when major is not 0.
        int minMajor = 0;
        int minMinor = 0;
        int minRelease = 0;
    };
    struct Channel
    {
        QString name;
        int state = 0;
    };

    explicit KernelDevices(KernelSim* sim, QObject* parent = nullptr);

    // What every device reports.
    QList<Command> commands = {{QStringLiteral("Взять"), 1, 0, 0}, {QStringLiteral("Снять"), 2, 0, 0}};
    // Whole command lists of single devices, in place of `commands`.
    QMap<int, QList<Command>> deviceCommands;
    // The modules offering module commands, (module id, flags) as sent in
    // "UKTMODULESPARAMS"; none sent when empty.
    QList<QPair<int, quint32>> moduleParams;
    QStringList firmwares = {QStringLiteral("fw-1.0.bin"), QStringLiteral("fw-2.1.bin")};
    QList<Channel> channels = {{QStringLiteral("GPRS"), 1}, {QStringLiteral("SMS"), 0}};
    int currentChannel = 1;
    // Whole channel lists of single devices, in place of the two above.
    QMap<int, KernelChannelList> channelLists;
    // The list a device reports from its next channel selection on (the
    // selected channel marked when the list has it).
    QMap<int, KernelChannelList> listsAfterSelect;
    // What 1184 reports of every device.
    QString address = QStringLiteral("ул. Лесная, 1");
    QString identifiers = QStringLiteral("<ICCIDSIM1>8970100000000000001</ICCIDSIM1><OPSOS_SIM1>МТС</OPSOS_SIM1>"
                                         "<IMEI>356938035643809</IMEI><MAC>001122334455</MAC>");
    QString hwinfo = QStringLiteral("rev. B");
    double latitude = 55.75;
    double longitude = 37.62;
    // The object records 1184 carries (the workstation takes them into its
    // cache), by object id; a device without one gets a blank record.
    QMap<int, QByteArray> records;

    // The key table of a device: 13704 bytes, zero when never written.
    QByteArray keyTable(int idobj) const;
    void setKeyTable(int idobj, const QByteArray& table);
    // A configuration file of a device, as uploaded or set here.
    QByteArray file(int idobj, const QString& name) const { return files.value(qMakePair(idobj, name)); }
    void setFile(int idobj, const QString& name, const QByteArray& data) { files.insert(qMakePair(idobj, name), data); }

    // Every upload (1144) received, in order; `name` is empty for mode 0.
    struct Upload
    {
        int idobj = 0;
        int mode = 0;
        QString name;
        QByteArray data;
    };
    QList<Upload> uploads;

    // Files asked for by name and held back until released, or never sent.
    QSet<QString> heldFiles;
    QSet<QString> lostFiles;
    // Sends a held-back file; false when none of that object and name waits.
    bool releaseFile(int idobj, const QString& name);
    int fileRequests() const { return fileRequestCount; }
    // How often the terminal mode was switched on (1114) and off (1115).
    int terminalOn = 0;
    int terminalOff = 0;

    // Events and answers the Kernel sends of itself: a terminal line (1116)
    // with its line mark (0 in, 1 out, 2 info, 3 call, 5 progress, 6 hidden),
    // a device message, a SIM phone report, and a GPRS profile message of the
    // kind word ("setting", "error" or anything else).
    void sendTerminalLine(int idobj, int mark, const QString& text);
    void sendDeviceMessage(int idobj, const QString& text);
    void sendSimPhone(int idobj, int sim, const QString& phone);
    void sendGprs(int idobj, int sim, const QString& kind, const QString& text);

    // Dictionary entries: id -> (type, label); positions count from 0 per type.
    struct Entry
    {
        int type = 0;
        QString label;
        int position = 0;
        QString params;  // the parameter text of the last 289
    };
    const QMap<int, Entry>& dictionary() const { return entries; }
    // An entry the Kernel holds from the start (one of the snapshot's
    // dictionary objects), so that edits of it are answered.
    void putEntry(int id, const Entry& entry) { entries.insert(id, entry); }

private:
    void onFrame(const KernelFrame& frame);
    void answerCommands(int idobj);
    void answerFirmwares(int idobj);
    void answerChannels(int idobj);
    void onSelectChannel(const QByteArray& body);
    void answerDevinfo(int idobj);
    void onKeys(const QByteArray& body);
    void onUpload(const QByteArray& body);
    void onConfigRead(const QByteArray& body);
    void onDictionary(quint16 code, const QByteArray& body);
    void onEntryParams(const QByteArray& body);

    KernelSim* sim;
    QMap<int, QByteArray> keyTables;
    QMap<QPair<int, QString>, QByteArray> files;
    QMap<int, Entry> entries;
    int nextEntryId = 5000;
    QList<QPair<int, QString>> waitingFiles;
    int fileRequestCount = 0;
};
