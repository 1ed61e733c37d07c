#include "core/util/crc.h"
#include "shell/keyreaderwrapper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using velmor::KeyReader;
using velmor::KeyReaderWorker;

namespace {

// How long a report is awaited at most: a guard against a hang, never what a
// test asserts; a minute, so that a loaded two-core machine never runs into it.
constexpr int guardMs = 60000;

// Lines come from the reader's thread too: the list is kept under a lock
// and read through copies.
QMutex logLock;
QStringList loggedLines;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker locker(&logLock);
    loggedLines.append(text);
}

QStringList logLines()
{
    QMutexLocker locker(&logLock);
    return loggedLines;
}

// A ROM in reader order with its CRC computed, as 16 hexadecimal digits.
QByteArray romText(QByteArray bytes7)
{
    bytes7.append(char(velmor::tvra::crc8::calc(bytes7.data(), 7)));
    return bytes7.toHex();
}

} // namespace

class TestKeyReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void crc8_data();
    void crc8();
    void reads_data();
    void reads();
    void keyHeldIsReportedEverySecond();
    void firstPollReadsTheKey();
    void readerGoesOffline();
    void subscribers();
    void newWorkerWaitsForTheOldOne();
    void missingLibrary();

private:
    void lay(const QByteArray& text);

    QTemporaryDir dir;
    QString control;
};

void TestKeyReader::initTestCase()
{
    QVERIFY(dir.isValid());
    control = dir.filePath("reader");
    qputenv("OPDESK_KEYREADER_FILE", control.toLocal8Bit());
    qRegisterMetaType<QString>();
    qInstallMessageHandler(collect);
}

void TestKeyReader::cleanup()
{
    KeyReader* reader = KeyReader::getInstance();
    while (reader->subscribers() > 0)
        reader->removeSubscriber();
    QFile::remove(control);
    {
        QMutexLocker locker(&logLock);
        loggedLines.clear();
    }
}

void TestKeyReader::lay(const QByteArray& text)
{
    QFile file(control);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestKeyReader::crc8_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("seven zero bytes") << QByteArray(7, '\0') << 0;
    // The 1-Wire reference ROM 02 1C B8 01 00 00 00 carries A2.
    QTest::newRow("reference") << QByteArray::fromHex("021cb801000000") << 0xA2;
}

void TestKeyReader::crc8()
{
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    QCOMPARE(int(KeyReaderWorker::crc8(reinterpret_cast<unsigned char*>(data.data()), data.size())), crc);
}

void TestKeyReader::reads_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("read"); // key, crc, fam; empty when no key

    const QByteArray rom = romText(QByteArray::fromHex("01a1b2c3d4e5f6"));
    QTest::newRow("valid ROM") << rom << true << QStringList{"F6E5D4C3B2A1", rom.right(2).toUpper(), "01"};
    QByteArray flipped = QByteArray::fromHex(rom);
    flipped[3] = char(flipped[3] ^ 0x10);
    QTest::newRow("one bit flipped") << flipped.toHex() << true << QStringList();
    QTest::newRow("eight zero bytes") << QByteArray(16, '0') << true << QStringList{"000000000000", "00", "00"};
    QTest::newRow("no key") << QByteArray() << true << QStringList();
    QTest::newRow("offline") << QByteArray("offline") << false << QStringList();
}

void TestKeyReader::reads()
{
    QFETCH(QByteArray, control);
    QFETCH(bool, online);
    QFETCH(QStringList, read);

    lay(control);
    KeyReader* reader = KeyReader::getInstance();
    QSignalSpy states(reader, &KeyReader::readerState);
    QSignalSpy keys(reader, &KeyReader::keyRead);
    reader->addSubscriber();
    QCOMPARE(states.count(), 1); // the state known so far, at once
    QCOMPARE(states.takeFirst().at(0).toBool(), false);
    if (online) {
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, guardMs);
        QCOMPARE(states.at(0).at(0).toBool(), true);
        QVERIFY(reader->isOnline());
    }
    if (read.isEmpty()) {
        QTest::qWait(1300);
        QCOMPARE(keys.count(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(keys.count() >= 1, guardMs);
        const QList<QVariant> first = keys.at(0);
        QCOMPARE((QStringList{first.at(0).toString(), first.at(1).toString(), first.at(2).toString()}), read);
    }
    if (!online)
        QCOMPARE(states.count(), 0);
    // The reader's log never names the key.
    for (const QString& line : logLines())
        QVERIFY2(read.isEmpty() || !line.contains(read.at(0)), qPrintable(line));
}

// A key left on the reader is reported at every poll, not only when it is
// first touched, and the polls keep to the read interval. How soon the
// reports come depends on the machine's load, so they are awaited under the
// guard; the interval is checked from below, where a late poll only adds:
// three reports take at least two intervals after the subscription (less a
// tenth for the coarse timer firing early), whatever the load.
void TestKeyReader::keyHeldIsReportedEverySecond()
{
    lay(romText(QByteArray::fromHex("0c112233445566")));
    KeyReader* reader = KeyReader::getInstance();
    QSignalSpy keys(reader, &KeyReader::keyRead);
    QElapsedTimer sinceSubscribed;
    sinceSubscribed.start();
    reader->addSubscriber();
    QTRY_VERIFY_WITH_TIMEOUT(keys.count() >= 3, guardMs);
    const qint64 took = sinceSubscribed.elapsed();
    QVERIFY2(took >= 2 * 900, qPrintable(QString::number(took)));
    QCOMPARE(keys.at(1), keys.at(0));
    QCOMPARE(keys.at(2), keys.at(0));
}

// The poll that loads the library reads the key as well: with the next
// read an hour away, the key on the reader is still reported.
void TestKeyReader::firstPollReadsTheKey()
{
    lay(romText(QByteArray::fromHex("0c112233445566")));
    KeyReaderWorker::setReadInterval(3600 * 1000);
    KeyReader* reader = KeyReader::getInstance();
    QSignalSpy keys(reader, &KeyReader::keyRead);
    reader->addSubscriber();
    QTRY_COMPARE_WITH_TIMEOUT(keys.count(), 1, guardMs);
    QVERIFY(reader->isOnline());
    KeyReaderWorker::setReadInterval(1000);
}

void TestKeyReader::readerGoesOffline()
{
    KeyReader* reader = KeyReader::getInstance();
    QSignalSpy states(reader, &KeyReader::readerState);
    reader->addSubscriber();
    QTRY_VERIFY_WITH_TIMEOUT(reader->isOnline(), guardMs);
    states.clear();
    lay("offline");
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, guardMs);
    QCOMPARE(states.at(0).at(0).toBool(), false);
    QTest::qWait(1200);
    QCOMPARE(states.count(), 1); // signalled once
}

void TestKeyReader::subscribers()
{
    KeyReader* reader = KeyReader::getInstance();
    reader->removeSubscriber();
    QCOMPARE(reader->subscribers(), 0);

    QSignalSpy states(reader, &KeyReader::readerState);
    reader->addSubscriber();
    QTRY_VERIFY_WITH_TIMEOUT(reader->isOnline(), guardMs);
    reader->addSubscriber(); // tells the current state again
    QCOMPARE(states.last().at(0).toBool(), true);
    const int signalled = states.count();
    reader->removeSubscriber();
    QCOMPARE(reader->subscribers(), 1);
    QVERIFY(reader->isOnline());
    reader->removeSubscriber();
    QCOMPARE(reader->subscribers(), 0);
    QVERIFY(!reader->isOnline());
    QCOMPARE(states.count(), signalled); // no signal when the last one leaves
}

void TestKeyReader::newWorkerWaitsForTheOldOne()
{
    KeyReader* reader = KeyReader::getInstance();
    reader->addSubscriber();
    QTRY_VERIFY_WITH_TIMEOUT(reader->isOnline(), guardMs);
    reader->removeSubscriber();
    reader->addSubscriber(); // at once: the old worker still holds the reader
    QSignalSpy states(reader, &KeyReader::readerState);
    QTRY_VERIFY_WITH_TIMEOUT(reader->isOnline(), guardMs);
    QCOMPARE(states.count(), 1);
    // The old worker let go of the reader before the new one loaded it.
    const QStringList lines = logLines();
    const auto indexOf = [&lines](const QString& text, int from) {
        for (int i = from; i < lines.size(); ++i) {
            if (lines.at(i).contains(text))
                return i;
        }
        return -1;
    };
    const int firstLoad = indexOf("library is loaded", 0);
    const int secondLoad = indexOf("library is loaded", firstLoad + 1);
    const int destroyed = indexOf("destroy", firstLoad + 1);
    QVERIFY(firstLoad >= 0 && secondLoad > firstLoad);
    QVERIFY(destroyed > firstLoad && destroyed < secondLoad);
}

void TestKeyReader::missingLibrary()
{
    if (qEnvironmentVariableIsEmpty("OPDESK_EXPECT_NO_KEYREADER"))
        QSKIP("runs in its own process without the library on the path");
    QVERIFY(!QLibrary("keycore64.so").load());
    KeyReaderWorker::setRetryInterval(200);
    KeyReader* reader = KeyReader::getInstance();
    QSignalSpy states(reader, &KeyReader::readerState);
    reader->addSubscriber();
    QTRY_VERIFY_WITH_TIMEOUT(logLines().filter("Failed to load library: keycore64.so").size() >= 2, guardMs);
    QVERIFY(!reader->isOnline());
    QCOMPARE(states.count(), 1); // only the state told at subscription
}

QTEST_GUILESS_MAIN(TestKeyReader)
#include "tst_keyreader.moc"
