// The look and the language start-up gives the application: the "Tvr3x"
// theme from the resources, the translators, and the splash form.
#include "shell/i18n.h"
#include "shell/splash.h"
#include "shell/style.h"
#include "tests/kernel/logcollector.h"

#include <QtTest>
#include <QtWidgets>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QRawFont>

namespace {

// Reads the whole file at path as UTF-8; a path that cannot be opened yields an empty string,
// which is how styleSheetOrder notices a missing sheet.
QString resourceText(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Counts the events of one type an object receives.
class EventCounter : public QObject
{
public:
    // Filtering starts as soon as the counter is built, so only events after construction are
    // counted. The watched object must outlive the counter, because the destructor removes the
    // filter from it. In fontStyleAndAttributes the view belongs to a window declared before the
    // counter, so the counter is destroyed first.
    EventCounter(QObject* watched, QEvent::Type type) : watched(watched), type(type)
    {
        watched->installEventFilter(this);
    }
    ~EventCounter() override
    {
        watched->removeEventFilter(this);
    }

    // Number of matching events seen since construction; tests read it directly.
    int count = 0;

    // Counts without swallowing anything: the base eventFilter returns false, so the watched
    // object still receives every event.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == type)
            ++count;
        return QObject::eventFilter(object, event);
    }

private:
    QObject* watched;
    QEvent::Type type;
};

} // namespace

// Qt Test runs these slots in declaration order, and the tests rely on it: themeWithoutFolder sees
// the process before any real theme, and each test after fontStyleAndAttributes finds the Tvr3x
// font, style sheet and QML style already applied.
class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Installed once before the first slot, so that clear, contains, count and logged in later
        // tests have captured messages to work on.
        logcollector::install();
    }

    // Runs before the real theme: a theme without a folder leaves the widgets'
    // look alone but still selects the QML controls' style of its name.
    void themeWithoutFolder()
    {
        // The font is taken before stylize, so the comparison further down shows that the
        // folderless theme left the application font unchanged.
        const QFont font = QApplication::font();
        // Only messages from this one stylize call are then checked.
        logcollector::clear();
        velmor::style::stylize(*qApp, QStringLiteral("Nope"));

        QCOMPARE(velmor::style::currentTheme, QStringLiteral("Nope"));
        QVERIFY(!QApplication::testAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles));
        QVERIFY(qApp->styleSheet().isEmpty());
        QCOMPARE(QApplication::font(), font);
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Nope"));
        // The folderless run logs both the request and the result, but without the "(default)"
        // marker that the Tvr3x run logs.
        QVERIFY(logcollector::contains(QStringLiteral("[style] set Nope")));
        QVERIFY(logcollector::contains(QStringLiteral("[style] = Nope")));
        QVERIFY(!logcollector::contains(QStringLiteral("(default)")));
    }

    void fontStyleAndAttributes()
    {
        // Set to true beforehand so that the check after stylize proves the theme switches the
        // attribute off rather than merely leaving it unset.
        QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
        // A view inside a window hears of an application font only when it
        // is set for its class too.
        QWidget window;
        EventCounter classFontSet(new QListView(&window), QEvent::ApplicationFontChange);
        logcollector::clear();
        velmor::style::stylize(*qApp, QStringLiteral("Tvr3x"));
        // A count of 0 shows that stylize itself gives item views no class font; that happens at
        // the first focus change, checked in itemViewFontOnFirstFocusChange.
        QCOMPARE(classFontSet.count, 0);

        const QFont font = QApplication::font();
        QCOMPARE(font.family(), QStringLiteral("PT Sans"));
        // QFontInfo reports the family that was actually resolved, so this proves the bundled face
        // matched rather than only being requested.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("PT Sans"));
        QCOMPARE(font.pointSize(), 11);
        QVERIFY(!font.kerning());
        QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
        // The tolerance of 1/64 admits a value rounded to a 64th: 0.3 rounds to 19/64 = 0.296875,
        // which is off by about 0.003.
        QVERIFY(qAbs(font.letterSpacing() - 0.3) < 1.0 / 64);
        QVERIFY(!QApplication::testAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles));
        // With a style sheet the application's style wraps the widget style.
        QStyle* style = QApplication::style();
        // If the application style has a child style (the wrapper case), the child is compared;
        // otherwise the application style itself is compared.
        if (auto* widgetStyle = style->findChild<QStyle*>())
            style = widgetStyle;
        QCOMPARE(style->objectName(), QStringLiteral("windows"));
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Tvr3x"));

        // Sixteen loads, one for each face listed in themeFonts_data.
        QCOMPARE(logcollector::count(QStringLiteral("[style] load font ")), 16);
        QVERIFY(logcollector::contains(QStringLiteral("[style] load font PTSans-Regular")));
        QVERIFY(logcollector::contains(QStringLiteral("[style] = Tvr3x (default)")));
        // The other families of the theme must be registered in the font database as well, and not
        // only the one used as the application font.
        for (const char* family : {"PT Sans Caption", "PT Sans Narrow", "PT Serif", "PT Serif Caption", "PT Mono"})
            QVERIFY2(QFontDatabase().hasFamily(QLatin1String(family)), family);
    }

    // The build copies the faces from the system; each must be the one its name promises.
    void themeFonts_data()
    {
        // Each row gives a font file relative to the theme's fonts folder, plus the family and
        // style names the file itself must declare.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        const char* faces[][3] = {
            {"ptsans/PTSans-Regular.ttf", "PT Sans", "Regular"},
            {"ptsans/PTSans-Italic.ttf", "PT Sans", "Italic"},
            {"ptsans/PTSans-Bold.ttf", "PT Sans", "Bold"},
            {"ptsans/PTSans-BoldItalic.ttf", "PT Sans", "Bold Italic"},
            {"ptsans/PTSans-Caption.ttf", "PT Sans Caption", "Regular"},
            {"ptsans/PTSans-CaptionBold.ttf", "PT Sans Caption", "Bold"},
            {"ptsans/PTSans-Narrow.ttf", "PT Sans Narrow", "Regular"},
            {"ptsans/PTSans-NarrowBold.ttf", "PT Sans Narrow", "Bold"},
            {"ptserif/PTSerif-Regular.ttf", "PT Serif", "Regular"},
            {"ptserif/PTSerif-Italic.ttf", "PT Serif", "Italic"},
            {"ptserif/PTSerif-Bold.ttf", "PT Serif", "Bold"},
            {"ptserif/PTSerif-BoldItalic.ttf", "PT Serif", "Bold Italic"},
            {"ptserif/PTSerif-Caption.ttf", "PT Serif Caption", "Regular"},
            {"ptserif/PTSerif-CaptionItalic.ttf", "PT Serif Caption", "Italic"},
            {"ptmono/PTMono-Regular.ttf", "PT Mono", "Regular"},
            {"ptmono/PTMono-Bold.ttf", "PT Mono", "Bold"},
        };
        // Each row is named after its file, so a failure names the face.
        for (const auto& face : faces)
            QTest::newRow(face[0]) << face[0] << face[1] << face[2];
    }

    void themeFonts()
    {
        QFETCH(QString, file);
        QFETCH(QString, family);
        QFETCH(QString, style);
        QFile ttf(QStringLiteral(":/style/Tvr3x/fonts/") + file);
        QVERIFY(ttf.open(QIODevice::ReadOnly));
        // QRawFont reads the names straight from the file's bytes, so the check does not depend on
        // which fonts the system has installed; the size has no bearing on the names.
        const QRawFont font(ttf.readAll(), 12);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), family);
        QCOMPARE(font.styleName(), style);
    }

    // The numbered sheets ignore case in their order; the theme's own sheet comes last.
    void styleSheetOrder()
    {
        // The array order is the expected load order. The application sheet must equal these files
        // concatenated in exactly this order, followed by Tvr3x.css.
        const char* sheets[] = {
            "0 common",      "1 button",        "1 checkbox",       "1 edit",           "1 frame",
            "1 groupbox",    "1 label",         "1 progressbar",    "1 scrollbar",      "1 splitter",
            "1 statusbar",   "1 tab",           "1 view",           "2 calendar",       "5 forms",
            "7 #AboutForm",  "7 #DateSelect",   "7 #LoginForm",     "7 #MsgForm",       "7 #QuitConfirm",
            "7 #Splash",     "7 #VelmorLogo",
        };
        QString expected;
        QStringList loaded;
        for (const char* sheet : sheets) {
            const QString text = resourceText(QStringLiteral(":/style/Tvr3x/%1.css").arg(QLatin1String(sheet)));
            // An empty text means the resource is missing or empty; the sheet's name is shown in
            // the failure.
            QVERIFY2(!text.isEmpty(), sheet);
            expected += text;
            // The expected log lines are built in the same order, so the later comparison checks
            // both which sheets were loaded and in what order.
            loaded << QStringLiteral("[style] load css ") + QLatin1String(sheet);
        }
        const QString own = resourceText(QStringLiteral(":/style/Tvr3x.css"));
        // Checking for #MainWindow shows that the theme's own sheet really was read, not some
        // other file.
        QVERIFY(own.contains(QStringLiteral("#MainWindow")));
        expected += own;
        // Exact string equality: any separator, reordering or missing sheet makes this fail.
        QCOMPARE(qApp->styleSheet(), expected);

        // Only "load css" lines are kept, in logged order. The log still holds them because
        // nothing has cleared it since the clear before the Tvr3x stylize call in
        // fontStyleAndAttributes.
        QStringList logged = logcollector::logged().filter(QStringLiteral("[style] load css "));
        QCOMPARE(logged, loaded);
    }

    // Widgets choose their variant of the style sheet by class, object name
    // and the "styleclass" property.
    void styleClasses_data()
    {
        // kind selects the widget class. An empty styleclass leaves the property unset, and an
        // empty colour skips the colour check.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("styleclass");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<bool>("bold");
        // Sizes are relative to the 11 pt application font: "size+1" gives 12, "spec-2" gives 9,
        // and "link+1" gives 12.
        QTest::newRow("plain label") << "label" << "" << 11 << "" << false;
        QTest::newRow("size+1") << "label" << "size+1" << 12 << "" << false;
        QTest::newRow("spec-2") << "label" << "spec-2" << 9 << "#83858d" << false;
        QTest::newRow("spec") << "label" << "spec" << 11 << "#83858d" << false;
        QTest::newRow("link+1") << "label" << "link+1" << 12 << "#0000ff" << false;
        QTest::newRow("descr") << "label" << "descr" << 8 << "#000080" << false;
        QTest::newRow("error") << "label" << "error" << 11 << "#f10000" << true;
        QTest::newRow("pwdrule-title") << "label" << "pwdrule-title" << 10 << "" << true;
        QTest::newRow("large frame") << "frame" << "large" << 13 << "" << false;
        QTest::newRow("terminal") << "terminal" << "terminal" << 9 << "#33e033" << false;
    }

    void styleClasses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, styleclass);
        QFETCH(int, pointSize);
        QFETCH(QString, colour);
        QFETCH(bool, bold);
        QScopedPointer<QWidget> widget;
        // Labels and frames paint their text with WindowText; the plain text edit chosen below
        // uses Text, so the role is switched there.
        QPalette::ColorRole role = QPalette::WindowText;
        if (kind == QLatin1String("label")) {
            widget.reset(new QLabel(QStringLiteral("Текст")));
        } else if (kind == QLatin1String("frame")) {
            widget.reset(new QFrame);
        } else {
            // Every kind other than "label" and "frame" (in the rows, only "terminal") gets a
            // QPlainTextEdit.
            widget.reset(new QPlainTextEdit);
            role = QPalette::Text;
        }
        // The property is set before polishing, because style sheet rules are matched when the
        // widget is polished.
        if (!styleclass.isEmpty())
            widget->setProperty("styleclass", styleclass);
        // Applies the application style sheet now, without showing the widget, so that font and
        // palette reflect the matching rules.
        widget->ensurePolished();
        QCOMPARE(widget->font().pointSize(), pointSize);
        QCOMPARE(widget->font().bold(), bold);
        if (!colour.isEmpty())
            QCOMPARE(widget->palette().color(role).name(), colour);
        if (kind == QLatin1String("terminal"))
            QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("PT Mono"));
    }

    // The item views take the application font as the class font at the
    // first change of focus, and only then.
    void itemViewFontOnFirstFocusChange()
    {
        // None of the earlier tests gives a shown widget focus, so the focus changes here are the
        // process's first.
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        auto* view = new QListView(&window);
        second->move(0, 40);
        view->move(0, 80);
        // The counter is attached before the window is shown, so an event sent at the first focus
        // change is counted.
        EventCounter classFontSet(view, QEvent::ApplicationFontChange);
        window.show();
        // Activating the window lets setFocus give real focus, since only widgets in the active
        // window report hasFocus.
        QApplication::setActiveWindow(&window);
        first->setFocus();
        // Retries while processing events, for up to 5000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(first->hasFocus(), 5000);
        // Exactly one ApplicationFontChange reached the view, and the class font for
        // QAbstractItemView now equals the application font.
        QCOMPARE(classFontSet.count, 1);
        QCOMPARE(QApplication::font("QAbstractItemView"), QApplication::font());

        second->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(second->hasFocus(), 5000);
        // A second focus change sends no further event, so the count stays at 1.
        QCOMPARE(classFontSet.count, 1);
    }

    // Controls the theme's QML style does not provide come from the default style.
    void quickControlsStyle()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // Style comes from the theme's module, while Button comes from QtQuick.Controls under the
        // selected style.
        component.setData("import QtQuick 2.12\n"
                          "import QtQuick.Controls 2.12\n"
                          "import Velmor.Themes.Tvr3x 1.0\n"
                          "Button { text: Style.fontFamily }\n",
                          QUrl());
        QScopedPointer<QObject> button(component.create());
        // create returns null when the QML fails; errorString then says why.
        QVERIFY2(button, qPrintable(component.errorString()));
        // The text is bound to Style.fontFamily, so "PT Sans" proves that the theme's Style object
        // was reached and carries the theme font.
        QCOMPARE(button->property("text").toString(), QStringLiteral("PT Sans"));
        // Loading QML does not change the selected quick style.
        QCOMPARE(QQuickStyle::name(), QStringLiteral("Tvr3x"));
    }

    void splash()
    {
        QDialog dialog(nullptr, Qt::SplashScreen);
        Ui_Splash ui;
        // setupUi gives the dialog the object name "Splash", which matches the "7 #Splash" sheet;
        // the named dialog at the end of the test shows that an existing name is kept.
        ui.setupUi(&dialog);
        QCOMPARE(dialog.objectName(), QStringLiteral("Splash"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Загрузка..."));
        QCOMPARE(ui.labelTop->text(), QStringLiteral("Интегрированная система безопасности"));
        QCOMPARE(ui.labelProject->text(), QStringLiteral("ТАВИРО-А"));
        QCOMPARE(ui.labelVersion->text(), QStringLiteral("Версия:"));
        QCOMPARE(ui.labelBuild->text(), QStringLiteral("Сборка:"));
        // These are the placeholders before start-up fills in real values.
        QCOMPARE(ui.version->text(), QStringLiteral("0.0.0"));
        QCOMPARE(ui.build->text(), QStringLiteral("0"));
        QCOMPARE(ui.labelInfo->text(), QStringLiteral("Загрузка..."));
        // Equal minimum and maximum mean a fixed 315×205 size before showing.
        QCOMPARE(dialog.minimumSize(), QSize(315, 205));
        QCOMPARE(dialog.maximumSize(), QSize(315, 205));

        // What start-up fills in.
        ui.labelApplication->setText(QStringLiteral("Пост оператора"));
        ui.version->setText(QStringLiteral("3.8.3"));
        ui.build->setText(QStringLiteral("12 (13.12.2026)"));
        ui.labelInfo->setText(QStringLiteral("Шаг 3. Звуковые оповещения..."));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString root = qEnvironmentVariable("OPDESK_ROOT");
        // mkpath creates the folder for the screenshot, or succeeds if it already exists.
        QVERIFY(QDir().mkpath(root));
        // grab renders the exposed dialog, with the longer texts filled in, into an image saved as
        // splash.png.
        QVERIFY(dialog.grab().save(root + QStringLiteral("/splash.png")));
        // Shown, the fixed-size layout holds the dialog at the size its
        // texts need, and none of them is cut.
        QCOMPARE(dialog.minimumSize(), dialog.size());
        QCOMPARE(dialog.maximumSize(), dialog.size());
        // A label narrower or lower than its size hint would clip its text; the label's object
        // name appears in the failure.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->objectName()));
        }
        // Checked after showing, when the style sheet has been applied to the dialog's labels.
        QCOMPARE(ui.labelProject->font().pointSize(), 14);
        QVERIFY(ui.labelProject->font().bold());
        QCOMPARE(ui.labelProject->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(ui.labelInfo->palette().color(QPalette::WindowText), QColor(Qt::black));

        // A dialog that already has a name keeps it.
        QDialog named;
        // The name is set before setupUi, so the check after it shows that setupUi does not
        // overwrite a name.
        named.setObjectName(QStringLiteral("Other"));
        Ui_Splash().setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("Other"));
    }

    // Rows in order: the translators are the process's own, and the second
    // row installs the framework's one for good.
    void translate_data()
    {
        // Each row gives the locale, the expected number of LanguageChange events, and the exact
        // expected "[lang]" log lines.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("installed");
        QTest::addColumn<QStringList>("logged");
        // For zu_ZA no framework translation is found, so nothing is installed, no event arrives,
        // and only the "set" line is logged.
        QTest::newRow("no framework translation") << "zu_ZA" << 0 << QStringList{"[lang] set zu_ZA"};
        // The framework's translations folder; the "loaded" log line names it.
        const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
        // The ru_RU translator stays installed after this row, so any row placed after it would
        // start with Russian already in effect.
        QTest::newRow("framework translation only")
            << "ru_RU" << 1 << QStringList{"[lang] set ru_RU", "[lang] loaded " + folder, "[lang] = ru_RU"};
    }

    void translate()
    {
        QFETCH(QString, locale);
        QFETCH(int, installed);
        QFETCH(QStringList, logged);
        logcollector::clear();
        {
            // Installing a translator sends the application one LanguageChange, so the count
            // equals the number of translators installed. The block removes the filter from qApp
            // before the checks.
            EventCounter changes(qApp, QEvent::LanguageChange);
            velmor::i18n::translate(*qApp, QLocale(locale));
            QCOMPARE(changes.count, installed);
        }

        QCOMPARE(velmor::i18n::currentLocale.name(), locale);
        // Only "[lang]" lines are compared, and the clear at the start of the row limits them to
        // this call.
        QCOMPARE(logcollector::logged().filter(QStringLiteral("[lang]")), logged);
        if (installed)
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    }
};

// QTEST_MAIN creates the application and runs the slots in order; the moc include is needed
// because Q_OBJECT is in a .cpp file.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
