#pragma once

// The program's language: the framework's own translation for the system
// locale, and the program's translation when the resources carry one.

#include <QLocale>
#include <QString>
#include <QTranslator>

class QApplication;

namespace velmor::i18n {

extern QLocale currentLocale;
extern QTranslator qtTranslator;
extern QTranslator rcTranslator;
extern const QString TOOL;
extern const QString RESPATH;
extern const QString DEFLANG;

// Installs the translators; start-up calls it once with the system locale.
void translate(QApplication& application, QLocale locale);

} // namespace velmor::i18n
