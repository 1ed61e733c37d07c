// The operator's profile and the main window: applying a profile that was
// assigned, and saving the windows' state into the current profile.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/gui/profileview.h"
#include "devices/choosedinode.h"
#include "uikit/qtablegrid.h"
#include "uikit/qtreegrid.h"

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

// Copies the main window's, the card image window's and, when asked, the
// dictionary chooser's records under the profile's read lock, which is
// released whatever happens.
void copyWindowRecords(const Profile& profile, Profile::MainWindowProperties& mainWindow,
                       std::unique_ptr<Profile::WidgetProperties>& wndScheme,
                       Profile::ChoosedinodeProperties* chooseDinode = nullptr)
{
    profile.beginRead();
    try {
        mainWindow = profile.widgets.mainWindow;
        if (chooseDinode)
            *chooseDinode = profile.widgets.chooseDinode;
        if (profile.widgets.wndScheme)
            wndScheme = std::make_unique<Profile::WidgetProperties>(*profile.widgets.wndScheme);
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

} // namespace

// The window's geometry, its six grids, the card-range splitter and the card
// image window follow the profile. The records are copied under the
// profile's read lock and applied after it is released, so that no lock is
// held while the widgets lay themselves out.
void MainWindow::assignProfile(SharedProfile profile, bool init)
{
    Q_UNUSED(init)
    if (!profile)
        return;
    Profile::MainWindowProperties mainWindow;
    std::unique_ptr<Profile::WidgetProperties> wndScheme;
    try {
        copyWindowRecords(*profile, mainWindow, wndScheme);
        profileview::applyTo(mainWindow, this, -1);
        profileview::applyTo(mainWindow.custdiapObjs, ui->treeView_Custdiapobjs);
        profileview::applyTo(mainWindow.evtape, ui->tableView_Evtape);
        profileview::applyTo(mainWindow.history, ui->tableView_History);
        profileview::applyTo(mainWindow.alarmpot, ui->tableView_Alarmpot);
        profileview::applyTo(mainWindow.xolist, ui->tableView_Xolist);
        profileview::applyTo(mainWindow.operlog, ui->tableView_Operlog);
        if (mainWindow.splitter.valid)
            ui->splitter_CustdiapsV->setSizes({mainWindow.splitter.first, mainWindow.splitter.second});
        if (wndScheme) {
            profileview::applyTo(*wndScheme, &wndCustimg, -1);
            wndCustimg.show();
        }
    } catch (...) {
        // What was applied stays applied; a profile that cannot be read
        // changes nothing.
    }
}

// Every record is computed first; the write itself only exchanges them, so
// that the profile the Kernel receives is never half copied. The records of
// windows this window does not hold yet keep what the profile held.
void MainWindow::on_action_SaveProfile_triggered()
{
    const SharedProfile profile = ProfileManager::getInstance()->current();
    if (!profile)
        return;

    Profile::MainWindowProperties mainWindow;
    std::unique_ptr<Profile::WidgetProperties> wndScheme;
    Profile::ChoosedinodeProperties chooseDinode;
    try {
        copyWindowRecords(*profile, mainWindow, wndScheme, &chooseDinode);
        chooseDinode.set(&ChooseDinode::rectWindow);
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
    } catch (...) {
        qWarning().noquote() << "[profile] the window settings could not be taken; the profile is left as it was";
        return;
    }

    profile->beginWrite(false);
    swapRecords(profile->widgets.mainWindow, mainWindow);
    swapRecords(profile->widgets.chooseDinode, chooseDinode);
    Profile::WidgetProperties* oldScheme = profile->widgets.wndScheme;
    profile->widgets.wndScheme = wndScheme.release();
    profile->endWrite(Profile::Widgets);
    delete oldScheme;
}
