/*
 * Applies a named theme to the application in one call. stylize first registers the library's
 * resources. When ":/style/<theme>" is a folder whose qss.conf reads without error, it loads the
 * fonts under that folder, applies the font and attribute settings from the file, and sets one
 * style sheet joined from the folder's .css files. The QML controls' style is set from the same
 * name whether or not that folder exists, and the requested name is kept in currentTheme.
 */
#include "shell/style.h"
#include "core/app/log.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQuickStyle>
#include <QSettings>
#include <QWidget>

// The theme lives in this library's resources; a static library must register
// them before the first look-up.
static void initThemeResources()
{
    // The static initialiser runs these registrations once, however many times stylize is called.
    static const bool registered = [] {
        Q_INIT_RESOURCE(style);
        Q_INIT_RESOURCE(themefonts);
        Q_INIT_RESOURCE(qmlimports);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace velmor::style {

QString currentTheme;
const QString TOOL = QStringLiteral("[style]");

namespace {

const QString themesRoot = QStringLiteral(":/style/");
const QString quickStyles = QStringLiteral(":/qt-project.org/imports/Velmor/Themes");
const QString defaultTheme = QStringLiteral("Tvr3x");

void loadFonts(QString const& folder)
{
    // Fonts sit in one folder per family under "fonts", and both levels are read in name order. A
    // missing "fonts" folder loads nothing.
    const QDir fonts(folder + QStringLiteral("/fonts"));
    if (!fonts.exists())
        return;
    const QStringList families = fonts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& family : families) {
        const QDir files(fonts.filePath(family));
        for (const QFileInfo& file : files.entryInfoList(QDir::Files, QDir::Name)) {
            velmor::tvra::log::traceLine().noquote() << TOOL << "load" << "font" << file.completeBaseName();
            QFontDatabase::addApplicationFont(file.filePath());
        }
    }
}

// The item views take the application font once the first window has focus,
// so that a font the operator's settings put on the application later in
// start-up reaches them as well.
void setItemViewFontOnFirstFocusChange(QApplication& application)
{
    // A child of the application, so that it goes with it when no window
    // ever takes the focus.
    auto* context = new QObject(&application);
    // A direct connection with the helper object as its context. On the first focus change, the
    // slot copies the application font to the item views, cuts every connection from the
    // application to the helper, and schedules the helper's deletion, so the slot runs once.
    QObject::connect(
        &application, &QApplication::focusChanged, context,
        [&application, context] {
            QApplication::setFont(QApplication::font(), "QAbstractItemView");
            QObject::disconnect(&application, nullptr, context, nullptr);
            context->deleteLater();
        },
        Qt::DirectConnection);
}

void applySettings(QApplication& application, QSettings& settings)
{
    settings.beginGroup(QStringLiteral("QApplication"));
    if (settings.contains(QStringLiteral("font-family"))) {
        // A font-size missing from the file gives -1, which leaves QFont at its default point
        // size. Kerning defaults to on and letter spacing to 0 pixels.
        QFont font(settings.value(QStringLiteral("font-family")).toString(),
                   settings.value(QStringLiteral("font-size"), -1).toInt());
        font.setKerning(settings.value(QStringLiteral("font-kerning"), true).toBool());
        font.setLetterSpacing(QFont::AbsoluteSpacing, settings.value(QStringLiteral("font-spacing"), 0).toDouble());
        QApplication::setFont(font);
        setItemViewFontOnFirstFocusChange(application);
    }
    // This group is nested in the outer one, so the keys read are those under "QApplication/AA".
    // Each key is an attribute's number, and only the exact text "true" switches it on; any other
    // value, for example "1", switches it off.
    settings.beginGroup(QStringLiteral("AA"));
    for (const QString& key : settings.childKeys()) {
        const bool on = settings.value(key, QStringLiteral("false")).toString() == QLatin1String("true");
        QApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(key.toInt()), on);
    }
    // The two endGroup calls close both groups, which leaves the settings at their root.
    settings.endGroup();
    settings.endGroup();
}

QString joinedStyleSheet(QString const& folder)
{
    QString sheet;
    const QDir dir(folder);
    // Sheets are taken in case-insensitive name order, so rules from later files follow those of
    // earlier files in the joined text.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.css")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        velmor::tvra::log::traceLine().noquote() << TOOL << "load" << "css" << file.completeBaseName();
        QFile css(file.filePath());
        if (css.open(QIODevice::ReadOnly))
            sheet += QString::fromUtf8(css.readAll());
    }
    // The sheet named after the folder and lying beside it (":/style/Tvr3x.css" for the default
    // theme) is appended last. Files that cannot be opened add nothing.
    QFile application(folder + QStringLiteral(".css"));
    if (application.open(QIODevice::ReadOnly))
        sheet += QString::fromUtf8(application.readAll());
    return sheet;
}

} // namespace

void stylize(QApplication& application, QString theme)
{
    initThemeResources();
    QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, false);
    // Set before any check, so it holds the requested name even when the theme folder is missing.
    currentTheme = theme;
    qDebug().noquote() << TOOL << "set" << theme;

    const QString folder = themesRoot + theme;
    if (QFileInfo(folder).isDir()) {
        // The base widget style is replaced only when the theme folder exists.
        QApplication::setStyle(QStringLiteral("windows"));
        QSettings settings(folder + QStringLiteral("/qss.conf"), QSettings::IniFormat);
        if (settings.status() == QSettings::NoError) {
            loadFonts(folder);
            applySettings(application, settings);
            application.setStyleSheet(joinedStyleSheet(folder));
        }
    }

    // The QML controls look up the theme by its name under this import path.
    QQuickStyle::addStylePath(quickStyles);
    QQuickStyle::setStyle(theme);
    if (theme == defaultTheme)
        qInfo().noquote() << TOOL << "=" << theme << "(default)";
    else
        qInfo().noquote() << TOOL << "=" << theme;
}

} // namespace velmor::style
