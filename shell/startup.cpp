/*
 * Drives the workstation's start-up in one call to run. It registers the QML types and the group
 * panel's dictionary opener, reads the command line into the log and the switches, applies the
 * theme and the translation, and then builds the splash and calls runSteps. Each of the six steps
 * first goes through announce, which raises m_step and keeps the step's text. After a throw,
 * m_step and m_stepText therefore name the failed step, and they feed both the failure box and the
 * negated return value. The splash and its form exist only inside run, while the main window built
 * by step five stays in m_window.
 */
#include "shell/startup.h"

#include "admin/dicteditor.h"
#include "alarms/audio/soundcontroller.h"
#include "alarms/gzcontrolform.h"
#include "core/app/global.h"
#include "core/app/log.h"
#include "core/app/memdog.h"
#include "core/app/settings.h"
#include "core/app/version.h"
#include "core/records/tzinterval.h"
#include "custinfo/tzlist.h"
#include "custinfo/tztype.h"
#include "director/currenttz.h"
#include "director/director.h"
#include "kernel/transport/qlinx.h"
#include "reports/engine/qpreprep.h"
#include "shell/commandline.h"
#include "shell/i18n.h"
#include "shell/mainwindow.h"
#include "shell/splash.h"
#include "shell/style.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QLocale>
#include <QThread>
#include <qqml.h>

#include <exception>

namespace velmor::shell {

namespace {

const char* const qmlModule = "Velmor.TaviroA";

// Translations for this file are looked up in the "main" context, not in a class's context.
QString tr(const char* text)
{
    return QCoreApplication::translate("main", text);
}

// Schedule types of the card panels and the schedule viewer.
void registerQmlTypes()
{
    qDebug().noquote() << "LOAD" << "qmlreg...";
    qmlRegisterUncreatableType<TzType>(qmlModule, 1, 0, "TzType",
                                       QStringLiteral("You cannot create an instance of the TzType"));
    qmlRegisterType<TzList>(qmlModule, 1, 0, "TzList");
    qmlRegisterType<TzInterval>(qmlModule, 1, 0, "TzInterval");
    qmlRegisterType<CurrentTz>(qmlModule, 1, 0, "CurrentTz");
    qDebug().noquote() << "LOAD" << "qmlreg:" << "complete";
}

} // namespace

// The two replaceable steps default to the sound controller's singleton and a new main window.
// They can be overwritten after construction, as long as that happens before run.
Startup::Startup(FailurePresenter present)
    : loadSounds([] { audio::SoundController::getInstance(); })
    , buildMainWindow([] { return new MainWindow; })
    , m_present(std::move(present))
{
}

// run deletes the form and sets the pointer to null, so this delete acts only on a form left
// behind when run did not get that far; deleting null does nothing.
Startup::~Startup()
{
    delete m_splashForm;
}

// Steps are numbered from 1 by this counter. For example, the report engine's announce makes
// m_step 2, so a failure there returns -2. No event loop runs yet, so repaint draws the label at
// once, before the step's blocking work.
void Startup::announce(const QString& text)
{
    ++m_step;
    m_stepText = text;
    m_splashForm->labelInfo->setText(QStringLiteral("%1...").arg(text));
    m_splash->repaint();
    QThread::msleep(10);
}

void Startup::runSteps()
{
    // run sets m_memdog from the command line before calling runSteps, so the watchdog starts
    // ahead of the first announced step.
    if (m_memdog)
        Memdog::init(60);

    announce(tr("Загрузка сетевого драйвера"));
    qDebug().noquote() << "LOAD" << "linx...";
    io::QLinx::getInstance();
    qDebug().noquote() << "LOAD" << "linx:" << "complete";

    announce(tr("Загрузка модуля отчетов"));
    qDebug().noquote() << "LOAD" << "preprep...";
    // Only a missing file is forgiven here; any other exception leaves runSteps and fails step 2.
    try {
        QPreprep::getInstance();
        qDebug().noquote() << "LOAD" << "preprep:" << "complete";
    } catch (const FileNotFoundException& missing) {
        // Without the engine the workstation runs; printing is not offered.
        qDebug().noquote() << "LOAD" << "preprep:" << "file not found (" + missing.fileName + ")";
    }

    announce(tr("Загрузка аудио-ресурсов"));
    qDebug().noquote() << "LOAD" << "sound controller...";
    // An empty function skips the work, but the step still counts as announced.
    if (loadSounds)
        loadSounds();
    qDebug().noquote() << "LOAD" << "sound controller:" << "complete";

    announce(tr("Чтение параметров"));
    qDebug().noquote() << "LOAD" << "settings...";
    Settings::getInstance();
    qDebug().noquote() << "LOAD" << "settings:" << "complete";

    announce(tr("Инициализация интерфейса"));
    qDebug().noquote() << "LOAD" << "mainwindow...";
    // m_window takes ownership of the new window. With an empty builder m_window stays null, and
    // showMainWindow then does nothing.
    if (buildMainWindow)
        m_window.reset(buildMainWindow());
    qDebug().noquote() << "LOAD" << "mainwindow:" << "complete";

    announce(tr("Запуск приложения"));
    qDebug().noquote() << "LOAD" << "director...";
    // Events queued while the window was being built are handled before the director's reinit
    // runs.
    QCoreApplication::processEvents();
    Director::getInstance()->reinit();
    qDebug().noquote() << "LOAD" << "director:" << "complete";
}

// Shows the window and then calls preShow, in that order, and only when step five built a window.
void Startup::showMainWindow()
{
    if (m_window == nullptr)
        return;
    qDebug().noquote() << "LOAD" << "mainwindow:" << "show";
    m_window->show();
    qDebug().noquote() << "LOAD" << "mainwindow:" << "preShow";
    m_window->preShow();
}

int Startup::run(QApplication& application)
{
    // The lines before logging starts (the QML registration's, the
    // installation identifier's) are marked and logged like all others.
    tvra::log::hold();
    registerQmlTypes();
    // The group control panel sits below the editors: its " + " opens the
    // editor of the group statuses through this.
    GzControlForm::setDictEditorOpener(
        [](QWidget* parent, int idtvrkernel, int iddict) { DictEditor::show(parent, idtvrkernel, iddict); });
    tvra::Global::getInstance();

    // The log's current level is passed as the default, which the command line may override.
    const CommandLine commandLine = readCommandLine(QCoreApplication::arguments(), tvra::log::level());
    tvra::log::employ(application, commandLine.logLevel);
    applySwitches(commandLine);
    // Stored before runSteps reads it, and kept afterwards for memdogStarted.
    m_memdog = commandLine.memdog;

    style::stylize(application, QStringLiteral("Tvr3x"));
    i18n::translate(application, QLocale::system());

    // A top-level splash with no parent. The form's widgets become children of the dialog, but the
    // form object itself is owned and deleted separately.
    m_splash = new QDialog(nullptr, Qt::SplashScreen);
    m_splashForm = new Ui::Splash;
    m_splashForm->setupUi(m_splash);
    m_splashForm->labelApplication->setText(tr("Пост оператора"));
    m_splashForm->version->setText(utils::versionStr());
    m_splashForm->build->setText(utils::buildStr(false) + utils::comment(true));
    m_splash->show();

    m_step = 0;
    bool failed = false;
    QString message;
    try {
        // An exception of any type marks the run as failed. m_step is then the number of the step
        // whose announce ran last.
        runSteps();
    } catch (...) {
        failed = true;
        message = failureMessage(std::current_exception());
    }

    // On failure, a window that was already built is not shown, but it stays owned by m_window.
    if (!failed)
        showMainWindow();

    // The splash goes before either the failure box or the event loop.
    delete m_splash;
    m_splash = nullptr;
    delete m_splashForm;
    m_splashForm = nullptr;

    if (failed) {
        // The watchdog is left running: it ends with the process.
        m_present(failureTitle(QCoreApplication::applicationName(), m_stepText), failureText(message));
        // For example, a throw while building the main window (step 5) returns -5.
        return -m_step;
    }
    qDebug().noquote() << "LOAD" << "exec...";
    return 0;
}

} // namespace velmor::shell
