/*
 * Implements the settings dialog, with a program tab and a profile tab. Each tab is navigated by a
 * tree; the selected item's second column names the stacked page to show. The program settings
 * (Kernel and server connection lists, proxy, operator log limits) are read from Settings into
 * entry lists owned here, and save writes them back in one call. Each list edits one entry at a
 * time through a form that only Add unlocks; the shown row's fields are stored back when the
 * selection changes. The profile settings load from the chosen profile on each combo change and
 * are written between beginWrite and endWrite, which receives flags of what changed.
 */
#include "admin/options.h"

#include "admin/evtmodel.h"
#include "admin/optionsform.h"
#include "admin/soundalertwidget.h"
#include "admin/soundlistmodel.h"
#include "alarms/audio/soundcontroller.h"
#include "core/app/settings.h"
#include "core/vocab/eventcode.h"
#include "grdweb/tvrgrdweb.h"
#include "grdweb/tvrgrdwebresponse_info.h"
#include "uikit/validators.h"
#include "uikit/widgethelpers.h"
#include "uikit/widgets/qextendedcheckbox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardItemModel>

using velmor::utils::NetworkAddr;

// The header picture lives in the library's resources, which a static
// library registers on first use.
static void initOptionsResources()
{
    Q_INIT_RESOURCE(options);
}

namespace {

// Dialogs that stay above the settings dialog, with a title and a close button.
constexpr Qt::WindowFlags optionsDialogFlags
    = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;

QStringList listNames(QListWidget* list)
{
    // The texts in row order; askNewName compares against them case-sensitively.
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

// Disables the form and makes its line editors read-only.
void lockConnectionForm(QGroupBox* box)
{
    // Both steps are needed: unlockConnectionForm only clears read-only, and the selection handler
    // reads the host's read-only state to learn whether the form was being edited.
    box->setEnabled(false);
    for (QLineEdit* edit : box->findChildren<QLineEdit*>())
        edit->setReadOnly(true);
}

// Makes every line editor of the form but the name editable and puts the
// cursor into the host editor with its text selected.
void unlockConnectionForm(QGroupBox* box, QLineEdit* name, QLineEdit* host)
{
    for (QLineEdit* edit : box->findChildren<QLineEdit*>()) {
        // The name stays read-only: it is set only by Add, which keeps the names in the list
        // distinct.
        if (edit != name)
            edit->setReadOnly(false);
    }
    host->selectAll();
    host->setFocus();
}

QListWidgetItem* appendConnectionItem(QListWidget* list, bool active, const QString& name)
{
    auto* item = new QListWidgetItem(name);
    // User-checkable, so that itemChanged can copy the box into the entry's active flag.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(active ? Qt::Checked : Qt::Unchecked);
    list->addItem(item);
    return item;
}

// Asks before a removal; true on Yes.
bool confirmConnectionRemoval(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("Options", "Внимание"), question,
                    QMessageBox::Yes | QMessageBox::No, parent, optionsDialogFlags);
    return box.exec() == QMessageBox::Yes;
}

// Removes the list's current item and its entry after the operator confirmed
// `question` (%1: the item's text). The shown row is forgotten first, so that
// nothing is stored back into another entry; the list and the entries change
// together before the form shows the next row. False when nothing was removed.
template<typename Entry>
bool removeConnection(QWidget* parent, QListWidget* list, QList<Entry*>& entries, int& currentRow,
                      const QString& question)
{
    const int row = list->currentRow();
    if (row < 0 || row >= entries.size())
        return false;
    if (!confirmConnectionRemoval(parent, question.arg(list->item(row)->text())))
        return false;
    // Forgetting the row first means the selection handler called afterwards stores nothing into
    // the entry that moves up into this row.
    currentRow = -1;
    // The list's signals are blocked while the item and the entry are taken, so no handler runs
    // while the two are out of step.
    const QSignalBlocker blocker(list);
    delete list->takeItem(row);
    delete entries.takeAt(row);
    return true;
}

// The item's check box switched: its row becomes current and its entry
// active exactly when the box is checked.
template<typename Entry>
void markConnectionActive(QListWidget* list, QList<Entry*>& entries, QListWidgetItem* item)
{
    // Row n of the list is entry n of the entries, as the load and add paths keep them.
    const int row = list->row(item);
    if (row < 0 || row >= entries.size())
        return;
    // Checking a box also makes its row current, which shows that entry in the form.
    list->setCurrentRow(row);
    entries[row]->active = item->checkState() == Qt::Checked;
}

// The alert-kind sound widgets in page order: the caption and the alert kind
// (the category number) whose profile entry the widget edits. Rows 12 to 14
// hold kinds 13, 14 and 12: each widget is paired with its entry by this
// table, never by its position.
struct AlertKindRow
{
    const char* caption;
    int kind;
};

const AlertKindRow alertKindRows[] = {
    {"Добавление в стакан \"Сработки\"", 1},
    {"Добавление в стакан \"Оп. тревоги\"", 2},
    {"Добавление в стакан \"Аварии\"", 3},
    {"Добавление в стакан \"Долг. тревог\"", 4},
    {"Добавление в стакан \"Патруль\"", 5},
    {"Добавление в стакан \"Контроль\"", 6},
    {"Добавление в стакан \"Неиспр. пит.\"", 7},
    {"Добавление в стакан \"Проверенные\"", 8},
    {"Добавление в стакан \"Сн. вз. без к-ды\"", 9},
    {"Добавление в стакан \"Проверка\"", 10},
    {"Добавление в стакан \"МПО\"", 11},
    {"Добавление в стакан \"Неиспр. пульт\"", 13},
    {"Добавление в стакан \"Неиспр. объект\"", 14},
    {"Добавление в стакан \"Реагирование\"", 12},
    {"Разрыв соединения с сервером", 15},
};

Profile::SoundAlert& alertKindEntry(Profile::SoundSettings& sounds, int row)
{
    // Kinds start at 1 and categories at 0: row 11 (kind 13) edits category 12.
    return sounds.category(alertKindRows[row].kind - 1);
}

// The event sound widgets of the page, top to bottom.
QList<SoundAlertWidget*> eventSoundWidgets(QLayout* layout)
{
    QList<SoundAlertWidget*> widgets;
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items that are not sound widgets, such as spacers, are skipped.
        if (auto* widget = qobject_cast<SoundAlertWidget*>(layout->itemAt(i)->widget()))
            widgets << widget;
    }
    return widgets;
}

// Stores the value when it differs from the entry; true when it did.
bool storeChanged(bool& entry, const QCheckBox* box)
{
    // Used by saveProfile, which raises a renew flag only for a group in which something changed.
    if (entry == box->isChecked())
        return false;
    entry = box->isChecked();
    return true;
}

bool storeChanged(int& entry, int value)
{
    if (entry == value)
        return false;
    entry = value;
    return true;
}

} // namespace

void prepareNav(QTreeWidget* tree, int index)
{
    // Only the caption column shows; column 1 holds a page name for nav.
    tree->expandAll();
    for (int column = 1; column < tree->columnCount(); ++column)
        tree->hideColumn(column);
    const int count = tree->topLevelItemCount();
    // An index past the end selects the last top item, for example index 5 with 3 items selects
    // item 2; an empty tree selects nothing.
    if (count > 0)
        tree->setCurrentItem(tree->topLevelItem(qMin(index, count - 1)));
}

Options::Options(QWidget* parent)
    : QDialog(parent)
    , form(std::make_unique<Ui_Options>())
{
    initOptionsResources();
    form->setupUi(this);
    prepareNav(form->treeWidget_navProfile, 0);
    prepareNav(form->treeWidget_navProgram, 0);

    // The three port editors share one port validator.
    form->edit_program_connections_tvrkernel_form_port->setValidator(&velmor::utils::validrPort);
    form->edit_program_connections_tvrgrdweb_form_port->setValidator(&velmor::utils::validrPort);
    form->edit_program_connection_proxy_form_port->setValidator(&velmor::utils::validrPort);
    form->edit_program_connections_tvrkernel_form_num->setValidator(&velmor::utils::validrNum_2);
    // loadProgram selects the index equal to the stored type, and the type handler treats index 0
    // as no proxy, so this order is relied on.
    for (int type : {ConnectionProxy::NoProxy, ConnectionProxy::Http, ConnectionProxy::Socks5})
        form->comboBox_program_connection_proxy_form_type->addItem(ConnectionProxy::typeString(type), type);
    // Both connection forms start locked; only Add unlocks them.
    lockConnectionForm(form->groupBox_program_connections_tvrkernel_form);
    lockConnectionForm(form->groupBox_program_connections_tvrgrdweb_form);
    // The proxy check box is locked separately, because lockConnectionForm makes only line editors
    // read-only.
    form->checkBox_program_connections_tvrgrdweb_form_useproxy->setReadOnly(true);

    // The connection lists are filled from the entries read here, in the same order.
    loadProgram();

    soundModel = std::make_unique<QStandardItemModel>();
    // One model of sound files, shared by every alert widget's choice.
    fillSoundListModel(soundModel.get(), velmor::audio::SoundController::getInstance()->files);
    for (const AlertKindRow& row : alertKindRows) {
        auto* widget = new SoundAlertWidget(this, tr(row.caption), soundModel.get());
        form->page_profile_sound_actions_scrollAreaContent->addWidget(widget);
        // The index in soundAlerts equals the index in alertKindRows; alertKindEntry depends on
        // this.
        soundAlerts << widget;
    }
    // Created before loadProfiles, because filling the profile combo already runs the index-change
    // handler, which uses evtModel and soundAlerts.
    evtModel = std::make_unique<EvtModel>();
    form->page_profile_sound_events_comboBoxEvents->setModel(evtModel.get());
    loadProfiles();

    // Starts on the program tab with the blank page; a tree selection then picks the page.
    form->tabWidget->setCurrentWidget(form->tab_Program);
    form->stackedWidget_pages->setCurrentWidget(form->page_empty);
}

Options::~Options()
{
    // The dialog owns the entries it read or added.
    qDeleteAll(tvrkernels);
    qDeleteAll(tvrgrdwebs);
}

bool Options::save()
{
    saveProfile();

    // The expiry is stored signed: positive means on, and negative means off while keeping the
    // number. For example, 30 with the box clear is saved as -30.
    const int time = form->checkBox_program_operlog_expireTimeout->isChecked()
                         ? form->edit_program_operlog_expireTimeout->value()
                         : -form->edit_program_operlog_expireTimeout->value();
    const int count = form->edit_program_operlog_cachesize->value();

    ConnectionProxy proxy;
    QComboBox* type = form->comboBox_program_connection_proxy_form_type;
    // With no current item, for example after a stored type outside the list, no proxy is saved.
    proxy.type = type->currentIndex() < 0 ? int(ConnectionProxy::NoProxy) : type->currentData().toInt();
    proxy.proxy = NetworkAddr(form->edit_program_connection_proxy_form_host->text(),
                              form->edit_program_connection_proxy_form_port->text().toInt(),
                              form->edit_program_connection_proxy_form_username->text(),
                              form->edit_program_connection_proxy_form_password->text());
    proxy.proxy.valid = true;

    // The connection lists, the proxy and both log limits are written in one call.
    Settings::getInstance()->set(tvrkernels, tvrgrdwebs, proxy, count, time);
    return true;
}

void Options::loadProgram()
{
    ConnectionProxy proxy;
    int count = 0;
    int time = 0;
    Settings::getInstance()->get(tvrkernels, tvrgrdwebs, proxy, count, time);

    for (ConnectionTvrkernel* entry : qAsConst(tvrkernels))
        program_connections_tvrkernel_add(entry->active, entry->name);
    for (ConnectionTvrgrdweb* entry : qAsConst(tvrgrdwebs))
        program_connections_tvrgrdweb_add(entry->active, entry->name);

    // A type outside the list leaves the combo without a current item.
    form->comboBox_program_connection_proxy_form_type->setCurrentIndex(proxy.type);
    form->edit_program_connection_proxy_form_host->setText(proxy.proxy.host);
    form->edit_program_connection_proxy_form_port->setText(QString::number(proxy.proxy.port));
    form->edit_program_connection_proxy_form_username->setText(proxy.proxy.user);
    form->edit_program_connection_proxy_form_password->setText(proxy.proxy.password);

    // The inverse of save: the sign gives the check box and the magnitude gives the value; 0 reads
    // as off.
    form->checkBox_program_operlog_expireTimeout->setChecked(time > 0);
    form->edit_program_operlog_expireTimeout->setValue(qAbs(time));
    form->edit_program_operlog_cachesize->setValue(qAbs(count));
    form->checkBox_program_operlog_cachesize->setChecked(true);
}

void Options::nav(QTreeWidget* tree)
{
    QStackedWidget* stack = form->stackedWidget_pages;
    stack->setUpdatesEnabled(false);
    QWidget* page = nullptr;
    const QList<QTreeWidgetItem*> selected = tree ? tree->selectedItems() : QList<QTreeWidgetItem*>();
    if (!selected.isEmpty()) {
        // Column 1 of the item holds the object name of its page; an empty or unknown name shows
        // the blank page.
        const QString name = selected.first()->text(1);
        if (!name.isEmpty())
            page = stack->findChild<QWidget*>(name);
    }
    stack->setCurrentWidget(page ? page : form->page_empty);
    stack->setUpdatesEnabled(true);
}

void Options::on_treeWidget_navProgram_itemSelectionChanged()
{
    nav(form->treeWidget_navProgram);
}

void Options::on_treeWidget_navProfile_itemSelectionChanged()
{
    nav(form->treeWidget_navProfile);
}

void Options::on_tabWidget_currentChanged(int index)
{
    // Switching tabs shows the page of that tab's current tree selection; any other tab shows the
    // blank page.
    QWidget* tab = form->tabWidget->widget(index);
    if (tab == form->tab_Program)
        nav(form->treeWidget_navProgram);
    else if (tab == form->tab_Profile)
        nav(form->treeWidget_navProfile);
    else
        nav(nullptr);
}

void Options::on_stackedWidget_pages_currentChanged(int index)
{
    // Profile pages follow page_profile_none in the stack; without a chosen profile, any of them
    // is replaced by that cover page. For example, with the cover at 5 and index 7, page 5 is
    // shown.
    const int cover = form->stackedWidget_pages->indexOf(form->page_profile_none);
    if (index > cover && !profileChosen())
        form->stackedWidget_pages->setCurrentWidget(form->page_profile_none);
}

bool Options::profileChosen() const
{
    return !chosenProfile().isNull();
}

SharedProfile Options::chosenProfile() const
{
    const QVariant id = form->comboBox_srcProfile->currentData(Qt::UserRole);
    // The combo's data is the profile id; an id missing from the map gives a null profile.
    return id.isValid() ? profiles.value(id.toInt()) : SharedProfile();
}

void Options::loadProfiles()
{
    ProfileManager* manager = ProfileManager::getInstance();
    const int currentId = manager->currentid();
    QComboBox* combo = form->comboBox_srcProfile;
    // With a negative current id nothing is read and the combo is left as it is; an empty combo
    // disables the profile tab.
    if (currentId >= 0) {
        QList<SharedProfile> held;
        manager->readTo(&held);
        combo->setUpdatesEnabled(false);
        combo->clear();
        for (const SharedProfile& profile : qAsConst(held)) {
            // Stored before its item is added, because adding the first item already runs the
            // index-change handler, which looks the profile up by id.
            profiles.insert(profile->id, profile);
            const bool current = profile->id == currentId;
            const QIcon icon(current ? QStringLiteral(":/images/fav_16.png") : QStringLiteral(":/images/_16.png"));
            combo->addItem(icon, tr("%1").arg(profile->name), profile->id);
            if (current)
                combo->setCurrentIndex(combo->count() - 1);
        }
        combo->setUpdatesEnabled(true);
    }
    form->tab_Profile->setEnabled(combo->count() > 0);
    // A profile name longer than the closed box reads whole in the open list.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0));
}

void Options::on_comboBox_srcProfile_currentIndexChanged(int)
{
    QStackedWidget* stack = form->stackedWidget_pages;
    stack->setUpdatesEnabled(false);
    // The previous profile's event widgets are removed and their codes are offered again before
    // the new profile's are added.
    velmor::utils::clearLayout(form->page_profile_sound_events_scrollAreaContent, true);
    evtModel->filterClear();

    if (const SharedProfile profile = chosenProfile()) {
        // Read between beginRead and endRead; the catch lets endRead run even when reading throws.
        profile->beginRead();
        try {
            form->page_profile_sound_onlyOwnControl->setChecked(profile->sounds.offOnlyOwnPc);
            // Row i is filled from the entry of alertKindRows[i].kind, not from category i.
            for (int row = 0; row < soundAlerts.size(); ++row) {
                const Profile::SoundAlert& entry = alertKindEntry(profile->sounds, row);
                soundAlerts[row]->set(entry.enabled, entry.sound);
            }
            for (const Profile::SoundAlert* entry : qAsConst(profile->sounds.eventsSounds))
                page_profile_sound_events_addEvent(entry->code, entry->loop, entry->sound);
            form->page_profile_diaps_showGlyph->setChecked(profile->diaps.showGlyph);
            form->page_profile_diaps_showClosedBranches->setChecked(profile->diaps.showClosedBranches);
            form->page_profile_diaps_showInactiveOtvs->setChecked(profile->diaps.showInactiveOtvs);
            form->page_profile_alarms_showAlarmpotMpo->setChecked(profile->intf.showAlarmPot);
            form->page_profile_intf_showTzName->setChecked(profile->intf.showTzname);
            // A stored value outside the items leaves no item current.
            const int action = profile->intf.alarmsDblClickAction;
            form->page_profile_alarms_dblClickAction->setCurrentIndex(
                action >= 0 && action < form->page_profile_alarms_dblClickAction->count() ? action : -1);
            form->edit_program_events_tapeLength->setValue(profile->events.tapeLength);
        } catch (...) {
        }
        profile->endRead();
    }

    stack->setUpdatesEnabled(true);
    // Rechecks the page: without a chosen profile, a profile page falls back to the cover.
    on_stackedWidget_pages_currentChanged(stack->currentIndex());
}

void Options::page_profile_sound_events_addEvent(int code, bool loop, QString sound)
{
    const QString caption = velmor::tvra::event::code::toString(code, false);
    auto* widget = new SoundAlertWidget(this, caption, sound, code, loop, soundModel.get());
    form->page_profile_sound_events_scrollAreaContent->addWidget(widget);
    // Hidden from the combo so that the same code cannot be added twice.
    evtModel->filterCodeAdd(code);
}

void Options::on_page_profile_sound_events_buttonAddEvent_clicked()
{
    const QVariant code = form->page_profile_sound_events_comboBoxEvents->currentData(Qt::UserRole);
    // An empty combo, once every code is used, gives no data and adds nothing.
    if (code.isValid())
        page_profile_sound_events_addEvent(code.toInt(), false, QString());
}

void Options::saveProfile()
{
    const SharedProfile profile = chosenProfile();
    // With no chosen profile nothing is written here; save still writes the program settings.
    if (!profile)
        return;
    // Paired with endWrite below, which always runs; if anything threw, it gets no renew flags.
    profile->beginWrite(false);
    Profile::Renews renews = Profile::None;
    try {
        Profile::SoundSettings& sounds = profile->sounds;
        sounds.offOnlyOwnPc = form->page_profile_sound_onlyOwnControl->isChecked();
        for (int row = 0; row < soundAlerts.size(); ++row)
            alertKindEntry(sounds, row).set(soundAlerts[row]->isEnabled(), soundAlerts[row]->wave());

        // The event list is rebuilt from the widgets: the old entries are deleted, and the list
        // and the by-code index are refilled together.
        qDeleteAll(sounds.eventsSounds);
        sounds.eventsSounds.clear();
        sounds.eventSoundsByCode.clear();
        for (SoundAlertWidget* widget : eventSoundWidgets(form->page_profile_sound_events_scrollAreaContent)) {
            // Widgets that report themselves disabled are not stored.
            if (!widget->isEnabled())
                continue;
            auto* entry = new Profile::SoundAlert(widget->code(), widget->wave(), widget->isLoop());
            sounds.eventsSounds.append(entry);
            sounds.eventSoundsByCode.insert(entry->code, entry);
        }

        // Each box is compared with its entry and stored only when it differs.
        bool diaps = storeChanged(profile->diaps.showGlyph, form->page_profile_diaps_showGlyph);
        // storeChanged comes first and diaps after the ||, so every field is stored; the other
        // order would skip the call once diaps is true.
        diaps = storeChanged(profile->diaps.showClosedBranches, form->page_profile_diaps_showClosedBranches) || diaps;
        diaps = storeChanged(profile->diaps.showInactiveOtvs, form->page_profile_diaps_showInactiveOtvs) || diaps;
        Profile::Renews changed = diaps ? Profile::Renews(Profile::Diaps) : Profile::Renews(Profile::None);
        if (storeChanged(profile->intf.showTzname, form->page_profile_intf_showTzName))
            changed |= Profile::Intf;
        if (storeChanged(profile->intf.showAlarmPot, form->page_profile_alarms_showAlarmpotMpo))
            changed |= Profile::Alarmpots;
        // The double-click action is stored as the combo's index, which is -1 when no item is
        // current.
        if (storeChanged(profile->intf.alarmsDblClickAction, form->page_profile_alarms_dblClickAction->currentIndex()))
            changed |= Profile::Alarmpots;
        if (storeChanged(profile->events.tapeLength, form->edit_program_events_tapeLength->value()))
            changed |= Profile::Events;
        renews = changed;
    } catch (...) {
        renews = Profile::None;
    }
    profile->endWrite(renews);
}

void Options::on_comboBox_program_connection_proxy_form_type_currentIndexChanged(int index)
{
    // Index 0 is the no-proxy item, so the address fields are usable only for the other types.
    const bool proxied = index > 0;
    form->edit_program_connection_proxy_form_host->setEnabled(proxied);
    form->edit_program_connection_proxy_form_port->setEnabled(proxied);
    form->edit_program_connection_proxy_form_username->setEnabled(proxied);
    form->edit_program_connection_proxy_form_password->setEnabled(proxied);
}

void Options::on_checkBox_program_operlog_expireTimeout_stateChanged(int)
{
    form->edit_program_operlog_expireTimeout->setEnabled(form->checkBox_program_operlog_expireTimeout->isChecked());
}

void Options::on_checkBox_program_operlog_cachesize_stateChanged(int)
{
    form->edit_program_operlog_cachesize->setEnabled(form->checkBox_program_operlog_cachesize->isChecked());
}

void Options::on_Options_accepted()
{
    // An entry still being edited is stored first.
    on_listWidget_program_connections_tvrkernel_itemSelectionChanged();
    on_listWidget_program_connections_tvrgrdweb_itemSelectionChanged();
    // Writes the chosen profile first, then the program settings.
    save();
}

QString Options::askNewName(const QString& title, const QString& label, const QStringList& taken)
{
    QInputDialog input(this, optionsDialogFlags);
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(title);
    input.setLabelText(label);
    // Widened to 400 pixels, keeping its height.
    input.resize(400, input.height());
    for (;;) {
        if (input.exec() != QDialog::Accepted)
            return QString();
        const QString name = input.textValue();
        // Case-sensitive: a name that differs only in case is accepted. Cancel gives a null text,
        // and callers test isEmpty.
        if (!name.isEmpty() && !taken.contains(name, Qt::CaseSensitive))
            return name;
    }
}

QListWidgetItem* Options::program_connections_tvrkernel_add(bool active, QString name)
{
    return appendConnectionItem(form->listWidget_program_connections_tvrkernel, active, name);
}

QListWidgetItem* Options::program_connections_tvrgrdweb_add(bool active, QString name)
{
    return appendConnectionItem(form->listWidget_program_connections_tvrgrdweb, active, name);
}

void Options::on_pushButton_program_connections_tvrkernel_add_clicked()
{
    QListWidget* list = form->listWidget_program_connections_tvrkernel;
    const QString name = askNewName(tr("Добавить Ядро Тавиро-А"), tr("Наименование пульта"), listNames(list));
    // Cancelled, so nothing is added.
    if (name.isEmpty())
        return;
    auto* entry = new ConnectionTvrkernel;
    entry->name = name;
    // Starting values shown in the form for the operator to change.
    entry->host = QStringLiteral("0.0.0.0");
    entry->port = QStringLiteral("6000");
    entry->number = QStringLiteral("20");
    entry->active = true;
    tvrkernels.append(entry);
    // Setting the current item runs the selection handler, which shows the new entry and locks the
    // form, so the unlock must come after it.
    list->setCurrentItem(program_connections_tvrkernel_add(true, name));
    unlockConnectionForm(form->groupBox_program_connections_tvrkernel_form,
                         form->edit_program_connections_tvrkernel_form_name,
                         form->edit_program_connections_tvrkernel_form_host);
}

void Options::on_pushButton_program_connections_tvrkernel_remove_clicked()
{
    if (removeConnection(this, form->listWidget_program_connections_tvrkernel, tvrkernels, currentTvrkernelRow,
                         tr("Вы действительно хотите удалить текущую информацию о пульте \"%1\"?")))
        on_listWidget_program_connections_tvrkernel_itemSelectionChanged();
}

void Options::on_listWidget_program_connections_tvrkernel_itemSelectionChanged()
{
    QListWidget* list = form->listWidget_program_connections_tvrkernel;
    QLineEdit* name = form->edit_program_connections_tvrkernel_form_name;
    QLineEdit* host = form->edit_program_connections_tvrkernel_form_host;
    QLineEdit* port = form->edit_program_connections_tvrkernel_form_port;
    QLineEdit* number = form->edit_program_connections_tvrkernel_form_num;
    // The host editor's read-only state marks an unlocked form: only then are the fields stored
    // into the row shown before. For example, after Add, editing the host and selecting another
    // row writes the new host into the added entry.
    if (currentTvrkernelRow >= 0 && currentTvrkernelRow < tvrkernels.size() && !host->isReadOnly()) {
        ConnectionTvrkernel* entry = tvrkernels[currentTvrkernelRow];
        entry->name = name->text();
        entry->host = host->text();
        entry->port = port->text();
        entry->number = number->text();
    }
    // Locked again for any row; only Add unlocks, so entries that already existed are shown
    // read-only.
    lockConnectionForm(form->groupBox_program_connections_tvrkernel_form);
    const int row = list->currentRow();
    if (row < 0 || row >= tvrkernels.size()) {
        for (QLineEdit* edit : {name, host, port, number})
            edit->clear();
        return;
    }
    const ConnectionTvrkernel* entry = tvrkernels[row];
    name->setText(entry->name);
    host->setText(entry->host);
    port->setText(entry->port);
    number->setText(entry->number);
    form->groupBox_program_connections_tvrkernel_form->setEnabled(true);
    // Remembered so that the next selection change knows which entry the form shows.
    currentTvrkernelRow = row;
}

void Options::on_listWidget_program_connections_tvrkernel_itemChanged(QListWidgetItem* item)
{
    markConnectionActive(form->listWidget_program_connections_tvrkernel, tvrkernels, item);
}

void Options::on_pushButton_program_connections_tvrgrdweb_add_clicked()
{
    QListWidget* list = form->listWidget_program_connections_tvrgrdweb;
    const QString name = askNewName(tr("Добавить сервер"), tr("Наименование сервер"), listNames(list));
    if (name.isEmpty())
        return;
    auto* entry = new ConnectionTvrgrdweb;
    entry->active = true;
    entry->name = name;
    // A new server starts with a URL scheme as its host and port 0.
    entry->server = NetworkAddr(QStringLiteral("http://"), 0, QString(), QString());
    entry->server.valid = true;
    entry->useProxy = false;
    tvrgrdwebs.append(entry);
    list->setCurrentItem(program_connections_tvrgrdweb_add(true, name));
    unlockConnectionForm(form->groupBox_program_connections_tvrgrdweb_form,
                         form->edit_program_connections_tvrgrdweb_form_name,
                         form->edit_program_connections_tvrgrdweb_form_host);
    // The proxy check box is unlocked by hand, because unlockConnectionForm handles only line
    // editors.
    form->checkBox_program_connections_tvrgrdweb_form_useproxy->setReadOnly(false);
}

void Options::on_pushButton_program_connections_tvrgrdweb_remove_clicked()
{
    if (removeConnection(this, form->listWidget_program_connections_tvrgrdweb, tvrgrdwebs, currentTvrgrdwebRow,
                         tr("Вы действительно хотите удалить текущую информацию о сервере \"%1\"?")))
        on_listWidget_program_connections_tvrgrdweb_itemSelectionChanged();
}

void Options::on_listWidget_program_connections_tvrgrdweb_itemSelectionChanged()
{
    QListWidget* list = form->listWidget_program_connections_tvrgrdweb;
    QLineEdit* name = form->edit_program_connections_tvrgrdweb_form_name;
    QLineEdit* host = form->edit_program_connections_tvrgrdweb_form_host;
    QLineEdit* port = form->edit_program_connections_tvrgrdweb_form_port;
    QLineEdit* user = form->edit_program_connections_tvrgrdweb_form_username;
    QLineEdit* password = form->edit_program_connections_tvrgrdweb_form_password;
    QExtendedCheckBox* useProxy = form->checkBox_program_connections_tvrgrdweb_form_useproxy;
    if (currentTvrgrdwebRow >= 0 && currentTvrgrdwebRow < tvrgrdwebs.size() && !host->isReadOnly()) {
        ConnectionTvrgrdweb* entry = tvrgrdwebs[currentTvrgrdwebRow];
        entry->name = name->text();
        // The port text goes through toInt; text that is not a number becomes 0.
        entry->server = NetworkAddr(host->text(), port->text().toInt(), user->text(), password->text());
        entry->server.valid = true;
        entry->useProxy = useProxy->isChecked();
    }
    lockConnectionForm(form->groupBox_program_connections_tvrgrdweb_form);
    useProxy->setReadOnly(true);
    const int row = list->currentRow();
    if (row < 0 || row >= tvrgrdwebs.size()) {
        for (QLineEdit* edit : {name, host, port, user, password})
            edit->clear();
        return;
    }
    const ConnectionTvrgrdweb* entry = tvrgrdwebs[row];
    name->setText(entry->name);
    host->setText(entry->server.host);
    port->setText(QString::number(entry->server.port));
    user->setText(entry->server.user);
    password->setText(entry->server.password);
    useProxy->setChecked(entry->useProxy);
    form->groupBox_program_connections_tvrgrdweb_form->setEnabled(true);
    currentTvrgrdwebRow = row;
}

void Options::on_listWidget_program_connections_tvrgrdweb_itemChanged(QListWidgetItem* item)
{
    markConnectionActive(form->listWidget_program_connections_tvrgrdweb, tvrgrdwebs, item);
}

void Options::on_pushButton_program_connections_tvrgrdweb_testconn_clicked()
{
    QLineEdit* name = form->edit_program_connections_tvrgrdweb_form_name;
    QLineEdit* host = form->edit_program_connections_tvrgrdweb_form_host;
    QLineEdit* port = form->edit_program_connections_tvrgrdweb_form_port;
    QLineEdit* user = form->edit_program_connections_tvrgrdweb_form_username;
    QLineEdit* password = form->edit_program_connections_tvrgrdweb_form_password;
    // The first empty field gets the focus, and the test does not run.
    for (QLineEdit* required : {name, host, port, user, password}) {
        if (required->text().isEmpty()) {
            required->setFocus();
            return;
        }
    }

    // The proxy comes from the program page's proxy form as it is shown now, not as last saved.
    const int proxyKind = form->comboBox_program_connection_proxy_form_type->currentData().toInt();
    QNetworkProxy::ProxyType proxyType = QNetworkProxy::NoProxy;
    // A proxy is used only when the server's box is checked; its type comes from the proxy combo's
    // data.
    if (form->checkBox_program_connections_tvrgrdweb_form_useproxy->isChecked())
        proxyType = Tvrgrdweb::proxyTypeOf(proxyKind);
    const NetworkAddr proxy(form->edit_program_connection_proxy_form_host->text(),
                           form->edit_program_connection_proxy_form_port->text().toInt(),
                           form->edit_program_connection_proxy_form_username->text(),
                           form->edit_program_connection_proxy_form_password->text());

    const QString title = form->pushButton_program_connections_tvrgrdweb_testconn->text();
    QProgressDialog progress(tr("Проверка соединения с \"%1\"...").arg(name->text()), QString(), 0, 0, this,
                             Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    progress.setWindowTitle(title);
    progress.setCancelButton(nullptr);
    progress.show();
    // Lets the progress window paint before the request blocks in wait.
    QApplication::processEvents();

    NetworkAddr server(host->text(), port->text().toInt(), user->text(), password->text());
    server.valid = true;
    // Destroyed when the test ends, which aborts a request still running.
    const std::unique_ptr<Tvrgrdweb> probe
        = std::make_unique<Tvrgrdweb>(this, 0, name->text(), server, proxyType, proxy);
    // A QPointer, because the response may be deleted while the code waits, which makes it null;
    // each use below checks it again.
    QPointer<TvrgrdwebResponse_info> response = probe->getInfo();
    bool answered = false;
    int apiVer = 0;
    QString application;
    if (response) {
        connect(&progress, &QProgressDialog::canceled, response.data(), &velmor::utils::NetworkResponse::cancel);
        // The window may have been closed while it was being shown, before
        // the request listened for it: then the request ends at once.
        if (progress.wasCanceled())
            response->cancel();
        answered = response && response->wait();
        if (answered && response) {
            apiVer = response->apiVer;
            application = response->appName + QLatin1Char(' ') + response->appVer;
        }
        answered = answered && response;
    }
    // A cancelled test ends without a result box.
    if (progress.wasCanceled())
        return;
    progress.close();

    bool success = false;
    QString detail;
    // Four outcomes: no answer, API version below 1, exactly 1 (the only success), or above 1; for
    // example, apiVer 2 reports an unsupported protocol.
    if (!answered)
        detail = tr("Проверьте настройки подключения");
    else if (apiVer < 1)
        detail = tr("Сервер не поддеживает интерфейс");
    else if (apiVer == 1) {
        success = true;
        detail = tr("Версии ПО сомвестимы");
    } else
        detail = tr("Сервер использует неподдерживамый протокол");

    // The server block always appears; the application name and version only on success.
    QStringList serverBlock{tr("Сервер: \"%1\"").arg(name->text()), server.toUrl(false).toDisplayString()};
    if (success)
        serverBlock << application;
    QStringList proxyBlock;
    // The proxy block appears only when a proxy was used.
    if (proxyType != QNetworkProxy::NoProxy)
        proxyBlock << tr("Прокси: \"%1\"").arg(ConnectionProxy::typeString(proxyKind)) << proxy.toServerPort();

    QString text = success ? tr("Подключение к серверу успешно установлено") + QStringLiteral(".\n") + detail
                                 + QLatin1Char('.')
                           : tr("Не удалось подключиться к серверу") + QStringLiteral(". ") + detail + QLatin1Char('.');
    // Blocks are separated by a blank line, and the lines inside a block are indented.
    for (const QStringList& block : {serverBlock, proxyBlock}) {
        if (!block.isEmpty())
            text += QStringLiteral("\n\n") + block.join(QStringLiteral("\n   "));
    }
    QMessageBox box(success ? QMessageBox::Information : QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.exec();
}
