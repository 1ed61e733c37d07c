/*
 * Sets the Qt application and organisation names and version, then loads the installation
 * identifier, on the first getInstance() call.
 */
#include "core/app/global.h"

#include "core/app/appenv.h"
#include "core/app/version.h"

#include <QCoreApplication>

namespace velmor::tvra {

Global::Global()
    : QObject(nullptr)
{
    QCoreApplication::setApplicationName(applicationName);
    QCoreApplication::setApplicationVersion(utils::verinfo(true, false));
    QCoreApplication::setOrganizationName(orgName);
    QCoreApplication::setOrganizationDomain(QStringLiteral("velmor.ru"));
    initguid();
}

Global* Global::getInstance()
{
    // A function-local static, so the constructor runs once, on the first call.
    static Global instance;
    return &instance;
}

} // namespace velmor::tvra
