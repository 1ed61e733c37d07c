/*
 * Holds the process-wide translators and the locale they were installed for. translate loads the
 * framework catalogue from the Qt translations folder and the program catalogue from the
 * resources, falling back to DEFLANG when the locale has none. It then reports the resulting
 * language at info level only if at least one translator was installed.
 */
#include "shell/i18n.h"
#include "core/app/log.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>

namespace velmor::i18n {

QLocale currentLocale;
QTranslator qtTranslator;
QTranslator rcTranslator;
const QString TOOL = QStringLiteral("[lang]");
const QString RESPATH = QStringLiteral(":/i18n/");
const QString DEFLANG = QStringLiteral("ru_RU");

void translate(QApplication& application, QLocale locale)
{
    // This is recorded before any load, so currentLocale names the requested locale even when
    // neither catalogue loads.
    currentLocale = locale;
    qDebug().noquote() << TOOL << "set" << locale.name();

    bool qtInstalled = false;
    const QString qtFolder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (qtTranslator.load(QStringLiteral("qt_") + locale.bcp47Name(), qtFolder)) {
        velmor::tvra::log::traceLine().noquote() << TOOL << "loaded" << qtFolder;
        // The translator is installed only when its file loaded; a failed load leaves qtInstalled
        // false.
        qtInstalled = application.installTranslator(&qtTranslator);
    }

    bool fallback = false;
    QString file = RESPATH + locale.name() + QStringLiteral(".qm");
    if (!rcTranslator.load(file)) {
        file = RESPATH + DEFLANG + QStringLiteral(".qm");
        // When neither the locale's nor the default resource catalogue exists, the framework
        // translation alone decides whether the language is reported.
        if (!rcTranslator.load(file)) {
            if (qtInstalled)
                qInfo().noquote() << TOOL << "=" << locale.name();
            return;
        }
        fallback = true;
    }
    velmor::tvra::log::traceLine().noquote() << TOOL << "loaded" << file;

    const bool rcInstalled = application.installTranslator(&rcTranslator);
    // For example, locale de_DE with no de_DE.qm but with ru_RU.qm present logs "[lang] = de_DE
    // (default)".
    if (qtInstalled || rcInstalled) {
        if (fallback)
            qInfo().noquote() << TOOL << "=" << locale.name() << "(default)";
        else
            qInfo().noquote() << TOOL << "=" << locale.name();
    }
}

} // namespace velmor::i18n
