// Files and operator answers from the Kernel, end to end against the Kernel
// simulator: images and scheme packs in chunks with their progress and the
// cache, scheme pack lists, configuration files, reports, the profile, the
// daily password, password checks and generated passwords.

#include "connectionfixture.h"
#include "core/app/appenv.h"
#include "kernel/link/tvrkernellink.h"
#include "logcollector.h"
#include "tests/sim/kernel/kernelevent.h"

#include <QDir>
#include <QtTest>

#include <climits>

namespace {

// Account registered in init, which also logs it in, so every test starts at Login.
const QString user = QStringLiteral("oper");
const QString password = QStringLiteral("Zq-81-secret");

QString red(const QString& text)
{
    // Failure texts are expected wrapped in this red font tag, while a scheme notice without the
    // error flag stays plain.
    return QStringLiteral("<font color=\"red\">%1</font>").arg(text);
}

// 2048 bytes that compress well but not to nothing.
QByteArray imageBytes()
{
    QByteArray bytes;
    // (i * 7) % 13 + 'A' repeats letters A to M every 13 bytes (i = 0, 1, 2 give A, H, B), so zlib
    // shrinks them.
    for (int i = 0; i < 2048; ++i)
        bytes.append(char((i * 7) % 13 + 'A'));
    return bytes;
}

// A zlib stream of the bytes, as the Kernel sends a compressed image.
QByteArray zlibStream(const QByteArray& bytes)
{
    // qCompress puts a 4-byte length before the zlib data; dropping it leaves the bare stream.
    return qCompress(bytes).mid(4);
}

// The header of an image (386) or scheme pack (598) message up to its version.
KernelFrame chunkHead(bool scheme, int uid, int type, quint8 version)
{
    // Layout: uid, then a 16-bit type for images only, an int 0 and the version byte.
    KernelFrame frame(scheme ? 598 : 386);
    frame.putInt(uid);
    if (!scheme)
        frame.putShort(qint16(type));
    frame.putInt(0).putByte(version);
    return frame;
}

KernelFrame chunk(bool scheme, int uid, int id, quint32 checksum, qint64 size, qint64 total, qint64 pos,
                  const QByteArray& data)
{
    // Type 1 and version 1, then id, checksum, an empty text, the inflated size (-1 when not
    // compressed), the transfer's total, the chunk's position and its bytes.
    KernelFrame frame = chunkHead(scheme, uid, 1, 1);
    frame.putInt(id).putUint(checksum).putText(QString()).putLong(size).putLong(total).putLong(pos).putData(data);
    return frame;
}

QByteArray contents(const SharedTmpfile& file)
{
    // A null or unreadable file yields empty bytes, so a comparison fails instead of crashing.
    if (file.isNull())
        return QByteArray();
    QFile copy(file->fileName());
    return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
}

// A rule record of a password check answer.
struct RuleFrag
{
    // Start and end bound a half-open range of text positions: {1, 3} in "abcdef" marks "bc".
    int start;
    int end;
    int status;
    QString message;
};

void putRule(KernelFrame& frame, const QString& title, const QString& text, int status,
             const QList<RuleFrag>& frags)
{
    // Writes the title, text, status and fragment count, then each fragment's four fields.
    frame.putText(title).putText(text).putInt(status).putInt(frags.size());
    for (const RuleFrag& frag : frags)
        frame.putInt(frag.start).putInt(frag.end).putInt(frag.status).putText(frag.message);
}

double dayFraction(const QTime& time)
{
    // For example 12:00 gives 43200000 / 86400000 = 0.5.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Lets QList<RuleFrag> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<RuleFrag>)

class TestTvrkernelFiles : public QObject, private ConnectionFixture
{
    Q_OBJECT

    // The (file, text) answers of one image or scheme pack request.
    struct Answers
    {
        // Parallel lists, one entry per answer; idschemes is filled only for scheme packs.
        QList<SharedTmpfile> files;
        QStringList texts;
        QList<int> idschemes;
    };

    // The lambdas are queued onto receiver, so they run on the test thread during the QTRY waits;
    // they hold a reference to a local Answers, which is why cleanup disconnects receiver.
    void collect(bool scheme, Answers& answers)
    {
        if (scheme) {
            connect(kernel.get(), &Tvrkernel::schemepack, &receiver,
                    [&answers](int, int idscheme, SharedTmpfile file, QString text) {
                        answers.files << file;
                        answers.texts << text;
                        answers.idschemes << idscheme;
                    },
                    Qt::QueuedConnection);
        } else {
            connect(kernel.get(), &Tvrkernel::planImage, &receiver,
                    [&answers](int, SharedTmpfile file, QString text) {
                        answers.files << file;
                        answers.texts << text;
                    },
                    Qt::QueuedConnection);
        }
    }

private slots:
    void initTestCase() { logcollector::install(); }

    void init()
    {
        QVERIFY(listen());
        kernelLogin->addAccount(user, password, 5);
        QVERIFY(reachLogin());
    }

    void cleanup()
    {
        // Removes the lambdas that captured the finished test's local Answers before that test's
        // locals are gone.
        receiver.disconnect();
        reset();
    }

    void chunkedFile_data()
    {
        QTest::addColumn<bool>("scheme");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plan image, compressed") << false << true;
        QTest::newRow("plan image, as it is") << false << false;
        QTest::newRow("scheme pack, compressed") << true << true;
        QTest::newRow("scheme pack, as it is") << true << false;
    }

    // Four chunks give progress, one file with the served bytes cached under
    // the Kernel's checksum; asking again is answered from the cache.
    void chunkedFile()
    {
        QFETCH(bool, scheme);
        QFETCH(bool, compressed);
        Answers answers;
        collect(scheme, answers);

        const QByteArray image = imageBytes();
        // A compressed transfer serves the zlib stream and announces the 2048-byte inflated size;
        // a plain one serves the bytes and announces -1.
        const QByteArray served = compressed ? zlibStream(image) : image;
        const qint64 size = compressed ? image.size() : -1;
        // Rounds up so four parts cover everything: 2048 plain bytes give four parts of 512.
        const int quarter = (served.size() + 3) / 4;
        const quint32 checksum = 0xC0FFEE01;
        // Sent out of order: the file is complete only with the last.
        const QList<int> order = {0, 2, 1, 3};
        for (int part : order)
            QVERIFY(sim->send(chunk(scheme, 11, 42, checksum, size, served.size(), part * quarter,
                                    served.mid(part * quarter, quarter))));

        // Three progress texts, one unpacking text for compressed data, and a final empty text
        // with the file: 5 or 4 answers.
        const int expected = compressed ? 5 : 4;
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), expected, waitMs);
        const QString progress = scheme ? QStringLiteral("Загрузка плана (%1%)...")
                                        : QStringLiteral("Загрузка изображения (%1%)...");
        // Progress is the end of the chunk just received as a share of the total, not the bytes
        // gathered so far: for 2048 plain bytes, the ends 512, 1536 and 1024 give 25%, 75% and
        // 50%.
        QCOMPARE(answers.texts.at(0), progress.arg(quarter * 100 / served.size()));
        QCOMPARE(answers.texts.at(1), progress.arg(3 * quarter * 100 / served.size()));
        QCOMPARE(answers.texts.at(2), progress.arg(2 * quarter * 100 / served.size()));
        if (compressed)
            QCOMPARE(answers.texts.at(3),
                     scheme ? QStringLiteral("Распаковка плана...") : QStringLiteral("Подготовка изображения..."));
        // Every answer before the last carries a null file.
        for (int i = 0; i < expected - 1; ++i)
            QVERIFY(answers.files.at(i).isNull());
        const SharedTmpfile file = answers.files.last();
        QCOMPARE(answers.texts.last(), QString());
        QVERIFY(!file.isNull());
        QCOMPARE(contents(file), image);
        if (scheme) {
            QCOMPARE(answers.idschemes.last(), 42);
            // Both caches are keyed by id 42 and keep the checksum, read as int for scheme packs
            // and as uint for images.
            QCOMPARE(kernel->schemepacks.getChecksum(42), int(checksum));
            QCOMPARE(kernel->schemepacks.getFile(42), file);
        } else {
            QCOMPARE(kernel->planimgs.getChecksum(42), uint(checksum));
            QCOMPARE(kernel->planimgs.getImage(42), file);
        }

        // Unchanged: a checksum and nothing after it.
        KernelFrame again = chunkHead(scheme, 12, 1, 1);
        again.putInt(42).putUint(checksum);
        QVERIFY(sim->send(again));
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), expected + 1, waitMs);
        QCOMPARE(answers.files.last(), file);
        QCOMPARE(answers.texts.last(), QString());
    }

    void notices_data()
    {
        QTest::addColumn<bool>("scheme");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("idscheme");

        const QString imageFailed = red(QStringLiteral("Не удалось получить изображение"));
        const QString incompatible = red(QStringLiteral("Несовместимая версия Ядра"));
        // Version 0 with nothing after it gives the request failure text; with a text but no error
        // flag, that text shown red.
        QTest::newRow("image, version 0 without text")
            << false << chunkHead(false, 1, 1, 0).body() << red(QStringLiteral("Не удалось запросить изображение"))
            << 0;
        QTest::newRow("image, version 0, text without flag")
            << false << chunkHead(false, 1, 1, 0).putText(QStringLiteral("Нет плана")).body()
            << red(QStringLiteral("Нет плана")) << 0;
        QTest::newRow("image, version 2") << false << chunkHead(false, 1, 1, 2).body() << incompatible << 0;
        // Id 77 was never cached, so an unchanged answer for it fails.
        QTest::newRow("image, unchanged but not cached")
            << false << chunkHead(false, 1, 1, 1).putInt(77).putUint(5).body() << imageFailed << 0;
        // Rejected chunks: a total of 0; position 2 plus 3 bytes past a total of 4; a total of
        // 2^31; and LLONG_MAX - 1 plus 3 bytes, whose end overflows a 64-bit count.
        QTest::newRow("image, chunk with total 0")
            << false << chunk(false, 1, 77, 5, -1, 0, 0, QByteArray("abc")).body() << imageFailed << 0;
        QTest::newRow("image, chunk past its total")
            << false << chunk(false, 1, 77, 5, -1, 4, 2, QByteArray("abc")).body() << imageFailed << 0;
        QTest::newRow("image, chunk past the transfer limit")
            << false << chunk(false, 1, 77, 5, -1, qint64(1) << 31, 0, QByteArray("abc")).body() << imageFailed << 0;
        QTest::newRow("image, chunk whose end overflows")
            << false << chunk(false, 1, 77, 5, -1, LLONG_MAX, LLONG_MAX - 1, QByteArray("abc")).body() << imageFailed
            << 0;
        // Only the announced inflated size of 2^31 is too large here, and it gets the preparation
        // failure text rather than the receive one.
        QTest::newRow("image, inflated size past the transfer limit")
            << false << chunk(false, 1, 77, 5, qint64(1) << 31, 3, 0, QByteArray("abc")).body()
            << red(QStringLiteral("Ошибка подготовки изображения")) << 0;
        // With checksum 0, a following text and flag true give the text red; a scheme notice with
        // flag false keeps it plain and still reports idscheme 9.
        QTest::newRow("image, checksum 0, text with error flag")
            << false << chunkHead(false, 1, 1, 1).putInt(77).putUint(0).putText(QStringLiteral("Ошибка")).putBool(true).body()
            << red(QStringLiteral("Ошибка")) << 0;
        QTest::newRow("scheme, checksum 0, plain text")
            << true << chunkHead(true, 1, 0, 1).putInt(9).putUint(0).putText(QStringLiteral("Нет схемы")).putBool(false).body()
            << QStringLiteral("Нет схемы") << 9;
        QTest::newRow("scheme, version 0")
            << true << chunkHead(true, 1, 0, 0).body() << red(QStringLiteral("Не удалось запросить изображение"))
            << 0;
        // Checksum 0 with nothing after it still names scheme 9.
        QTest::newRow("scheme, checksum 0, nothing")
            << true << chunkHead(true, 1, 0, 1).putInt(9).putUint(0).body()
            << red(QStringLiteral("Не удалось получить план")) << 9;
    }

    // Each notice ends in one answer without a file; an image of an unknown
    // type in none.
    void notices()
    {
        QFETCH(bool, scheme);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(int, idscheme);
        Answers answers;
        collect(scheme, answers);

        // An image of type 3 goes first; it must produce no answer, or the single-answer wait
        // below would see two.
        if (!scheme)
            QVERIFY(sim->send(chunkHead(false, 1, 3, 0)));
        QVERIFY(sim->send(scheme ? 598 : 386, body));
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 1, waitMs);
        QCOMPARE(answers.texts.last(), text);
        QVERIFY(answers.files.last().isNull());
        if (scheme)
            QCOMPARE(answers.idschemes.last(), idscheme);
    }

    // A transfer keeps the total of its first chunk: the same bytes announced
    // with a smaller total must not complete a file whose rest never came.
    void chunkAnnouncingAnotherTotal()
    {
        Answers answers;
        collect(false, answers);
        const QByteArray image = imageBytes().left(100);
        // The first chunk fixes the total at 100, so its 50 bytes read as 50%; the second claims a
        // total of 50 for the same 50 bytes and is refused without caching anything.
        QVERIFY(sim->send(chunk(false, 5, 43, 7, -1, 100, 0, image.left(50))));
        QVERIFY(sim->send(chunk(false, 5, 43, 7, -1, 50, 0, image.left(50))));
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 2, waitMs);
        QCOMPARE(answers.texts.at(0), QStringLiteral("Загрузка изображения (50%)..."));
        QCOMPARE(answers.texts.at(1), red(QStringLiteral("Не удалось получить изображение")));
        QVERIFY(answers.files.at(1).isNull());
        QVERIFY(kernel->planimgs.getImage(43).isNull());
        // The transfer goes on with its own total.
        QVERIFY(sim->send(chunk(false, 5, 43, 7, -1, 100, 50, image.mid(50))));
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 3, waitMs);
        QCOMPARE(contents(answers.files.at(2)), image);
    }

    void fileInflatingPastItsSize_data()
    {
        QTest::addColumn<bool>("scheme");
        QTest::newRow("plan image") << false;
        QTest::newRow("scheme pack") << true;
    }

    // A compressed file whose stream inflates to twice the size its chunk
    // announces: the requester gets the failure text, nothing is cached,
    // and no file larger than announced is kept in the files' folder.
    void fileInflatingPastItsSize()
    {
        QFETCH(bool, scheme);
        Answers answers;
        collect(scheme, answers);
        // The folder's files are listed beforehand so that only files created by this transfer are
        // checked.
        const QDir folder(velmor::tvra::tempfolder(true));
        const QStringList before = folder.entryList(QDir::Files);
        const QByteArray image = imageBytes();
        // 4096 bytes inflate from a stream announced as 2048, all in one chunk: one unpacking
        // text, then the failure.
        const QByteArray served = zlibStream(image + image);
        QVERIFY(sim->send(chunk(scheme, 21, 44, 0xC0FFEE02, image.size(), served.size(), 0, served)));

        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 2, waitMs);
        QCOMPARE(answers.texts.first(),
                 scheme ? QStringLiteral("Распаковка плана...") : QStringLiteral("Подготовка изображения..."));
        QCOMPARE(answers.texts.last(), red(scheme ? QStringLiteral("Не удалось получить план")
                                                  : QStringLiteral("Не удалось получить изображение")));
        QVERIFY(answers.files.last().isNull());
        QVERIFY(scheme ? kernel->schemepacks.getFile(44).isNull() : kernel->planimgs.getImage(44).isNull());
        for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
            // Any new file must hold no more than the announced 2048 bytes.
            if (!before.contains(file.fileName()))
                QVERIFY2(file.size() <= image.size(), qPrintable(file.fileName()));
        }
    }

    void placeImageType()
    {
        QSignalSpy plan(kernel.get(), &Tvrkernel::planImage);
        QSignalSpy place(kernel.get(), &Tvrkernel::placeImage);
        // Type 3 for uid 3 reaches neither signal; type 2 for uid 4 reaches placeImage only.
        QVERIFY(sim->send(chunkHead(false, 3, 3, 0)));
        QVERIFY(sim->send(chunkHead(false, 4, 2, 0)));
        QTRY_COMPARE_WITH_TIMEOUT(place.size(), 1, waitMs);
        QCOMPARE(place.first().first().toInt(), 4);
        QCOMPARE(plan.size(), 0);
    }

    void schemepackList()
    {
        QSignalSpy spy(kernel.get(), &Tvrkernel::schemepackList);
        // Code 0 is only a buffer for building the body, which is sent compressed under 597: 15, a
        // record count of 2, then each record's id, name, second text and a count followed by that
        // many ints (7 and 8 for the first, none for the second).
        KernelFrame plain(0);
        plain.putInt(15).putInt(2);
        plain.putInt(101).putText(QStringLiteral("Этаж 1")).putText(QStringLiteral("a")).putInt(2).putInt(7).putInt(8);
        plain.putInt(102).putText(QStringLiteral("Этаж 2")).putText(QStringLiteral("b")).putInt(0);
        QVERIFY(sim->send(597, kernelevent::compressed(plain.body())));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, waitMs);
        QCOMPARE(spy.first().at(0).toInt(), 15);
        const auto items = spy.first().at(1).value<SharedSchemepackrecs>();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0)->idscheme, 101);
        QCOMPARE(items.at(0)->name, QStringLiteral("Этаж 1"));
        QCOMPARE(items.at(0)->text2, QStringLiteral("a"));
        QCOMPARE(items.at(1)->idscheme, 102);
        QCOMPARE(items.at(1)->name, QStringLiteral("Этаж 2"));
    }

    void objfile()
    {
        QSignalSpy spy(kernel.get(), &Tvrkernel::objfile);
        // Id, a 64-bit 0, then the data; the frame for 556 stops before any data and raises no
        // signal, so only 555 and 557 arrive.
        QVERIFY(sim->send(KernelFrame(1148).putInt(555).putLong(0).putData(QByteArray("config-bytes"))));
        // Nothing after the skipped bytes: no file.
        QVERIFY(sim->send(KernelFrame(1148).putInt(556).putLong(0)));
        QVERIFY(sim->send(KernelFrame(1148).putInt(557).putLong(0).putData(QByteArray("x"))));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, waitMs);
        QCOMPARE(spy.at(0).at(0).toInt(), 555);
        const SharedTmpfile file = spy.at(0).at(1).value<SharedTmpfile>();
        QCOMPARE(contents(file), QByteArray("config-bytes"));
        QVERIFY(!file->fileName().contains(QStringLiteral("..")));
        QCOMPARE(spy.at(1).at(0).toInt(), 557);
    }

    void report()
    {
        QSignalSpy done(kernel.get(), &Tvrkernel::reportResponce);
        QSignalSpy failed(kernel.get(), &Tvrkernel::reportFailed);
        const QByteArray report = imageBytes() + QByteArray("end of report");
        // The compressed report comes back as a file with the same bytes, while an empty one
        // raises reportFailed with its text and no second reportResponce.
        QVERIFY(sim->send(1310, kernelevent::compressed(report)));
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, waitMs);
        QCOMPARE(contents(done.first().first().value<SharedTmpfile>()), report);

        QVERIFY(sim->send(1310, kernelevent::compressed(QByteArray())));
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, waitMs);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Ошибка при получении отчета"));
        QCOMPARE(done.size(), 1);
    }

    void profile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("xml");
        // The inner XML of PROPERTIES is emitted as it stands; without PROPERTIES the signal
        // carries an empty string.
        QTest::newRow("with properties")
            << QStringLiteral("<R><PROPERTIES><A>1</A></PROPERTIES></R>") << QStringLiteral("<A>1</A>");
        QTest::newRow("without properties") << QStringLiteral("<R/>") << QString();
    }

    // The profile goes to the signal and the Kernel is answered with 22 {50}.
    void profile()
    {
        QFETCH(QString, text);
        QFETCH(QString, xml);
        QSignalSpy spy(kernel.get(), &Tvrkernel::profile);
        // The profile arrives as compressed text under 49, and the answer is a frame 22 holding
        // the int 50.
        QVERIFY(sim->send(49, KernelFrame::compressedText(text)));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, waitMs);
        QCOMPARE(spy.first().first().toString(), xml);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(22).size(), 1, waitMs);
        QCOMPARE(framesOf(22).first().body(), KernelFrame(22).putInt(50).body());
    }

    // The daily password is stored, asked for again after its expiry, and
    // neither it nor a generated password reaches the log.
    void passwordsStayOutOfLog()
    {
        kernel->setDailyPasswordDelay(50);
        const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
        // With the clock fixed at 12:00 and the answer's time 300 ms later, the expiry stays on
        // that day and one renewal frame 56 follows.
        kernel->setClock([now] { return now; });
        const QString daily = QStringLiteral("Dly-7731-pw");
        const QTime soon = now.time().addMSecs(300);
        QVERIFY(sim->send(KernelFrame(56).putInt(0).putDouble(dayFraction(soon)).putRaw(daily)));
        QTRY_COMPARE_WITH_TIMEOUT(kernel->dailyPassword(), daily, waitMs);
        QCOMPARE(kernel->dailyPasswordExpiry().date(), now.date());
        QVERIFY(qAbs(kernel->dailyPasswordExpiry().time().msecsTo(soon)) < 5);
        QTRY_COMPARE_WITH_TIMEOUT(framesOf(56).size(), 1, waitMs);

        QSignalSpy gen(kernel.get(), &Tvrkernel::genPwd);
        const QString generated = QStringLiteral("Gen-5519-pw");
        // Code 82 carries uid 31 and the generated text, both emitted unchanged.
        QVERIFY(sim->send(KernelFrame(82).putUint(31).putText(generated)));
        QTRY_COMPARE_WITH_TIMEOUT(gen.size(), 1, waitMs);
        QCOMPARE(gen.first().at(0).toUInt(), 31u);
        QCOMPARE(gen.first().at(1).toString(), generated);

        // The log must show the masking at least twice and neither password in clear.
        QVERIFY(logcollector::count(QStringLiteral("***")) >= 2);
        QCOMPARE(logcollector::count(daily), 0);
        QCOMPARE(logcollector::count(generated), 0);
    }

    void checkPwdRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<RuleFrag>>("frags");
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flags");

        // The expected text starts with two empty style spans; %1 and %2 are left unfilled in both
        // the expected and the produced text.
        const QString front = QStringLiteral("<span style='%2'></span><span style='%1'></span>");
        // A status 1 fragment {1, 3} wraps "bc" in the %1 span and sets flags to 1.
        QTest::newRow("one fragment of the wanted status")
            << QStringLiteral("abcdef") << 0 << QList<RuleFrag>{{1, 3, 1, QString()}}
            << front + QStringLiteral("a<span style='%1'>bc</span>def") << QString() << 1;
        QTest::newRow("two fragments")
            << QStringLiteral("abcdef") << 0 << QList<RuleFrag>{{0, 2, 1, QString()}, {3, 5, 1, QString()}}
            << front + QStringLiteral("<span style='%1'>ab</span>c<span style='%1'>de</span>f") << QString() << 1;
        // A status 0 fragment gets the %2 span only when it carries a message: {2, 4} with "m1"
        // marks "cd", while {0, 1} is left plain; flags 2.
        QTest::newRow("fragment with a message, other status")
            << QStringLiteral("abcdef") << 0 << QList<RuleFrag>{{2, 4, 0, QStringLiteral("m1")}, {0, 1, 0, QString()}}
            << front + QStringLiteral("ab<span style='%2'>cd</span>ef") << QStringLiteral("m1") << 2;
        // "a" has status 1 and a message, so a %1 span wraps an inner %2 one; "ef" gets %2; both
        // styles give flags 3, and the messages are joined by a blank line.
        QTest::newRow("both styles, two messages")
            << QStringLiteral("abcdef") << 0
            << QList<RuleFrag>{{0, 1, 1, QStringLiteral("m1")}, {4, 6, 0, QStringLiteral("m2")}}
            << front + QStringLiteral("<span style='%1'><span style='%2'>a</span></span>bcd<span style='%2'>ef</span>")
            << QStringLiteral("m1\n\nm2") << 3;
        // A rule with status 1 and no fragments wraps its whole text in %1.
        QTest::newRow("rule of the wanted status")
            << QStringLiteral("abc") << 1 << QList<RuleFrag>{}
            << front + QStringLiteral("<span style='%1'>abc</span>") << QString() << 1;
    }

    void checkPwdRules()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QFETCH(QList<RuleFrag>, frags);
        QFETCH(QString, marked);
        QFETCH(QString, message);
        QFETCH(int, flags);
        QSignalSpy spy(kernel.get(), &Tvrkernel::checkPwd);

        // Only a uid: no answer.
        QVERIFY(sim->send(KernelFrame(81).putUint(8)));
        KernelFrame frame(81);
        // Uid 9, an int 1 that comes back as the signal's true second argument, the summary rule
        // with status 2 and no fragments, then a rule count of 1 and the rule under test.
        frame.putUint(9).putInt(1);
        putRule(frame, QStringLiteral("Итог"), QStringLiteral("ok"), 2, {});
        frame.putInt(1);
        putRule(frame, QStringLiteral("Правило"), text, status, frags);
        QVERIFY(sim->send(frame));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, waitMs);
        QCOMPARE(spy.first().at(0).toUInt(), 9u);
        QVERIFY(spy.first().at(1).toBool());
        const auto errmsg = spy.first().at(2).value<SharedPwdRule>();
        QCOMPARE(errmsg->title, QStringLiteral("Итог"));
        QCOMPARE(errmsg->flags, 1);
        const auto rules = spy.first().at(3).value<SharedPwdRules>();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules.first()->title, QStringLiteral("Правило"));
        QCOMPARE(rules.first()->text, marked);
        QCOMPARE(rules.first()->text2, message);
        QCOMPARE(rules.first()->flags, flags);
        QCOMPARE(int(rules.first()->status), status);
    }
};

QTEST_GUILESS_MAIN(TestTvrkernelFiles)
#include "tst_tvrkernelfiles.moc"
