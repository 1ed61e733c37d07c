// The alarms tab of the main window: one tab per alarm pot with its count and
// highlight, the grid of the current pot, the floating pot windows, and the
// alert: the profile's sound for the kind of alarm, the flashing task-bar
// entry and the stop of the sound.

#include "shell/mainwindow.h"
#include "core/app/log.h"

#include "ui_mainwindow.h"

#include "alarms/alarmpotmodel.h"
#include "alarms/alarmsmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "core/gui/profileview.h"
#include "core/profile/profilemanager.h"
#include "uikit/fontmanager.h"
#include "uikit/forms/msgform.h"
#include "uikit/itemdelegates.h"
#include "uikit/qtablegrid.h"
#include "uikit/tableform.h"
#include "uikit/tvrmvc.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

namespace {

// Keeps the alarms tab in step with the alarm pots. setAlarmpots rebuilds one tab per pot from the
// director's list, and updAlarmpots, fed by the volmeter, updates each tab's count and its icon,
// which is the highlight; setAlarmpot also keeps the alarms page's own icon on while any pot tab
// has one. doAlert finds the profile's sound for an alarm kind (a positive code) or an event (a
// negated code), plays it and flashes the task-bar entry, and stops a looping sound when its kind
// is rung off. Floating TableForm windows are kept in alarmpotForms, keyed by pot id, and are
// deleted when closed.
QString widgetTag(const QObject* widget)
{
    if (!widget || widget->objectName().isEmpty())
        return QStringLiteral("[M$widget]");
    return QStringLiteral("[M$widget:%1]").arg(widget->objectName());
}

// Pots whose alarms are handled one at a time.
bool singleSelectPot(int idpot)
{
    // on_tabBar_Alarmpots_currentChanged gives the grid single selection for these three pots and
    // extended selection for every other pot.
    return idpot == Director::newAlarmpotMPO || idpot == Director::newAlarmpotReactGrdweb
           || idpot == Director::newAlarmpotPultfails;
}

} // namespace

Director::Altact altactOf(int idpot)
{
    // Pot ids in the closed range from newAlarmpotTroubles to newAlarmpotHWfails become the alert
    // kind with the same number, which doAlert uses as its category code; any other pot gives
    // Director::none.
    if (idpot >= Director::newAlarmpotTroubles && idpot <= Director::newAlarmpotHWfails)
        return Director::Altact(idpot);
    return Director::none;
}

// Group A rows of the alarms, in their order.
void MainWindow::connectDirectorAlarms()
{
    Director* director = Director::getInstance();
    connect(director, &Director::evtapeEvent, this, &MainWindow::eventHandler, Qt::QueuedConnection);
    // A direct connection runs the slot inside the emit, in the emitting thread, so the selection
    // and the tab rebuild are done before the emit returns; the other three slots are queued to
    // this window's event loop.
    connect(director, &Director::currentAlarm, this, &MainWindow::selectTvrkernelAlarm, Qt::DirectConnection);
    connect(director, &Director::linkmsg, this, &MainWindow::showLinkmsg, Qt::QueuedConnection);
    connect(director, &Director::setAlarmpots, this, &MainWindow::setAlarmpots, Qt::DirectConnection);
    connect(director, &Director::stopSound, this, &MainWindow::doStopSound, Qt::QueuedConnection);
}

// Step 17: the grid of the current pot, its key filter and its connections.
void MainWindow::setupAlarmsTab()
{
    QTableGrid* grid = ui->tableView_Alarmpot;
    alarmpotModel = new AlarmpotModel(this);
    velmor::tvra::mvc::setup(grid, alarmpotModel, false, new velmor::tvra::mvc::TableItemDelegate(this, false, false), true);
    grid->installEventFilter(new velmor::utils::KeyEventEater(this, {Qt::Key_Control, Qt::Key_A}, true));
    FontManager::getInstance()->load(grid, this, nullptr);
    // Each change of a pot's count reaches updAlarmpots through the event loop, with the pot id,
    // the new count, an argument and the direction of the change.
    connect(&AlarmsModel::getInstance()->volmeter, &AlarmpotVolmeter::newvalue, this, &MainWindow::updAlarmpots,
            Qt::QueuedConnection);
    // Queued, so the multiselect check and updScreen run from the event loop and not inside the
    // selection change.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::tableView_Alarmpot_selectionChanged, Qt::QueuedConnection);
}

int MainWindow::alarmpotCount(int idpot) const
{
    // The volmeter's value is converted to int; it is the count shown in tab titles and in the
    // total label.
    return int(AlarmsModel::getInstance()->volmeter.value(idpot));
}

void MainWindow::setAlarmpots(SharedAlarmpots& alarmpots)
{
    QTabBar* bar = ui->tabBar_Alarmpots;
    // Updates and signals stay off while tabs are removed and added, so currentChanged does not
    // fire for each intermediate index; the earlier blocking state is restored afterwards.
    bar->setUpdatesEnabled(false);
    const bool blocked = bar->blockSignals(true);
    alarmpotTabs.clear();
    QSet<int> highlighted;
    // Before the tabs go, the ids of pots whose tabs carried the icon are remembered, so a pot
    // that was highlighted is highlighted again after the rebuild.
    while (bar->count() > 0) {
        if (!bar->tabIcon(0).isNull())
            highlighted.insert(bar->tabData(0).toInt());
        bar->removeTab(0);
    }
    int operTab = -1;
    for (const SharedAlarmpot& pot : alarmpots) {
        const int count = alarmpotCount(pot->id);
        // The title is the label with the count, e.g. a label X with 3 alarms gives "X (3)".
        const int index = bar->addTab(QStringLiteral("%1 (%2)").arg(pot->label).arg(count));
        bar->setTabData(index, pot->id);
        bar->setTabToolTip(index, pot->title);
        alarmpotTabs.insert(pot->id, index);
        // An open floating window takes the new title; a window without a model is completed and
        // shown by showAlarmpotForm.
        if (TableForm* form = alarmpotForms.value(pot->id)) {
            if (form->hasModel())
                form->setWindowTitle(pot->title);
            else
                showAlarmpotForm(pot->id, pot->title);
        }
        // Called only for pots with alarms: a new tab has no icon, so the icon is set only for a
        // pot that was highlighted before.
        if (count > 0)
            setAlarmpot(index, highlighted.contains(pot->id));
        if (pot->id == Director::newAlarmpotOper)
            operTab = index;
    }
    bar->blockSignals(blocked);
    bar->setUpdatesEnabled(true);
    // The grid follows the current tab in every case: after a rebuild tab 0
    // is current already, and making it current again would emit nothing.
    if (operTab > 0)
        bar->setCurrentIndex(operTab);
    else
        on_tabBar_Alarmpots_currentChanged(bar->currentIndex());
}

bool MainWindow::setAlarmpot(int index, bool on)
{
    QTabBar* bar = ui->tabBar_Alarmpots;
    // The return value is the old state; callers ring the alert off only when the tab really was
    // highlighted.
    const bool wasOn = !bar->tabIcon(index).isNull();
    // Set only when it changes: each setting lays the tab bar out again.
    if (on != wasOn)
        bar->setTabIcon(index, on ? alarmPicture : QIcon());
    bool any = on;
    // Scans from the last tab down and stops at the first tab with an icon; when on is true the
    // loop does not run at all.
    for (int i = bar->count() - 1; i >= 0 && !any; --i)
        any = !bar->tabIcon(i).isNull();
    const int alarmsTab = ui->tabWidget->indexOf(ui->tabAlarms);
    // The page's icon is null exactly when it has to change: any true with no icon sets it, any
    // false with an icon clears it.
    if (any == ui->tabWidget->tabIcon(alarmsTab).isNull())
        ui->tabWidget->setTabIcon(alarmsTab, any ? alarmPicture : QIcon());
    return wasOn;
}

void MainWindow::updAlarmpots(int idpot, uint count, QVariant arg, bool isup)
{
    // The operative count follows the list also when its tab is gone (the
    // connections that had it were replaced).
    if (idpot == Director::newAlarmpotOper)
        statusLabel_Alarms->setText(tr("Оп.тревог: %1").arg(count));
    QTabBar* bar = ui->tabBar_Alarmpots;
    // The tab is found by its pot id, searching from the last tab; a pot without a tab changes
    // nothing more.
    int index = bar->count() - 1;
    while (index >= 0 && bar->tabData(index).toInt() != idpot)
        --index;
    if (index < 0)
        return;
    velmor::tvra::log::traceLine().noquote() << widgetTag(bar) << QStringLiteral("alarmpot#%1").arg(idpot) << (isup ? "+" : "-")
                         << count << arg;
    // A rise highlights the tab and rings only when arg holds true; a fall rings off only when the
    // count reaches zero and only for the troubles and operative pots.
    if (isup) {
        if (arg.isValid() && arg.toBool())
            doAlert(altactOf(idpot), true);
        setAlarmpot(index, true);
    } else if (count == 0) {
        setAlarmpot(index, false);
        if (idpot == Director::newAlarmpotTroubles || idpot == Director::newAlarmpotOper)
            doAlert(altactOf(idpot), false);
    }
    // The tab title is rebuilt from its current text with the new count.
    bar->setTabText(index, tabTitleCount(bar->tabText(index), int(count)));
    // The total label follows only the pot of the current tab.
    if (index == bar->currentIndex())
        statusLabel_Total->setText(tr("Всего в списке: %1").arg(count));
}

bool MainWindow::doAlert(int code, bool enable)
{
    velmor::tvra::log::traceLine().noquote() << "[M$alert]" << "do" << code << (enable ? "true" : "false");
    bool found = false;
    bool settingEnabled = false;
    bool known = false;
    QString sound;
    bool loop = false;
    // Reads under the profile's read lock. Codes 1 to categoryCount pick category code-1 and mark
    // the code as a known alarm kind; a negative code looks up an event sound by its absolute
    // value, e.g. eventHandler's -42 finds event 42. Zero and codes above categoryCount find
    // nothing.
    const auto select = [&](const Profile* profile) {
        profile->beginRead();
        const Profile::SoundAlert* setting = nullptr;
        if (code >= 1 && code <= Profile::SoundSettings::categoryCount) {
            setting = &profile->sounds.category(code - 1);
            known = true;
        } else if (code < 0) {
            setting = profile->sounds.eventSoundsByCode.value(-code, nullptr);
        }
        if (setting) {
            found = true;
            settingEnabled = setting->enabled;
            if (settingEnabled) {
                sound = setting->path();
                loop = setting->loop;
            }
        }
        profile->endRead();
    };
    const SharedProfile current = ProfileManager::getInstance()->current();
    if (current) {
        select(current.data());
    } else {
        // With no current profile the embedded one is used; the unique_ptr frees it when this
        // block ends.
        const std::unique_ptr<Profile> own = ProfileManager::getInstance()->embedded();
        select(own.get());
    }
    if (!found)
        return false;
    // A disabled event sound ends here with false; a disabled category setting goes on, so that
    // ringing its kind off can still stop a loop.
    if (!settingEnabled && !known)
        return false;
    // An event sound has kind none, so ringing one off stops any looping sound; a category stops
    // only a loop of its own kind.
    const Director::Altact kind = known ? Director::Altact(code) : Director::none;
    if (enable) {
        if (settingEnabled) {
            // The same sound already looping is not restarted; only the task-bar entry flashes
            // again.
            if (alertLooping && alertSound == sound) {
                // A duration of 0 keeps the task-bar alert until the window is activated.
                QApplication::alert(this, 0);
                return true;
            }
            // The looping state, sound and kind are stored before playing, so a later ring-off can
            // match the kind.
            alertLooping = loop;
            alertSound = sound;
            alertAltact = kind;
            qInfo().noquote() << "[M$alert]" << "enable" << code << sound << (loop ? "L" : "");
            if (!sound.isEmpty())
                velmor::audio::play(sound, loop, QString());
            QApplication::alert(this, 0);
        }
        // Enabling returns true for every found setting, even a disabled category, so attachAlert
        // records it; ringing off always returns false.
        return true;
    }
    if (alertLooping && (kind == Director::none || kind == alertAltact)) {
        alertLooping = false;
        qInfo().noquote() << "[M$alert]" << "disable" << code;
        velmor::audio::stop(QString());
    }
    return false;
}

void MainWindow::doStopSound(bool preventBroadcast)
{
    qInfo().noquote() << "[M$alert]" << "stop";
    alertLooping = false;
    velmor::audio::stop(QString());
    // With preventBroadcast the stop stays local; otherwise it is broadcast through the director
    // unless the profile sets offOnlyOwnPc, and with no profile nothing is broadcast.
    if (preventBroadcast)
        return;
    bool broadcast = false;
    ProfileManager::getInstance()->read([&broadcast](Profile* profile) {
        if (!profile)
            return;
        profile->beginRead();
        broadcast = !profile->sounds.offOnlyOwnPc;
        profile->endRead();
    });
    if (broadcast)
        Director::getInstance()->broadcastStopSound();
}

void MainWindow::eventHandler(SharedEventrec pevent, bool initial)
{
    // Events marked initial and null records ring nothing; others ring their event sound, passed
    // as the negated code.
    if (initial || !pevent)
        return;
    doAlert(-pevent->code, true);
}

void MainWindow::attachAlert(int uid, Director::Altact altact)
{
    // The message id is kept only when a setting exists for the kind, so detachAlert rings off
    // only alerts that were found.
    if (doAlert(altact, true))
        attachedAlerts.insert(uid, altact);
}

void MainWindow::detachAlert(int uid)
{
    const auto found = attachedAlerts.find(uid);
    if (found == attachedAlerts.end())
        return;
    const Director::Altact kind = found.value();
    // Erased before the ring-off, so a second close for the same id finds nothing.
    attachedAlerts.erase(found);
    if (kind != Director::none)
        doAlert(kind, false);
}

void MainWindow::showLinkmsg(uint uid, QString caption, QString title, QString text, bool error,
                             Director::Altact altact)
{
    // A message with uid 0 gets no alert, matching the close callback, which ignores id 0.
    if (uid != 0 && altact != Director::none)
        attachAlert(int(uid), altact);
    // An error wins; otherwise a caption makes the message a success, and without one it is
    // regular.
    MsgForm::Type type = MsgForm::regular;
    if (error)
        type = MsgForm::error;
    else if (!caption.isEmpty())
        type = MsgForm::success;
    if (!caption.isEmpty())
        caption = caption.arg(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    MsgForm::showmsg(this, uid, caption, type, title, text, [this](int id) {
        if (id != 0)
            detachAlert(id);
    });
}

void MainWindow::on_tabBar_Alarmpots_currentChanged(int index)
{
    // Making a tab current clears its highlight; its kind is rung off only if the tab was
    // highlighted.
    const bool wasOn = setAlarmpot(index, false);
    int pot = -1;
    if (index >= 0) {
        pot = ui->tabBar_Alarmpots->tabData(index).toInt();
        if (wasOn)
            doAlert(altactOf(pot), false);
        ui->tableView_Alarmpot->setSelectionMode(singleSelectPot(pot) ? QAbstractItemView::SingleSelection
                                                                      : QAbstractItemView::ExtendedSelection);
        statusLabel_Total->setText(tr("Всего в списке: %1").arg(alarmpotCount(pot)));
    }
    qDebug().noquote() << widgetTag(ui->tabBar_Alarmpots) << "selected" << QStringLiteral("alarmpot#%1").arg(pot);
    // With no tab the model is given pot -1.
    alarmpotModel->setPot(pot);
}

void MainWindow::on_tabBar_Alarmpots_tabBarClicked(int index)
{
    // currentChanged follows only when the clicked index differs from the current one.
    ui->tabBar_Alarmpots->setCurrentIndex(index);
}

void MainWindow::on_tabBar_Alarmpots_tabBarDoubleClicked(int index)
{
    QTabBar* bar = ui->tabBar_Alarmpots;
    if (index < 0 || index >= bar->count())
        return;
    // The tooltip holds the pot's title, set by setAlarmpots, and becomes the window title.
    showAlarmpotForm(bar->tabData(index).toInt(), bar->tabToolTip(index));
}

void MainWindow::tabBar_Alarmpots_showContextMenu(QPoint pos)
{
    auto* menu = new QMenu(this);
    // The menu deletes itself once closed, so each request builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FontManager::getInstance()->addAction(menu, ui->tabBar_Alarmpots, this, true);
    menu->popup(ui->tabBar_Alarmpots->mapToGlobal(pos));
}

void MainWindow::on_tableView_Alarmpot_pressed(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The row's pot comes from PotRole and its tab from alarmpotTabs; rows whose pot has no tab
    // are ignored.
    const QVariant potData = index.data(AlarmsModel::PotRole);
    const int pot = potData.isValid() ? potData.toInt() : -1;
    const int tab = pot >= 0 ? alarmpotTabs.value(pot, -1) : -1;
    if (tab < 0)
        return;
    // Pressing a row acknowledges its pot: the highlight goes, its kind is rung off whatever the
    // icon was, and the row's item becomes the director's current one.
    setAlarmpot(tab, false);
    doAlert(altactOf(ui->tabBar_Alarmpots->tabData(tab).toInt()), false);
    Director::getInstance()->setCurrent(index.data(AlarmsModel::CurrentItemRole).value<CurrentItem>());
}

void MainWindow::tableView_AlarmpotN_clicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A click in a floating window clears the main grid's selection, then acts as a press there.
    ui->tableView_Alarmpot->clearSelection();
    on_tableView_Alarmpot_pressed(index);
}

void MainWindow::on_tableView_Alarmpot_doubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int current = ui->tabBar_Alarmpots->currentIndex();
    const int pot = current >= 0 ? ui->tabBar_Alarmpots->tabData(current).toInt() : -1;
    // Double clicks in the MPO and ReactGrdweb pots do nothing.
    if (pot == Director::newAlarmpotMPO || pot == Director::newAlarmpotReactGrdweb)
        return;
    // Action 1 is the default when there is no profile; 1 shows tabActions, 2 shows tabCustdiaps,
    // any other value shows nothing.
    int action = 1;
    ProfileManager::getInstance()->read([&action](Profile* profile) {
        if (profile)
            action = profile->intf.alarmsDblClickAction;
    });
    if (action == 1)
        showTab(ui->tabActions);
    else if (action == 2)
        showTab(ui->tabCustdiaps);
}

void MainWindow::tableView_Alarmpot_selectionChanged(const QItemSelection&, const QItemSelection&)
{
    const bool multiselect = ui->tableView_Alarmpot->selectionModel()->selectedRows().size() >= 2;
    // updScreen runs only when the selection crosses between one row and two or more, e.g. from 1
    // to 2 rows but not from 2 to 3.
    if (multiselect == alarmpotMultiselect)
        return;
    alarmpotMultiselect = multiselect;
    updScreen();
}

void MainWindow::selectTvrkernelAlarm(int idtvrkernel, uint idalarm, int)
{
    // Alarm id 0 clears the selection in the main grid and in every floating window.
    if (idalarm == 0) {
        ui->tableView_Alarmpot->clearSelection();
        for (TableForm* form : qAsConst(alarmpotForms))
            form->clearTableSelection();
        return;
    }
    const QModelIndex index = AlarmsModel::getInstance()->findTvrkernelAlarm(idtvrkernel, idalarm);
    // The same model index is tried in each floating window and then in the main grid; each logs
    // only where selecting returns true.
    for (TableForm* form : qAsConst(alarmpotForms)) {
        if (form->tableSelect(index, true))
            qDebug().noquote() << widgetTag(form) << "select"
                               << QStringLiteral("tvrkernel#%1 alarm#%2 pot#%3")
                                      .arg(idtvrkernel)
                                      .arg(idalarm)
                                      .arg(form->tag().toInt());
    }
    if (velmor::tvra::mvc::selectByIndex(ui->tableView_Alarmpot, index, true))
        qDebug().noquote() << widgetTag(ui->tableView_Alarmpot) << "select"
                           << QStringLiteral("tvrkernel#%1 alarm#%2").arg(idtvrkernel).arg(idalarm);
    ui->tableView_Alarmpot->setFocus();
}

void MainWindow::showAlarmpotForm(int idpot, QString title)
{
    if (idpot < 0)
        return;
    TableForm* form = alarmpotForms.value(idpot);
    // An existing window is reused; a new one is stored under its pot id.
    if (!form) {
        form = new TableForm(this, 768, 256, title, QVariant(idpot), QIcon());
        alarmpotForms.insert(idpot, form);
    }
    // A window without a model, new or restored, gets its title, object name, an AlarmpotModel of
    // its own for this pot and the main grid's font.
    if (!form->hasModel()) {
        form->setWindowTitle(title);
        form->setObjectName(QStringLiteral("tableForm_Alarmpot_%1").arg(idpot));
        auto* model = new AlarmpotModel(form, idpot,
                                        {AlarmsModel::Section(1), AlarmsModel::Section(0), AlarmsModel::Section(2),
                                         AlarmsModel::Section(5), AlarmsModel::Section(7)});
        form->setModel(model, false, true, &MainWindow::muteKeyEventEater);
        form->setTableFont(ui->tableView_Alarmpot->font());
        // The same alarm menu as the main grid's, without its font item.
        form->listen(this, SLOT(tableView_AlarmpotN_clicked(QModelIndex)),
                     SLOT(on_tableView_Alarmpot_customContextMenuRequested(QPoint)), nullptr);
        // Closing leads to tableForm_Alarmpot_closed, which forgets and deletes the window.
        connect(form, &TableForm::closed, this, &MainWindow::tableForm_Alarmpot_closed);
    }
    if (form->isHidden())
        form->show();
    else
        form->activateWindow();
}

// A closed window is forgotten and deleted: a later request builds a new one,
// and a hidden window would keep its pot view following the alarm list.
void MainWindow::tableForm_Alarmpot_closed()
{
    // sender() is the window that emitted closed; any other caller finds no TableForm and nothing
    // happens.
    auto* form = qobject_cast<TableForm*>(sender());
    if (!form)
        return;
    for (auto it = alarmpotForms.begin(); it != alarmpotForms.end(); ++it) {
        if (it.value() == form) {
            alarmpotForms.erase(it);
            break;
        }
    }
    form->deleteLater();
}

void MainWindow::on_action_AlarmpotForms_ShowAll_triggered()
{
    // Opens or raises a window for each tab, last tab first.
    for (int i = ui->tabBar_Alarmpots->count() - 1; i >= 0; --i)
        on_tabBar_Alarmpots_tabBarDoubleClicked(i);
}

void MainWindow::on_action_AlarmpotForms_MoveCascade_triggered()
{
    const QPoint origin = pos() + ui->centralWidget->pos();
    const int top = ui->menuMain->height();
    int m = 0;
    // QMap iterates in ascending pot id.
    for (TableForm* form : qAsConst(alarmpotForms)) {
        // Each window steps 10 px right and down from the main window's content origin below the
        // menu bar, e.g. the third at x+30 and y+top+30.
        form->move(origin.x() + 10 + 10 * m, origin.y() + top + 10 + 10 * m);
        form->activateWindow();
        ++m;
    }
}

void MainWindow::on_action_AlarmpotForms_CloseAll_triggered()
{
    // The values are copied first, since closing can erase entries from alarmpotForms through
    // tableForm_Alarmpot_closed.
    const QList<TableForm*> forms = alarmpotForms.values();
    for (TableForm* form : forms)
        form->close();
}

void MainWindow::alarmsPageChanged(bool current)
{
    // Leaving the alarms page clears the selection and hides the total; entering acknowledges the
    // current tab as a tab change does.
    if (!current) {
        ui->tableView_Alarmpot->clearSelection();
        statusLabel_Total->hide();
        return;
    }
    QTabBar* bar = ui->tabBar_Alarmpots;
    const int index = bar->currentIndex();
    if (index >= 0) {
        setAlarmpot(index, false);
        doAlert(altactOf(bar->tabData(index).toInt()), false);
    }
    statusLabel_Total->show();
}

// Each restored position that had to be given up moves the fallback of the
// next one by 10, so that such windows do not cover each other.
void MainWindow::restoreAlarmpotForms(QMap<int, Profile::AlarmpotProperties>& settings)
{
    // With two positions given up, the first falls back to 15 and the second to 25.
    int fallback = 15;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        TableForm* form = alarmpotForms.value(it.key());
        if (!form) {
            // Windows made here have no model yet; showAlarmpotForm completes them on the next
            // request or list rebuild.
            form = new TableForm(this, QVariant(it.key()), false);
            alarmpotForms.insert(it.key(), form);
        }
        if (profileview::applyTo(it.value(), form, form->grid(), fallback))
            fallback += 10;
    }
}

bool MainWindow::alarmpotFontChanged(QWidget* widget)
{
    // Only the main grid's font is passed on to every floating window; false tells the caller the
    // widget is not handled here.
    if (widget != ui->tableView_Alarmpot)
        return false;
    for (TableForm* form : qAsConst(alarmpotForms))
        form->setTableFont(widget->font());
    return true;
}
