/*
 * Tests the text-search XML helpers. getNode finds an element's inner text and offsets, getBool
 * and wrap convert values, setNode builds or edits a tag path in a copy of the text under
 * SetNodeOptions, and escape and unescape are checked against QXmlStreamReader. Many rows pin down
 * plain text matching rather than parsing: a tag matches as a prefix of a longer opening tag,
 * nested equal tags end at the first closing tag, and tags are case-sensitive. Offsets are
 * character indexes into the given text.
 */
#include "core/util/xml.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace velmor::tvra;

// Registering the metatype lets SetNodeOptions serve as a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(xml::SetNodeOptions)

class TestXml : public QObject
{
    Q_OBJECT

private slots:
    void getNodePositions_data();
    void getNodePositions();
    void getNodeText();
    void getBool_data();
    void getBool();
    void wrapAndVar2str();
    void setNode_data();
    void setNode();
    void setNodeOneTag();
    void escapeReadsBack_data();
    void escapeReadsBack();
    void unescapeReadsAsReader_data();
    void unescapeReadsAsReader();
};

void TestXml::getNodePositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("inner"); // null when not found
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // The inner text starts at 4, after "x<A>", and ends at 7, where "</A>" begins.
    QTest::newRow("plain") << "x<A>abc</A>" << "A" << "abc" << 4 << 7;
    QTest::newRow("empty element") << "<A></A>" << "A" << "" << 3 << 3;
    QTest::newRow("attribute skipped") << "<A k=\"1\">v</A>" << "A" << "v" << 9 << 10;
    // Searching for "<A" hits "<AB>" first. "</AB>" does not match "</A>", so the inner text runs
    // from 4 to the real "</A>" at 14.
    QTest::newRow("prefix match of opening tag") << "<AB>x</AB><A>y</A>" << "A" << "x</AB><A>y" << 4 << 14;
    // The first "</A>", at 7, ends the outer element, so the result includes the inner opening
    // tag.
    QTest::newRow("nested equal tag cut short") << "<A><A>1</A></A>" << "A" << "<A>1" << 3 << 7;
    // A self-closing tag gives a null result, with start just past "<A/>" and end -1.
    QTest::newRow("self-closing") << "<A/>" << "A" << QString() << 4 << -1;
    QTest::newRow("missing") << "<B>1</B>" << "A" << QString() << -1 << -1;
    QTest::newRow("opening without >") << "<A" << "A" << QString() << -1 << -1;
    QTest::newRow("case-sensitive") << "<a>1</a>" << "A" << QString() << -1 << -1;
}

void TestXml::getNodePositions()
{
    QFETCH(QString, text);
    QFETCH(QString, tag);
    QFETCH(QString, inner);
    QFETCH(int, start);
    QFETCH(int, end);

    // The 99 start values show that both offsets are written on every row, including misses, which
    // give -1.
    int s = 99, e = 99;
    const QStringRef node = xml::getNode(QStringRef(&text), tag, s, e);
    QCOMPARE(node.isNull(), inner.isNull());
    if (!inner.isNull())
        QCOMPARE(node.toString(), inner);
    QCOMPARE(s, start);
    QCOMPARE(e, end);
}

void TestXml::getNodeText()
{
    // A null text and a missing element both give a null string. An empty element gives an empty
    // but non-null string, which keeps "absent" apart from "empty".
    QVERIFY(xml::getNode(static_cast<const QString*>(nullptr), "A").isNull());
    QVERIFY(xml::getNode(QString("<B/>"), "A").isNull());
    const QString empty = xml::getNode(QString("<A></A>"), "A");
    QVERIFY(!empty.isNull());
    QVERIFY(empty.isEmpty());
    QCOMPARE(xml::getNode(QString("<R><ID>12</ID></R>"), "ID"), QString("12"));
}

void TestXml::getBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("result");

    // Only "1", once trimmed, counts as true. The default applies only when the element is
    // missing; an empty element or the word "true" gives false even with the default true.
    QTest::newRow("one between spaces") << "<A> 1 </A>" << false << true;
    QTest::newRow("word true") << "<A>true</A>" << true << false;
    QTest::newRow("empty") << "<A></A>" << true << false;
    QTest::newRow("zero") << "<A>0</A>" << true << false;
    QTest::newRow("missing, default true") << "<B>1</B>" << true << true;
    QTest::newRow("missing, default false") << "" << false << false;
}

void TestXml::getBool()
{
    QFETCH(QString, text);
    QFETCH(bool, def);
    QFETCH(bool, result);
    QCOMPARE(xml::getBool(text, "A", def), result);
}

void TestXml::wrapAndVar2str()
{
    QCOMPARE(xml::wrap("A", true), QString("<A>1</A>"));
    QCOMPARE(xml::wrap("A", false), QString("<A>0</A>"));
    QCOMPARE(xml::wrap("A", -12), QString("<A>-12</A>"));
    // Bools become 1 or 0, and an invalid QVariant gives an empty element.
    QCOMPARE(xml::wrap("A", QVariant()), QString("<A></A>"));
    // One substitution pass: placeholders in the value stay.
    QCOMPARE(xml::wrap("A", QString("%1 %2")), QString("<A>%1 %2</A>"));
    QCOMPARE(xml::var2str(QString("x")), QString("x"));
}

void TestXml::setNode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<xml::SetNodeOptions>("flags");
    QTest::addColumn<QString>("result");

    // A default-constructed set holds no flags.
    const xml::SetNodeOptions none;
    QTest::newRow("empty text, new chain") << "" << QStringList{"A", "B"} << QVariant(5)
                                           << xml::SetNodeOptions(xml::AppendNew) << "<A><B>5</B></A>";
    QTest::newRow("append new after sibling")
        << "<A><C>c</C></A>" << QStringList{"A", "B"} << QVariant(5) << xml::SetNodeOptions(xml::AppendNew)
        << "<A><C>c</C><B>5</B></A>";
    // Without AppendNew, a missing child replaces the parent's whole content. With AppendNew, it
    // goes after the existing children.
    QTest::newRow("new without AppendNew replaces parent content")
        << "<A><C>c</C></A>" << QStringList{"A", "B"} << QVariant(5) << none << "<A><B>5</B></A>";
    QTest::newRow("new top-level appended") << "<X>1</X>" << QStringList{"A"} << QVariant(true)
                                            << xml::SetNodeOptions(xml::AppendNew) << "<X>1</X><A>1</A>";
    // The same rule applies at the top level: without AppendNew, the whole text becomes the new
    // element.
    QTest::newRow("new top-level replaces text") << "<X>1</X>" << QStringList{"A"} << QVariant(false) << none
                                                 << "<A>0</A>";
    QTest::newRow("existing replaced") << "<A><B>1</B></A>" << QStringList{"A", "B"} << QVariant(2) << none
                                       << "<A><B>2</B></A>";
    QTest::newRow("existing, AppendNew still replaces")
        << "<A><B>1</B></A>" << QStringList{"A", "B"} << QVariant(2) << xml::SetNodeOptions(xml::AppendNew)
        << "<A><B>2</B></A>";
    // AppendValue adds the new value after the old one, so "1" and 2 give "12".
    QTest::newRow("append value") << "<A><B>1</B></A>" << QStringList{"A", "B"} << QVariant(2)
                                  << xml::SetNodeOptions(xml::AppendValue) << "<A><B>12</B></A>";
    // MissingOnly leaves an existing element untouched. ExistingOnly, below, skips an absent one.
    QTest::newRow("missing only, exists") << "<A><B>1</B></A>" << QStringList{"A", "B"} << QVariant(2)
                                          << xml::SetNodeOptions(xml::MissingOnly) << "<A><B>1</B></A>";
    QTest::newRow("missing only, absent") << "<A></A>" << QStringList{"A", "B"} << QVariant(2)
                                          << (xml::AppendNew | xml::MissingOnly) << "<A><B>2</B></A>";
    QTest::newRow("existing only, absent") << "<A><B>1</B></A>" << QStringList{"A", "D"} << QVariant(2)
                                           << xml::SetNodeOptions(xml::ExistingOnly) << "<A><B>1</B></A>";
    QTest::newRow("existing only, exists") << "<A><B>1</B></A>" << QStringList{"A", "B"} << QVariant(2)
                                           << xml::SetNodeOptions(xml::ExistingOnly) << "<A><B>2</B></A>";
    // A self-closing "<B />" right before the parent's closing tag is expanded to hold the value.
    // The earlier "<C/>" stays as it is.
    QTest::newRow("self-closing at end of parent expanded")
        << "<A><C/><B /></A>" << QStringList{"A", "B"} << QVariant(7) << xml::SetNodeOptions(xml::AppendNew)
        << "<A><C/><B>7</B></A>";
    QTest::newRow("self-closing, chain below it")
        << "<A><B/></A>" << QStringList{"A", "B", "C"} << QVariant(7) << none << "<A><B><C>7</C></B></A>";
    // With a blank between "<B/>" and "</A>", the self-closing tag is not taken as the element, so
    // a new B is appended after the blank.
    QTest::newRow("self-closing not at end counts as missing")
        << "<A><B/> </A>" << QStringList{"A", "B"} << QVariant(7) << xml::SetNodeOptions(xml::AppendNew)
        << "<A><B/> <B>7</B></A>";
    // "<A" matches "<AB>", and its inner text runs up to the last "</A>". Replacing that inner
    // text drops "1</AB><A>2".
    QTest::newRow("prefix-matching tag found first")
        << "<AB>1</AB><A>2</A>" << QStringList{"A"} << QVariant(3) << none << "<AB>3</A>";
    // The search finds "<XML_SOUNDS_X>", but no "</XML_SOUNDS>" closes it. The parent therefore
    // counts as missing, and a whole new chain is appended.
    QTest::newRow("prefix-matching parent, child missing")
        << "<XML_SOUNDS_X>1</XML_SOUNDS_X>" << QStringList{"XML_SOUNDS", "B"} << QVariant(3)
        << xml::SetNodeOptions(xml::AppendNew) << "<XML_SOUNDS_X>1</XML_SOUNDS_X><XML_SOUNDS><B>3</B></XML_SOUNDS>";
    // An empty path returns the text unchanged.
    QTest::newRow("empty path") << "<A/>" << QStringList{} << QVariant(1) << none << "<A/>";
}

void TestXml::setNode()
{
    QFETCH(QString, text);
    QFETCH(QStringList, path);
    QFETCH(QVariant, value);
    QFETCH(xml::SetNodeOptions, flags);
    QFETCH(QString, result);
    // Keeping a copy proves that setNode returns a new string and leaves its input untouched.
    const QString before = text;
    QCOMPARE(xml::setNode(text, path, value, flags), result);
    QCOMPARE(text, before);
}

void TestXml::setNodeOneTag()
{
    const QString text = "<A>1</A><B>2</B>";
    // The single-tag overload behaves like a one-element path. Its default flags replace the
    // existing B, and true is written as 1.
    QCOMPARE(xml::setNode(text, "B", true, xml::AppendNew), xml::setNode(text, QStringList{"B"}, true, xml::AppendNew));
    QCOMPARE(xml::setNode(text, "B", true), QString("<A>1</A><B>1</B>"));
}

void TestXml::escapeReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");

    QTest::newRow("url") << "rtsp://h/x?a=1&b=2" << "rtsp://h/x?a=1&b=2";
    QTest::newRow("markup") << "</A><B>\"'" << "</A><B>\"'";
    QTest::newRow("cyrillic and lines") << QString::fromUtf8("Камера 1\r\n\tвход") << QString::fromUtf8("Камера 1\r\n\tвход");
    // The control character U+0001 is dropped by escape, so the reader gets "ab" with no error.
    QTest::newRow("control dropped") << QString("a") + QChar(1) + "b" << "ab";
}

void TestXml::escapeReadsBack()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    // The escaped text is wrapped and parsed, and the reader must return the original without
    // reporting an error.
    QXmlStreamReader reader(xml::wrap("A", xml::escape(text)));
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.readElementText(), read);
    QVERIFY(!reader.hasError());
}

// unescape gives what a reader gives for the element's inner text, and the
// text itself where a reader would fail.
void TestXml::unescapeReadsAsReader_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("read");

    // Text produced by escape must come back unchanged through unescape, including the carriage
    // return.
    QTest::newRow("escaped back") << xml::escape("1 & 2 <x> \"'\r") << "1 & 2 <x> \"'\r";
    // The decimal and hex references are the same code point (1046 is 0x416), and both decode to
    // it.
    QTest::newRow("numeric references") << "&#1046;&#x416;" << QString::fromUtf8("ЖЖ");
    QTest::newRow("plain") << QString::fromUtf8("Телефон 1") << QString::fromUtf8("Телефон 1");
    QTest::newRow("bare ampersand kept") << "A & B" << "A & B";
    // An entity name that unescape does not decode is left exactly as written.
    QTest::newRow("unknown entity kept") << "&nbsp;" << "&nbsp;";
    QTest::newRow("empty") << "" << "";
}

void TestXml::unescapeReadsAsReader()
{
    QFETCH(QString, inner);
    QFETCH(QString, read);
    QCOMPARE(xml::unescape(inner), read);
}

QTEST_GUILESS_MAIN(TestXml)
#include "tst_xml.moc"
