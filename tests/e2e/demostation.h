// What the end-to-end tests share of an operator's station against the demo:
// the test's own root with the folders the program writes to and the key
// reader's control file, the demo Kernel with an operator and his key, the
// configuration naming the Kernel and the reaction web service, the
// workstation's log without the simulators' lines, laying the key at the
// login dialog, and what the main window shows of the alarm categories, the
// card panel and the equipment complex's range.
#pragma once

#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "tests/sim/kernel/kerneldemo.h"
#include "tests/sim/kernel/kernellogin.h"
#include "tests/sim/kernel/kernelsim.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace demostation {

// How long a wait for an answer, a window or a state lasts at most: a guard
// against a hang, never what a test asserts; a minute, so that a loaded
// two-core machine never runs into it.
constexpr int waitMs = 60000;

// The demo key's ROM as the reader reads it, and the key number the
// workstation makes of it (the serial, most significant byte first).
inline const QByteArray keyRom = "0107a3c5e901420a";
inline const QString keyText = QStringLiteral("4201E9C5A307");

inline QString controlFile(const QString& root)
{
    return root + QStringLiteral("/keyreader");
}

// A fresh root with the program's folders (and `more` below it), and the key
// reader reading its empty control file.
inline bool prepareRoot(const QString& root, const QStringList& more = {})
{
    if (root.isEmpty())
        return false;
    QDir(root).removeRecursively();
    QStringList folders{QStringLiteral("/etc/velmor/taviroa-arm"), QStringLiteral("/var/log/velmor/taviroa-arm"),
                        QStringLiteral("/var/opt/velmor/taviroa-arm"), QStringLiteral("/tmp/runtime"),
                        QStringLiteral("/home")};
    for (const QString& folder : folders + more) {
        if (!QDir().mkpath(root + folder))
            return false;
    }
    qputenv("OPDESK_KEYREADER_FILE", controlFile(root).toLocal8Bit());
    return QFile(controlFile(root)).open(QIODevice::WriteOnly);
}

// The demo Kernel listening, with the operator, his password and the demo key.
inline bool startKernel(std::unique_ptr<KernelSim>& kernel, KernelDemo*& demo, const KernelDemo::Options& options,
                        const QString& password)
{
    kernel = std::make_unique<KernelSim>();
    demo = new KernelDemo(kernel.get(), options, kernel.get());
    demo->login()->addAccount(QStringLiteral("operator"), password, 1);
    demo->login()->addKey(keyText, QStringLiteral("operator"));
    return kernel->listen();
}

// The program's configuration: the Kernel and the reaction web service on
// this machine, the service's dispatcher with his password.
inline bool writeConfiguration(const QString& root, int kernelPort, int webPort, const QString& webPassword)
{
    QFile configuration(root + QStringLiteral("/etc/velmor/taviroa-arm/opdesk.conf"));
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[OPDESK]\nCOUNT=1\nCOUNT_GRDWEB=1\n"
                                        "[OPDESK CONNECTIONS 1]\nPULT ACTIVE=1\nPULT NAME=Симулятор ядра\n"
                                        "Kernel Host=127.0.0.1\nKernel Port=%1\nPULT NUMBER=1\n"
                                        "[OPDESK GRDWEB CONNECTIONS 1]\nGRDWEB_ID=1\nGRDWEB_ACTIVE=1\n"
                                        "GRDWEB_NAME=Симулятор реагирования\nGRDWEB_SERVER=http://127.0.0.1\n"
                                        "GRDWEB_PORT=%2\nGRDWEB_USE_PROXY=0\nGRDWEB_LOGIN=dispatcher\n"
                                        "GRDWEB_PASSWORD=%3\n")
                             .arg(kernelPort)
                             .arg(webPort)
                             .arg(webPassword);
    return configuration.write(text.toUtf8()) > 0;
}

// The program's real start-up, whose error message fails the test.
inline std::unique_ptr<velmor::shell::Startup> failingStartup()
{
    return std::make_unique<velmor::shell::Startup>([](const QString& title, const QString& text) {
        QFAIL(qPrintable(title + QStringLiteral(": ") + text));
    });
}

inline QtMessageHandler& workstationHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// The simulators run in the test's process but are the peers: their own
// lines (which quote what they receive) stay out of the workstation's log.
inline void logWithoutPeers()
{
    workstationHandler() = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.startsWith(QLatin1String("[kernelsim]")))
            workstationHandler()(type, context, text);
    });
}

inline int kernelState()
{
    int state = -1;
    Director::getInstance()->useTvrkernel(1, [&state](const Tvrkernel* link) { state = int(link->state()); });
    return state;
}

inline QWidget* shownLoginForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<LoginForm*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The demo key laid on the reader: the Kernel's link comes online and the
// login dialog goes; the key is lifted again.
inline bool layKey(const QString& root)
{
    QFile control(controlFile(root));
    if (!control.open(QIODevice::WriteOnly) || control.write(keyRom + '\n') < 0)
        return false;
    control.close();
    if (!QTest::qWaitFor([] { return kernelState() == int(Tvrkernel::Online); }, waitMs))
        return false;
    if (!QFile(controlFile(root)).open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return QTest::qWaitFor([] { return shownLoginForm() == nullptr; }, waitMs);
}

// The tab of the alarm category, or -1.
inline int potTab(const QTabBar* bar, int idpot)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabData(i).toInt() == idpot)
            return i;
    }
    return -1;
}

// A text of the card information panel's card page (its shown text, or
// another property such as its hint's "content"), or "<none>".
inline QString cardText(const QWidget* window, const char* name, const char* property = "text")
{
    auto* panel = window->findChild<QQuickWidget*>(QStringLiteral("quick_Deskinfo"));
    QObject* page = panel && panel->rootObject() ? panel->rootObject()->findChild<QObject*>(QStringLiteral("custinfo"))
                                                 : nullptr;
    QObject* item = page ? page->findChild<QObject*>(QLatin1String(name)) : nullptr;
    return item ? item->property(property).toString() : QStringLiteral("<none>");
}

// The first panel of the demo's equipment complex (card 1) current, and the
// complex's range chosen in the range list, as the operator picks it.
inline bool chooseEquipmentRange(const QWidget* window, const KernelDemo* demo)
{
    int panel = -1;
    for (const KernelData::Object& object : demo->data().objects) {
        if (object.label == QStringLiteral("ППК 1"))
            panel = object.id;
    }
    if (panel <= 0 || Director::getInstance()->setCurrent(1, 1, panel) != Director::CurrentResult::success)
        return false;
    auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView_Custdiaplist"));
    if (!list)
        return false;
    const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                       QStringLiteral("Комплекс"), 1,
                                                       Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        return false;
    list->selectionModel()->select(found.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

} // namespace demostation
