// The checks of firmware files before upload: the device firmware's trailer,
// the module marker with its three outcomes, and the GSM file's size, CRC
// and signature, over files made for each case.
#include "devices/fwcheck.h"

#include "tests/devices/fwfixtures.h"

#include <QtTest>

using namespace fwfixtures;

class TestFwcheck : public QObject
{
    Q_OBJECT

private slots:
    void fixtureCrc()
    {
        // The check value of the 1-Wire CRC-8.
        QCOMPARE(int(crc8("123456789")), 0xA1);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("outcome");

        // The explicit length keeps the embedded NULs, which a plain C string would cut at the
        // first; the third field shows that more fields after the model name still match.
        const QByteArray good("app\0ukt-03\0extra\0", 17);
        QTest::newRow("trailer") << "trailer" << deviceFw(good) << "match";
        // The model name is compared regardless of case, but the leading field must be the
        // lower-case "app", as the next row shows.
        QTest::newRow("trailer, name in capitals")
            << "trailer" << deviceFw(QByteArray("app\0UKT-03\0", 11)) << "match";
        QTest::newRow("trailer, APP") << "trailer" << deviceFw(QByteArray("APP\0ukt-03\0", 11)) << "no";
        QTest::newRow("trailer, other model") << "trailer" << deviceFw(QByteArray("app\0ukt-02\0", 11)) << "no";
        // The offset rows give deviceFw its own trailer offset: zero, negative, exactly at the end
        // (16 plus the trailer size) and far past the end all give no match.
        QTest::newRow("trailer, offset 0") << "trailer" << deviceFw(good, 0) << "no";
        QTest::newRow("trailer, offset negative") << "trailer" << deviceFw(good, -5) << "no";
        QTest::newRow("trailer, offset at the end") << "trailer" << deviceFw(good, 16 + good.size()) << "no";
        QTest::newRow("trailer, offset past the end") << "trailer" << deviceFw(good, 0x7fffffff) << "no";
        // The trailer must end in a NUL and hold at least two fields; four bytes or no bytes at
        // all give no match.
        QTest::newRow("trailer, last byte not NUL") << "trailer" << deviceFw(QByteArray("app\0ukt-03", 10)) << "no";
        QTest::newRow("trailer, one field") << "trailer" << deviceFw(QByteArray("app\0", 4)) << "no";
        QTest::newRow("trailer, 4 bytes") << "trailer" << le32(1) << "no";
        QTest::newRow("trailer, empty") << "trailer" << QByteArray() << "no";

        // The digit after the module code picks the title: for 391, '1' and '3' give "(3)", '0'
        // and '2' give "(2)", and '4' gives the plain name; 514 and 532 map to other titles, and
        // 407 is reported as none.
        QTest::newRow("module at 0") << "module" << moduleFw("391", '1') << "found:Модуль 391 (3)|V1";
        // Bytes before the marker, including a false start that begins like it, do not stop the
        // search.
        QTest::newRow("module in the middle")
            << "module" << moduleFw("559", '0', "2a", "apapp\0de-prefix", "tail") << "found:Модуль 559|2a";
        QTest::newRow("module 407") << "module" << moduleFw("407", '0') << "none";
        QTest::newRow("module 514/0") << "module" << moduleFw("514", '0') << "found:Модуль 514 (2)|V1";
        QTest::newRow("module 514/1") << "module" << moduleFw("514", '1') << "found:Модуль 543|V1";
        QTest::newRow("module 514/2") << "module" << moduleFw("514", '2') << "found:Модуль 514 (3)|V1";
        QTest::newRow("module 532/0") << "module" << moduleFw("532", '0') << "found:Тавиро-Модуль 192|V1";
        QTest::newRow("module 532/1") << "module" << moduleFw("532", '1') << "found:Модуль 192|V1";
        QTest::newRow("module 391/0") << "module" << moduleFw("391", '0') << "found:Модуль 391 (2)|V1";
        QTest::newRow("module 391/2") << "module" << moduleFw("391", '2') << "found:Модуль 391 (2)|V1";
        QTest::newRow("module 391/3") << "module" << moduleFw("391", '3') << "found:Модуль 391 (3)|V1";
        QTest::newRow("module 391/4") << "module" << moduleFw("391", '4') << "found:Модуль 391|V1";
        // A code with letters is read as 0, which has no title, so the result is none rather than
        // damaged.
        QTest::newRow("module, letters read as 0") << "module" << moduleFw("x9x", '0') << "none";
        // A version of two NULs leaves the text after the '|' empty.
        QTest::newRow("module, no version") << "module" << moduleFw("192", '0', QByteArray(2, '\0')) << "found:Модуль 192|";
        // Seventeen bytes from the marker on are too few to read a module, so the file counts as
        // damaged.
        QTest::newRow("module, 17 bytes from the marker")
            << "module" << moduleFw("192", '0').chopped(1) << "damaged";
        // A lone 'a' after a complete module starts another marker at the very end, yet the
        // complete one earlier is still found.
        QTest::newRow("module, later partial marker")
            << "module" << moduleFw("192", '0', "V2", QByteArray(), "a") << "found:Модуль 192|V2";
        // With no complete marker, a file that ends in the start of one, or an empty file, counts
        // as damaged; bytes with no marker at all give none.
        QTest::newRow("module, ends in a") << "module" << QByteArray("firmware a") << "damaged";
        QTest::newRow("module, ends in app NUL de") << "module" << QByteArray("x app\0de", 8) << "damaged";
        QTest::newRow("module, empty") << "module" << QByteArray() << "damaged";
        QTest::newRow("module, no marker") << "module" << QByteArray("plain bytes") << "none";
        QTest::newRow("module, device firmware") << "module" << deviceFw(good) << "none";

        // The optional second and third arguments of gsmFw set the stored length and CRC, as the
        // rows below use them.
        QTest::newRow("gsm, signature last") << "gsm" << gsmFw("payloadTVR11") << "ok:TVR11";
        // The version runs from the signature up to the space byte, giving "TVR11-2.05".
        QTest::newRow("gsm, version text")
            << "gsm" << gsmFw(QByteArray("\x01\x02TVR11-2.05\x20rest\xff", 18)) << "ok:TVR11-2.05";
        // The stored length must equal the payload size exactly: one byte more or less, a negative
        // length or a huge one all give size, as do four bytes holding -1.
        QTest::newRow("gsm, one byte too long") << "gsm" << gsmFw("payloadTVR11") + 'x' << "size";
        QTest::newRow("gsm, one byte short") << "gsm" << gsmFw("payloadTVR11").chopped(1) << "size";
        QTest::newRow("gsm, wrong CRC") << "gsm" << gsmFw("payloadTVR11", std::nullopt, crc8("payloadTVR11") ^ 1)
                                        << "crc";
        // The signature must be "TVR11" in upper case; "TVR1" or lower case gives signature.
        QTest::newRow("gsm, no signature") << "gsm" << gsmFw("payloadTVR1") << "signature";
        QTest::newRow("gsm, signature in lower case") << "gsm" << gsmFw("payloadtvr11") << "signature";
        QTest::newRow("gsm, negative length") << "gsm" << gsmFw("payloadTVR11", -7) << "size";
        QTest::newRow("gsm, huge length") << "gsm" << gsmFw("payloadTVR11", 0x7fffffff) << "size";
        QTest::newRow("gsm, 4 bytes") << "gsm" << le32(-1) << "size";
        // An empty payload gets past size and CRC and fails only on the missing signature.
        QTest::newRow("gsm, empty payload") << "gsm" << gsmFw(QByteArray()) << "signature";
    }

    // Turns each check's result into the text used by the outcome column, so all three checks
    // share one comparison.
    void checks()
    {
        QFETCH(QString, check);
        QFETCH(QByteArray, data);
        QFETCH(QString, outcome);
        QString got;
        if (check == QLatin1String("trailer")) {
            got = fwcheck::trailerMatches(data, QStringLiteral("ukt-03")) ? QStringLiteral("match") : QStringLiteral("no");
        } else if (check == QLatin1String("module")) {
            QString title;
            QString version;
            switch (fwcheck::findModule(data, title, version)) {
            // Title and version are joined by '|', so an empty version still leaves the '|' at the
            // end.
            case fwcheck::Module::Found: got = QStringLiteral("found:%1|%2").arg(title, version); break;
            case fwcheck::Module::None: got = QStringLiteral("none"); break;
            case fwcheck::Module::Damaged: got = QStringLiteral("damaged"); break;
            }
        } else {
            QString version;
            switch (fwcheck::checkGsm(data, version)) {
            case fwcheck::Gsm::Ok: got = QStringLiteral("ok:") + version; break;
            case fwcheck::Gsm::BadSize: got = QStringLiteral("size"); break;
            case fwcheck::Gsm::BadCrc: got = QStringLiteral("crc"); break;
            case fwcheck::Gsm::NoSignature: got = QStringLiteral("signature"); break;
            }
        }
        QCOMPARE(got, outcome);
    }

    // The trailer's name field is empty, and so is the short name given, yet the two are not taken
    // as a match.
    void emptyShortNameNeverMatches()
    {
        QVERIFY(!fwcheck::trailerMatches(deviceFw(QByteArray("app\0\0", 5)), QString()));
    }
};

// None of these checks needs widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFwcheck)
#include "tst_fwcheck.moc"
