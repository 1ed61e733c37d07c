// The scheme pack reader over packs from the pack writer: the format's edge
// cases and damaged packs, which must keep the entries before the damage and
// never read or allocate past the device.

#include "schemes/schemepack.h"
#include "tests/sanitizerbuild.h"
#include "tests/schemes/packwriter.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace packwriter;

namespace {

// Limits the process's address space to what it uses now plus 256 MiB while
// it lives, so that an allocation of an announced size fails the test run.
class AddressSpaceGuard {
public:
    // Lowers only the soft limit, and only when asked to, outside AddressSanitizer builds, and
    // once the current limits have been read. Every early return leaves the guard inactive, so the
    // destructor then touches nothing.
    explicit AddressSpaceGuard(bool on)
    {
        // AddressSanitizer reserves terabytes of shadow memory up front.
        if (!on || sanitizerbuild::address || getrlimit(RLIMIT_AS, &m_old) != 0)
            return;
        // The first field of statm is the process's total size in pages. If the file cannot be
        // read, the guard stays off.
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return;
        // A missing or unreadable field gives 0 pages, which would leave a limit of 256 MiB alone.
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        rlimit limited = m_old;
        // For example, 50000 pages of 4096 bytes is about 195 MiB; adding 268435456 bytes gives a
        // soft limit near 451 MiB. The hard limit is kept from m_old, so the old soft limit can be
        // put back.
        limited.rlim_cur = rlim_t(pages * sysconf(_SC_PAGESIZE) + (qint64(256) << 20));
        // The guard is active only when the new limit was taken, and the destructor restores the
        // old one exactly then.
        m_active = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    // Puts back the soft limit read in the constructor, so later rows and the test harness run
    // unlimited again.
    ~AddressSpaceGuard()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
    }
    // Lets reads() insist that a damaged row really ran under the limit.
    bool active() const { return m_active; }

private:
    // The limits as getrlimit returned them; zero until then.
    rlimit m_old{};
    bool m_active = false;
};

// Renders an entry as "content type|data", the form of the expected columns, and a missing entry
// as "-".
QString describe(const SchemepackEntry* entry)
{
    return entry ? entry->contentType + QLatin1Char('|') + QString::fromUtf8(entry->data) : QStringLiteral("-");
}

// A pack with markup, bindings and two images, one of them named in Cyrillic with a content type
// that carries Cyrillic text. Each row takes a copy and changes single fields.
Pack goodPack()
{
    Pack pack;
    pack.entries << entry(markup, QStringLiteral("plan"), QStringLiteral("application/json"), "{\"layers\":[]}")
                 << entry(binds, QStringLiteral("binds"), QStringLiteral("application/json"), "{\"#device:12\":[\"a\"]}")
                 << entry(image, QStringLiteral("Plan.PNG"), QStringLiteral("image/png"), "png bytes")
                 << entry(image, QStringLiteral("План 1.svg"), QStringLiteral("image/svg+xml; имя"), "svg bytes");
    return pack;
}

} // namespace

class TestSchemepack : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void deviceFailures();
};

void TestSchemepack::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("binds");
    QTest::addColumn<QStringList>("images"); // name|content type|data, by name
    QTest::addColumn<int>("hash");
    QTest::addColumn<bool>("damaged");

    const QString plan = QStringLiteral("application/json|{\"layers\":[]}");
    const QString binds = QStringLiteral("application/json|{\"#device:12\":[\"a\"]}");
    const QStringList images{QStringLiteral("Plan.PNG|image/png|png bytes"),
                             QStringLiteral("План 1.svg|image/svg+xml; имя|svg bytes")};
    // Damaged packs still report loaded: the entries read before the damage stay; only the hash is
    // lost.
    const int loaded = int(SchemepackStatus::loaded);
    // The hash that every intact copy of goodPack() reports; rows that lose it expect 0.
    const int hash = 0x5eed1234;

    QTest::newRow("complete, Cyrillic names") << bytes(goodPack()) << loaded << plan << binds << images << hash << false;
    Pack pack = goodPack();
    // A version the reader does not take stops it before any entry: failed_version, with nothing
    // read.
    pack.version = 2;
    QTest::newRow("version 2") << bytes(pack) << int(SchemepackStatus::failed_version) << "-" << "-" << QStringList() << 0
                               << false;
    // No bytes at all also fail on the version, not on the device, which is open and readable.
    QTest::newRow("empty file") << QByteArray() << int(SchemepackStatus::failed_version) << "-" << "-" << QStringList()
                                << 0 << false;
    pack = goodPack();
    // A negative extension length skips nothing, and the entries that follow read as usual.
    pack.extensionLength = -5;
    QTest::newRow("extension -5 skips nothing") << bytes(pack) << loaded << plan << binds << images << hash << false;
    pack.extensionLength = 3;
    pack.extension = "xyz";
    QTest::newRow("extension 3 skipped") << bytes(pack) << loaded << plan << binds << images << hash << false;
    pack = goodPack();
    // Padding after an entry's header must be passed over by the header size.
    pack.entries[0].headerPadding = 7;
    pack.entries[2].headerPadding = 1;
    QTest::newRow("padded headers") << bytes(pack) << loaded << plan << binds << images << hash << false;
    pack = goodPack();
    // An entry of the unknown type 7 is passed over by its entry size, and the entries after it
    // still read.
    pack.entries.insert(1, entry(7, QStringLiteral("other"), QStringLiteral("x/y"), "skipped whole"));
    QTest::newRow("type 7 skipped") << bytes(pack) << loaded << plan << binds << images << hash << false;
    pack = goodPack();
    // A second image under a name already seen, and a second markup, replace the earlier ones; the
    // second markup's empty name does not stop it.
    pack.entries << entry(image, QStringLiteral("Plan.PNG"), QStringLiteral("image/gif"), "later")
                 << entry(markup, QString(), QStringLiteral("text/plain"), "second markup");
    QTest::newRow("later image and markup win")
        << bytes(pack) << loaded << "text/plain|second markup" << binds
        << QStringList{QStringLiteral("Plan.PNG|image/gif|later"), images[1]} << hash << false;
    // Zero entries still load and still carry their hash, here -7.
    pack = Pack();
    pack.hash = -7;
    QTest::newRow("count 0") << bytes(pack) << loaded << "-" << "-" << QStringList() << -7 << false;

    // Damaged: the entries before the damage, no hash.
    pack = goodPack();
    // A bad size on the second entry keeps the markup before it and loses the bindings, both
    // images and the hash.
    pack.entries[1].entrySize = -1;
    QTest::newRow("entry size -1") << bytes(pack) << loaded << plan << "-" << QStringList() << 0 << true;
    pack = goodPack();
    // 1 << 62 bytes announced in a file under 400 bytes: the row expects the first two entries,
    // with the reading run under the address-space guard.
    pack.entries[2].entrySize = qint64(1) << 62;
    QByteArray huge = bytes(pack);
    QTest::newRow("entry of 2^62 bytes in a small file") << huge << loaded << plan << binds << QStringList() << 0 << true;
    pack = goodPack();
    pack.entries.erase(pack.entries.begin() + 2, pack.entries.end());
    // The count claims 2147483647 entries, but the device ends after two and no hash follows;
    // those two are kept.
    pack.count = 0x7fffffff;
    pack.withHash = false;
    QTest::newRow("count 2^31-1, two entries") << bytes(pack) << loaded << plan << binds << QStringList() << 0 << true;
    pack = goodPack();
    // A name of 1 << 30 bytes cannot be read, so only the markup before it remains.
    pack.entries[1].nameLength = 1 << 30;
    QTest::newRow("name length past the end") << bytes(pack) << loaded << plan << "-" << QStringList() << 0 << true;
    pack = goodPack();
    // A header of 1 MiB claims more than its entry holds.
    pack.entries[1].headerSize = 1 << 20;
    QTest::newRow("header larger than its entry") << bytes(pack) << loaded << plan << "-" << QStringList() << 0 << true;
    pack = goodPack();
    // An extension that runs past the end damages the pack before any entry.
    pack.extensionLength = 1 << 30;
    QTest::newRow("extension past the end") << bytes(pack) << loaded << "-" << "-" << QStringList() << 0 << true;
    // With the last two bytes cut off, every entry stays whole but the hash is not read.
    QTest::newRow("cut inside the hash") << bytes(goodPack()).chopped(2) << loaded << plan << binds << images << 0 << true;
}

void TestSchemepack::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, markup);
    QFETCH(QString, binds);
    QFETCH(QStringList, images);
    QFETCH(int, hash);
    QFETCH(bool, damaged);

    // Every row is a small pack, so any large size it announces lies far beyond the device.
    QVERIFY(bytes.size() < 400);
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    if (damaged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Schemepack: ")));
    std::unique_ptr<Schemepack> pack;
    {
        // The limit holds only while the constructor reads the device; the checks below run
        // without it.
        AddressSpaceGuard guard(damaged);
        // Under AddressSanitizer the guard is never set, so the row runs without it.
        QVERIFY(!damaged || guard.active() || sanitizerbuild::address);
        pack = std::make_unique<Schemepack>(&device);
    }
    QCOMPARE(int(pack->getStatus()), status);
    QCOMPARE(pack->isLoaded(), status == int(SchemepackStatus::loaded));
    QCOMPARE(describe(pack->getMarkup()), markup);
    QCOMPARE(describe(pack->getBinds()), binds);
    QStringList read;
    const auto all = pack->getImages();
    // The images come back ordered by name, as the expected lists are, and getImage() must return
    // the very same entry for each key.
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        read << it.key() + QLatin1Char('|') + describe(it.value());
        QCOMPARE(pack->getImage(it.key()), it.value());
    }
    QCOMPARE(read, images);
    // Lookup by name is case-sensitive: "Plan.PNG" is present, "plan.png" is not.
    QCOMPARE(pack->getImage(QStringLiteral("plan.png")), nullptr);
    QCOMPARE(pack->getHash(), hash);
    // Whatever the damage, the device is never left positioned past its end.
    QVERIFY(device.pos() <= bytes.size());
}

void TestSchemepack::deviceFailures()
{
    QByteArray bytes = packwriter::bytes(goodPack());
    QBuffer closed(&bytes);
    QBuffer writeOnly(&bytes);
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    // No device, a device never opened, and one opened only for writing each end as failed_device,
    // with no markup and no images.
    for (QIODevice* device : {static_cast<QIODevice*>(nullptr), static_cast<QIODevice*>(&closed),
                              static_cast<QIODevice*>(&writeOnly)}) {
        Schemepack pack(device);
        QCOMPARE(int(pack.getStatus()), int(SchemepackStatus::failed_device));
        QVERIFY(!pack.getMarkup() && pack.getImages().isEmpty());
    }
    QCOMPARE(toString(SchemepackStatus::failed_device), QStringLiteral("failed_device"));
    // A status outside the enumeration is named "Unknown".
    QCOMPARE(toString(SchemepackStatus(9)), QStringLiteral("Unknown"));
    QString text;
    // QDebug prints the status by its name with a trailing space, hence the trimmed().
    QDebug(&text) << SchemepackStatus::failed_version;
    QCOMPARE(text.trimmed(), QStringLiteral("failed_version"));
}

QTEST_GUILESS_MAIN(TestSchemepack)
#include "tst_schemepack.moc"
