// Frames of a broken or hostile Kernel whose counts, lengths or positions
// claim far more than their bodies hold, each reduced to the one small frame
// that once stalled the link thread or exhausted memory. Sent over a real
// connection, each must be handled at once and allocate nothing large.

#include "processortime.h"
#include "residentmemory.h"
#include "simlinkfixture.h"

#include "tests/sim/kernel/kerneldata.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <climits>

namespace {

constexpr int waitMs = SimLinkFixture::waitMs;
// Handling one of these frames and the marker behind it costs a few
// milliseconds of processor time; the faults took seconds.
constexpr qint64 handledMs = 500;
constexpr qint64 largeBytes = qint64(64) << 20;

// A password-check answer (81) up to its list of rules: the request, the
// verdict and the error rule with the given text and fragment count.
KernelFrame checkPwd(const QString& text, qint32 fragments)
{
    return KernelFrame(81).putUint(1).putInt(0).putText(QString()).putText(text).putInt(2).putInt(fragments);
}

KernelFrame compressedFrame(quint16 code, const KernelFrame& plain)
{
    return KernelFrame(code, KernelData::compressed(plain.body()));
}

} // namespace

class TestBoundedReaders : public QObject, private SimLinkFixture
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(startLink(4, QStringLiteral("Ядро 4"))); }
    void cleanup() { resetLink(); }

    void claimsBeyondTheBody_data()
    {
        QTest::addColumn<KernelFrame>("frame");

        QTest::newRow("81: a million rules in three bytes")
            << checkPwd(QString(), 0).putInt(1000000).putData("abc");
        QTest::newRow("81: two thousand million fragments in three bytes")
            << checkPwd(QStringLiteral("abc"), INT_MAX).putData("abc");
        QTest::newRow("81: a fragment ending fifty million characters on")
            << checkPwd(QStringLiteral("abc"), 1).putInt(0).putInt(50000000).putInt(2).putText(QString()).putInt(0);

        // One reaction whose client count leaves one byte to read: no client
        // can be read from it.
        KernelFrame clients;
        clients.putByte(1).putInt(1).putUint(7).putInt(1).putDouble(46000).putInt(30000000).putData("a");
        QTest::newRow("16720: thirty million clients in one byte") << compressedFrame(16720, clients);

        // An executor status whose length leads back before itself.
        KernelFrame statuses;
        statuses.putByte(1).putByte(0).putInt(3000000).putShort(-2).putInt(5).putShortText(QStringLiteral("x"));
        QTest::newRow("16723: an entry leading back") << compressedFrame(16723, statuses);

        KernelFrame packs;
        packs.putInt(1).putInt(2000000).putData("abc");
        QTest::newRow("597: two million scheme packs in three bytes") << compressedFrame(597, packs);

        QTest::newRow("DeviceParamStuff: three million channels")
            << KernelData::xmlFrame(QStringLiteral("<DeviceParamStuff><DeviceId>10</DeviceId>"
                                                   "<ParamNumber>4098</ParamNumber><CHN_COUNT>3000000</CHN_COUNT>"
                                                   "</DeviceParamStuff>"));

        // A snapshot section placed at the largest int: past the end.
        KernelFrame snapshot = KernelData::snapshotFrame(
            {qMakePair(QStringLiteral("CUSTS"), KernelData::compressed(QByteArray(64, 'c')))});
        QByteArray body = snapshot.body();
        qToLittleEndian<qint32>(INT_MAX - 2, body.data() + 4 + 16);
        QTest::newRow("1358: a section at the largest int") << KernelFrame(1358, body);
    }

    // Each frame is handled and the marker behind it is back within a
    // moment, and the peak resident memory has not grown by anything large.
    void claimsBeyondTheBody()
    {
        QFETCH(KernelFrame, frame);
        // Somebody receives the lists, so that they are read.
        connect(kernel.get(), &Tvrkernel::schemepackList, &receiver, [](int, SharedSchemepackrecs) {});
        QVERIFY(handled());
        const qint64 peakBefore = peakResident();
        HandlingCost handling;
        QVERIFY(sim->send(frame));
        QVERIFY(handled());
        handling.stop();
        QVERIFY2(handling.processor < handledMs, qPrintable(handling.text()));
        QVERIFY2(peakResident() - peakBefore < largeBytes,
                 qPrintable(QString::number((peakResident() - peakBefore) >> 20)));
        QVERIFY(kernel->linkOnline());
    }
};

QTEST_GUILESS_MAIN(TestBoundedReaders)
#include "tst_boundedreaders.moc"
