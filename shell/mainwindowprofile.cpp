// The operator's profile and the main window: applying a profile that was
// assigned, and saving the windows' state into the current profile.

#include "shell/mainwindow.h"
#include "core/app/log.h"

#include "ui_mainwindow.h"

#include "core/gui/profileview.h"
#include "devices/choosedinode.h"
#include "devices/devsetup.h"
#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"
#include "uikit/tableform.h"

#include <QDebug>

#include <memory>
#include <utility>

namespace {

// Exchanges two main-window records member by member; nothing here allocates,
// so it cannot throw while the profile is locked for writing.
void swapRecords(Profile::MainWindowProperties& a, Profile::MainWindowProperties& b) noexcept
{
    std::swap(a.size, b.size);
    std::swap(a.position, b.position);
    std::swap(a.custdiapObjs, b.custdiapObjs);
    std::swap(a.evtape, b.evtape);
    std::swap(a.history, b.history);
    std::swap(a.alarmpot, b.alarmpot);
    std::swap(a.xolist, b.xolist);
    std::swap(a.operlog, b.operlog);
    std::swap(a.splitter.first, b.splitter.first);
    std::swap(a.splitter.second, b.splitter.second);
    std::swap(a.splitter.valid, b.splitter.valid);
}

// Copies the main window's, the card image window's, the pot windows' and,
// when asked, the dictionary chooser's and the set-up window's records under the profile's read lock,
// which is released whatever happens. A pot without a stored record is left
// out.
void copyWindowRecords(const Profile& profile, Profile::MainWindowProperties& mainWindow,
                       std::unique_ptr<Profile::WidgetProperties>& wndScheme,
                       QMap<int, Profile::AlarmpotProperties>& alarmpotForms,
                       Profile::ChoosedinodeProperties* chooseDinode = nullptr,
                       Profile::DevSetupProperties* devSetup = nullptr)
{
    profile.beginRead();
    try {
        mainWindow = profile.widgets.mainWindow;
        if (chooseDinode)
            *chooseDinode = profile.widgets.chooseDinode;
        if (devSetup)
            *devSetup = profile.widgets.devSetup;
        if (profile.widgets.wndScheme)
            wndScheme = std::make_unique<Profile::WidgetProperties>(*profile.widgets.wndScheme);
        for (auto it = profile.widgets.alarmpotForms.cbegin(); it != profile.widgets.alarmpotForms.cend(); ++it) {
            if (it.value())
                alarmpotForms.insert(it.key(), *it.value());
        }
    } catch (...) {
        profile.endRead();
        throw;
    }
    profile.endRead();
}

void swapRecords(Profile::ChoosedinodeProperties& a, Profile::ChoosedinodeProperties& b) noexcept
{
    std::swap(a.size, b.size);
    std::swap(a.position, b.position);
    std::swap(a.grid, b.grid);
}

void swapRecords(Profile::DevSetupProperties& a, Profile::DevSetupProperties& b) noexcept
{
    std::swap(a.size, b.size);
    std::swap(a.position, b.position);
    std::swap(a.splitter.first, b.splitter.first);
    std::swap(a.splitter.second, b.splitter.second);
    std::swap(a.splitter.valid, b.splitter.valid);
}

void swapRecords(Profile::VideoPoolProperties& a, Profile::VideoPoolProperties& b) noexcept
{
    std::swap(a.size, b.size);
    std::swap(a.position, b.position);
    a.cams.swap(b.cams);
}

// The records of every pot window the main window holds, shown or hidden, in
// ascending pot id. Each starts from the record the profile had for its pot,
// so that the columns of a window whose grid was never laid out in this run
// keep what was saved; pots without a window are left out.
QMap<int, Profile::AlarmpotProperties*> alarmpotRecords(const QMap<int, TableForm*>& forms,
                                                        const QMap<int, Profile::AlarmpotProperties>& saved)
{
    QMap<int, Profile::AlarmpotProperties*> records;
    try {
        for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
            if (!it.value())
                continue;
            auto record = std::make_unique<Profile::AlarmpotProperties>(saved.value(it.key()));
            profileview::set(*record, it.value(), it.value()->grid());
            records.insert(it.key(), record.release());
        }
    } catch (...) {
        qDeleteAll(records);
        throw;
    }
    return records;
}

// The profile's record of the floating operator log, copied under its read
// lock; null when it has none.
std::unique_ptr<Profile::OperlogProperties> copyOperlogRecord(const Profile& profile)
{
    std::unique_ptr<Profile::OperlogProperties> record;
    profile.beginRead();
    try {
        if (profile.widgets.operlogForm)
            record = std::make_unique<Profile::OperlogProperties>(*profile.widgets.operlogForm);
    } catch (...) {
        profile.endRead();
        throw;
    }
    profile.endRead();
    return record;
}

} // namespace

// The window's geometry, its six grids, the card-range splitter, the card
// image window, the camera pool and the pot windows follow the profile. The records are copied under the
// profile's read lock and applied after it is released, so that no lock is
// held while the widgets lay themselves out.
void MainWindow::assignProfile(SharedProfile profile, bool init)
{
    Q_UNUSED(init)
    if (!profile)
        return;
    Profile::MainWindowProperties mainWindow;
    std::unique_ptr<Profile::WidgetProperties> wndScheme;
    QMap<int, Profile::AlarmpotProperties> alarmpotSettings;
    try {
        copyWindowRecords(*profile, mainWindow, wndScheme, alarmpotSettings);
        profileview::applyTo(mainWindow, this, -1);
        profileview::applyTo(mainWindow.custdiapObjs, ui->treeView_Custdiapobjs);
        profileview::applyTo(mainWindow.evtape, ui->tableView_Evtape);
        profileview::applyTo(mainWindow.history, ui->tableView_History);
        profileview::applyTo(mainWindow.alarmpot, ui->tableView_Alarmpot);
        profileview::applyTo(mainWindow.xolist, ui->tableView_Xolist);
        profileview::applyTo(mainWindow.operlog, ui->tableView_Operlog);
        if (mainWindow.splitter.valid)
            ui->splitter_CustdiapsV->setSizes({mainWindow.splitter.first, mainWindow.splitter.second});
        if (std::shared_ptr<Profile::OperlogProperties> operlog = copyOperlogRecord(*profile)) {
            showOperlogForm([operlog](TableForm* form) { profileview::applyTo(*operlog, form, form->grid()); });
        }
        if (wndScheme) {
            profileview::applyTo(*wndScheme, &wndCustimg, -1);
            wndCustimg.show();
        }
        restoreVideoPool(*profile);
        restoreAlarmpotForms(alarmpotSettings);
    } catch (...) {
        // What was applied stays applied; a profile that cannot be read
        // changes nothing.
    }
    profile->beginRead();
    const int tapeLength = profile->events.tapeLength;
    profile->endRead();
    evtapeModel.eventsModel()->setCacheSize(tapeLength);
}

// Every record is computed first; the write itself only exchanges them, so
// that the profile the Kernel receives is never half copied. The records of
// windows this window does not hold yet keep what the profile held; the
// operator log's record goes when its window is not open.
void MainWindow::on_action_SaveProfile_triggered()
{
    const SharedProfile profile = ProfileManager::getInstance()->current();
    if (!profile)
        return;

    Profile::MainWindowProperties mainWindow;
    std::unique_ptr<Profile::WidgetProperties> wndScheme;
    QMap<int, Profile::AlarmpotProperties> savedAlarmpots;
    QMap<int, Profile::AlarmpotProperties*> alarmpots;
    Profile::ChoosedinodeProperties chooseDinode;
    Profile::DevSetupProperties devSetup;
    std::unique_ptr<Profile::OperlogProperties> operlog;
    Profile::VideoPoolProperties videoPool;
    try {
        copyWindowRecords(*profile, mainWindow, wndScheme, savedAlarmpots, &chooseDinode, &devSetup);
        chooseDinode.set(&ChooseDinode::rectWindow);
        devSetup.set(&DevSetup::rectWindow, QList<int>(DevSetup::sizeSplitter));
        profileview::set(mainWindow, this, ui->splitter_CustdiapsV->sizes(), ui->treeView_Custdiapobjs,
                         ui->tableView_Evtape, ui->tableView_History, ui->tableView_Alarmpot, ui->tableView_Xolist,
                         ui->tableView_Operlog);
        if (wndCustimg.isVisible()) {
            if (!wndScheme)
                wndScheme = std::make_unique<Profile::WidgetProperties>();
            profileview::set(*wndScheme, &wndCustimg);
        } else {
            wndScheme.reset();
        }
        alarmpots = alarmpotRecords(alarmpotForms, savedAlarmpots);
        if (operlogForm) {
            operlog = std::make_unique<Profile::OperlogProperties>();
            profileview::set(*operlog, operlogForm, operlogForm->grid());
        }
        videoPool = videoPoolRecord();
    } catch (...) {
        velmor::tvra::log::traceLine().noquote() << "[profile] the window settings could not be taken; the profile is left as it was";
        return;
    }

    profile->beginWrite(false);
    swapRecords(profile->widgets.mainWindow, mainWindow);
    swapRecords(profile->widgets.chooseDinode, chooseDinode);
    swapRecords(profile->widgets.devSetup, devSetup);
    Profile::WidgetProperties* oldScheme = profile->widgets.wndScheme;
    profile->widgets.wndScheme = wndScheme.release();
    profile->widgets.alarmpotForms.swap(alarmpots);
    Profile::OperlogProperties* oldOperlog = profile->widgets.operlogForm;
    profile->widgets.operlogForm = operlog.release();
    swapRecords(profile->widgets.videoPool, videoPool);
    profile->endWrite(Profile::Widgets);
    delete oldScheme;
    delete oldOperlog;
    qDeleteAll(alarmpots);
}
