// The link's handlers of the Kernel messages that carry files: customer images
// and scheme packs in chunks, the list of a customer's scheme packs, device
// configuration files and prepared reports.

#include "core/app/appenv.h"
#include "core/util/zlibutils.h"
#include "kernel/link/tvrkernellink.h"
#include "kernel/transport/linklimits.h"
#include "kernel/transport/qlinxmsg.h"

#include <QMetaMethod>
#include <QTemporaryFile>

using velmor::tvra::QLinxMsg;

namespace {

// The operator's texts of one kind of chunked file.
struct ChunkTexts
{
    const char* requestFailed;
    const char* progress;
    const char* preparing;
    const char* prepareFailed;
    const char* receiveFailed;
};

const ChunkTexts imageTexts = {
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Не удалось запросить изображение"),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Загрузка изображения (%1%)..."),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Подготовка изображения..."),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Ошибка подготовки изображения"),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Не удалось получить изображение"),
};

const ChunkTexts schemeTexts = {
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Не удалось запросить изображение"),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Загрузка плана (%1%)..."),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Распаковка плана..."),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Ошибка распаковки плана"),
    QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Не удалось получить план"),
};

QString red(const QString& text)
{
    return QStringLiteral("<font color=\"red\">%1</font>").arg(text);
}

QTemporaryFile* newTempFile(const QString& nameTemplate)
{
    auto* file = new QTemporaryFile(nameTemplate);
    file->setAutoRemove(true);
    return file;
}

} // namespace

bool Tvrkernel::Link::dispatchFiles(QLinxMsg* msg)
{
    switch (msg->code()) {
    case 386:
        handleFileChunk(msg, false);
        return true;
    case 597:
        handleSchemepackList(msg);
        return true;
    case 598:
        handleFileChunk(msg, true);
        return true;
    case 1148:
        handleObjfile(msg);
        return true;
    case 1310:
        handleReport(msg);
        return true;
    default:
        return false;
    }
}

// One chunk of a customer image (386) or of a scheme pack (598), or a notice
// instead of it. Ends in exactly one answer, two when the assembled file is
// inflated (the interim one first).
void Tvrkernel::Link::handleFileChunk(QLinxMsg* msg, bool scheme)
{
    // Image chunks (386) use imageTexts and scheme-pack chunks (598) use schemeTexts. The texts
    // differ only in what the operator reads; the flow below is the same for both.
    const ChunkTexts& texts = scheme ? schemeTexts : imageTexts;
    const int uid = msg->getInt(0, QStringLiteral("uid"));
    // type stays 0 for scheme packs. An image of any type other than plan or place is dropped
    // right here, and no signal is emitted for it.
    int type = 0;
    if (!scheme) {
        type = msg->getShort(0, QStringLiteral("type"));
        if (type != CustimgPlan && type != CustimgPlace)
            return;
    }
    // A leading int counts header bytes to pass over. They are skipped only when the count is
    // positive and fits in what is left, so a bad count leaves the cursor where it is.
    const int skip = msg->getInt(0, QString());
    if (skip > 0 && skip <= msg->left())
        msg->skip(skip);
    // The version is read as an unsigned byte. Version 0 carries only a notice, version 1 carries
    // a chunk or a notice, and every other value is answered as an incompatible Kernel.
    const int version = static_cast<unsigned char>(msg->getByte(0, QStringLiteral("version")));

    // id stays 0 unless the message is version 1. The lambdas below capture it by reference, so
    // they see the value set later.
    int id = 0;
    SharedTmpfile file;
    QString text;
    bool error = false;
    // Routes the answer to one of three signals: schemepack for packs, and planImage or placeImage
    // chosen by the image type.
    auto answer = [&](const SharedTmpfile& answerFile, const QString& answerText) {
        if (scheme)
            emit kernel->schemepack(uid, id, answerFile, answerText);
        else if (type == CustimgPlan)
            emit kernel->planImage(uid, answerFile, answerText);
        else
            emit kernel->placeImage(uid, answerFile, answerText);
    };
    auto cached = [&]() {
        if (scheme)
            return schemepacksCache().getFile(id);
        return imageCache(type).getImage(id);
    };
    // Hands the finished temporary file and its checksum to the matching cache and returns the
    // shared file that the cache keeps.
    auto store = [&](QTemporaryFile* done, uint checksum) {
        if (scheme)
            return schemepacksCache().put(id, done, checksum);
        return imageCache(type).put(id, done, checksum);
    };

    // Version 0 with no body gets the request-failed text. With a body, the notice counts as an
    // error unless an error flag follows and says otherwise.
    if (version == 0) {
        if (msg->left() <= 0) {
            text = translated(texts.requestFailed);
            error = true;
        } else {
            text = msg->getString(-1, QStringLiteral("text"));
            error = msg->left() > 0 ? msg->getBool(false, QStringLiteral("error")) : true;
        }
    } else if (version != 1) {
        text = translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Несовместимая версия Ядра"));
        error = true;
    } else {
        id = msg->getInt(0, scheme ? QStringLiteral("idscheme") : QStringLiteral("idcust"));
        const uint checksum = msg->getUint(0, QStringLiteral("checksum"));
        // A zero checksum in version 1 marks a notice instead of data. Here a missing error flag
        // means no error, unlike version 0.
        if (checksum == 0) {
            text = msg->getString(-1, QStringLiteral("text"));
            error = msg->left() > 0 ? msg->getBool(false, QStringLiteral("error")) : false;
        } else if (msg->left() <= 0) {
            // The Kernel's copy is the one we keep.
            file = cached();
        } else {
            // A string field is read and thrown away so that the cursor reaches the size fields.
            msg->getString(-1, QString());
            const qint64 size = msg->getLong(0, QStringLiteral("size"));
            const qint64 total = msg->getLong(0, QStringLiteral("total"));
            const qint64 pos = msg->getLong(0, QStringLiteral("pos"));
            // Everything after the header is this chunk's data.
            const qint64 length = msg->left();
            // A chunk that cannot lie inside its file, or announces another
            // total than its transfer began with, is dropped; the answer is
            // then the failure text. Compared without a sum that could overflow.
            const velmor::tvra::AssFile<int>& assembler = scheme ? static_cast<velmor::tvra::AssFile<int>&>(*schemes)
                                                                 : *images;
            // Worked example with total 1000 and pos 900: a length of 100 passes, since 100 <=
            // 1000 - 900, and 101 is refused. total - pos cannot go negative because pos is
            // already known to lie within [0, total].
            if (total > 0 && pos >= 0 && pos <= total && length <= total - pos
                && assembler.accepts(uid, static_cast<unsigned long long>(total))) {
                const char* data = msg->buffer().constData() + msg->cursor();
                QString suffix;
                QTemporaryFile* done = scheme
                                           ? schemes->put(id, static_cast<uint>(uid), data, total, pos, length)
                                           : images->put(id, static_cast<uint>(uid), CustimgType(type), suffix,
                                                         data, total, pos, length);
                // The data is consumed only after the assembler has taken it, so the message ends
                // fully read.
                msg->skip(static_cast<int>(length));
                if (done == nullptr) {
                    // A null result means the file is not yet complete. Example: pos 400, length
                    // 100, total 1000 gives 50%. This progress answer is the only answer for the
                    // chunk.
                    answer(SharedTmpfile(), translated(texts.progress).arg((length + pos) * 100 / total));
                    return;
                }
                // A negative size means the assembled file is stored as it is, without inflating.
                if (size < 0) {
                    file = store(done, checksum);
                } else if (size > velmor::tvra::limits::maxInflatedFileBytes
                           || !fileBudget.admits(static_cast<unsigned long long>(size))) {
                    // More than a plan or pack holds, or more disk than the
                    // connection's open files may take together.
                    log(true) << "bad chunk" << uid << "inflated size" << size;
                    text = translated(texts.prepareFailed);
                    error = true;
                    // The assembled file is deleted. The final answer becomes the prepare-failed
                    // text, shown in red.
                    delete done;
                } else {
                    const QString nameTemplate = scheme ? schemes->filenameTemplate() : images->filenameTemplate();
                    QTemporaryFile* inflated = newTempFile(nameTemplate);
                    if (!inflated->open()) {
                        text = translated(texts.prepareFailed);
                        error = true;
                        delete inflated;
                        delete done;
                    } else {
                        // The inflated file takes its share of the budget
                        // while it is written; the stream stops at the size
                        // announced.
                        ++fileBudget.files;
                        fileBudget.bytes += size;
                        // The inflated file is sized to the announced size before writing and then
                        // rewound.
                        inflated->resize(size);
                        inflated->seek(0);
                        // This is the interim answer, sent before inflating starts; the final
                        // answer follows below.
                        answer(SharedTmpfile(), translated(texts.preparing));
                        done->seek(0);
                        const bool inflatedWell = velmor::utils::decompress_file(*done, *inflated, size);
                        // The budget is given back whatever decompress_file returned, so a failed
                        // inflate leaves no share held.
                        --fileBudget.files;
                        fileBudget.bytes -= size;
                        // The compressed file is never kept: it is deleted whether or not
                        // inflating succeeded.
                        delete done;
                        if (inflatedWell) {
                            inflated->flush();
                            inflated->seek(0);
                            file = store(inflated, checksum);
                        } else {
                            // On failure text stays empty, so the final answer becomes the
                            // receive-failed text in red.
                            delete inflated;
                        }
                    }
                }
            } else {
                // Nothing else is set, so the answer below is the receive-failed text in red.
                log(true) << "bad chunk" << uid << pos << length << total;
            }
        }
    }

    // Without a file, an empty text becomes the red receive-failed text, an error text is coloured
    // red, and a non-error notice is shown plain. With a file, any text is cleared.
    if (file.isNull()) {
        if (text.isEmpty())
            text = red(translated(texts.receiveFailed));
        else if (error)
            text = red(text);
    } else {
        text.clear();
    }
    answer(file, text);
}

Custimgcache& Tvrkernel::Link::imageCache(int type)
{
    // Every type other than plan maps to the place cache. handleFileChunk only passes plan or
    // place.
    return type == CustimgPlan ? kernel->planimgs : kernel->placeimgs;
}

Schemepackcache& Tvrkernel::Link::schemepacksCache()
{
    return kernel->schemepacks;
}

void Tvrkernel::Link::handleSchemepackList(QLinxMsg* msg)
{
    // Nobody listens: not even inflated.
    if (!kernel->isSignalConnected(QMetaMethod::fromSignal(&Tvrkernel::schemepackList)))
        return;
    // The list body is inflated up to maxRecordsBytes before any field is read.
    msg->decompress(velmor::tvra::limits::maxRecordsBytes);
    const int uid = msg->getInt(0, QStringLiteral("uid"));
    // An item holds at least its id, two text counts and a skip count.
    const int count = msg->fitCount(msg->getInt(0, QStringLiteral("count")), 16);
    SharedSchemepackrecs items;
    // The loop also stops when the body runs out, so a short body yields fewer items than counted.
    for (int i = 0; i < count && msg->left() > 0; ++i) {
        auto item = SharedSchemepackrec::create();
        item->idscheme = msg->getInt(0, QStringLiteral("id"));
        item->name = msg->getString(-1, QStringLiteral("name"));
        item->text2 = msg->getString(-1, QStringLiteral("text2"));
        // The skip count is in 4-byte units: 3 passes over 12 bytes. The skip happens only when
        // those bytes are all present.
        const int skipped = msg->getInt(0, QString());
        if (skipped > 0 && skipped <= msg->left() / 4)
            msg->skip(4 * skipped);
        items << item;
    }
    // The signal is emitted even when no item was read.
    emit kernel->schemepackList(uid, items);
}

void Tvrkernel::Link::handleObjfile(QLinxMsg* msg)
{
    // The file is created before idobj is read. Every path below either deletes it or hands it to
    // the signal inside a SharedTmpfile.
    QTemporaryFile* file = newTempFile(velmor::tvra::tempfolder(true) + QStringLiteral("/objfile.XXXXXX"));
    const int idobj = msg->getInt(-1, QStringLiteral("idobj"));
    if (!file->open()) {
        delete file;
        return;
    }
    // Passes over up to eight header bytes, fewer if the message is shorter.
    msg->skip(qMin(8, msg->left()));
    const qint64 written = msg->asFile(file);
    file->flush();
    // The log line is written even when nothing was written to the file.
    log(false) << QStringLiteral("obj#%1file").arg(idobj) << "->" << file->fileName();
    // An empty body counts as a failure: the file is deleted and no signal is emitted.
    if (written > 0)
        emit kernel->objfile(idobj, SharedTmpfile(file));
    else
        delete file;
}

void Tvrkernel::Link::handleReport(QLinxMsg* msg)
{
    // Pieces are inflated up to maxReportBytes. A larger body leaves the message flagged
    // Oversized, which refusedOverBound then logs.
    msg->inflateInPieces(velmor::tvra::limits::maxReportBytes);
    // A refused body writes nothing and fails below; the log says why.
    static_cast<void>(refusedOverBound(msg, "report"));
    const QString nameTemplate = velmor::tvra::tempfolder(true) + QStringLiteral("/report.XXXXXX");
    QTemporaryFile* file = newTempFile(nameTemplate);
    QString error;
    // If the temporary file cannot be opened, the error text names the template that failed.
    if (!file->open()) {
        qCritical().noquote() << kernel << static_cast<QObject*>(this) << "failed to write report";
        error = translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Не удалось создать временный файл:\n%1"))
                    .arg(nameTemplate);
    } else if (msg->asFile(file) > 0) {
        file->flush();
        // The file is rewound so that the receiver reads the report from its start.
        file->seek(0);
        log(false) << "report" << "->" << file->fileName();
    } else {
        error = translated(QT_TRANSLATE_NOOP("velmor::tvra::QLinxClient", "Ошибка при получении отчета"));
    }
    // Exactly one of reportResponce and reportFailed is emitted. The file is either handed over or
    // deleted.
    if (error.isEmpty()) {
        emit kernel->reportResponce(SharedTmpfile(file));
    } else {
        delete file;
        emit kernel->reportFailed(error);
    }
}
