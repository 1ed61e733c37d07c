/*
 * Runs the bulk-work and list-report window: filter combos and the range and category choosers
 * pass criteria to ObjsModel, and the model's signals drive the loading cover, the status row and
 * the enabling of the command frames. Whether a connection getter is given decides the kind: with
 * one, card ranges of that connection are chosen and its online state is followed; without one,
 * the source chooser picks the connection. Checked rows feed arm, disarm, state and SMS commands
 * through the Director and the printout through the report engine. Geometry is shared by all
 * windows through static members, so each new window cascades from the last.
 */
#include "reports/complexwork.h"

#include "reports/choosecategories.h"
#include "reports/complexsmsform.h"
#include "reports/complexworkform.h"
#include "reports/engine/prepreptable.h"
#include "reports/engine/qpreprep.h"

#include "core/app/appenv.h"
#include "core/gui/profileview.h"
#include "core/vocab/custstate.h"
#include "devices/cmdmass.h"
#include "kernel/tvrkernel.h"
#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"
#include "uikit/widgets/qactionbutton.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QMovie>

// An invalid size rather than (0,0), so the first window's resize is bounded by its minimum size.
// lastWindow is the window that saved the geometry and is cleared when that window is destroyed.
QSize ComplexWork::lastSize(-1, -1);
QPoint ComplexWork::lastPosition(0, 0);
ComplexWork* ComplexWork::lastWindow = nullptr;

namespace {

// The data of a combo's current item; invalid for "<все>" and for no item.
QVariant currentDataOf(const QComboBox* combo)
{
    // Items added without data, such as "<все>", give an invalid value, as does a combo with no
    // current item.
    return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

void presetCombo(QComboBox* combo, const QVariant& data, bool lock)
{
    // An invalid data value searches for the item stored without data. If nothing matches, index
    // -1 leaves no current item, which currentDataOf also reads as no criterion. A changed index
    // emits currentIndexChanged, so the matching filter handler runs.
    combo->setCurrentIndex(data.isValid() ? combo->findData(data, Qt::UserRole, Qt::MatchExactly)
                                          : combo->findData(QVariant(), Qt::UserRole, Qt::MatchExactly));
    // A locked preset also drops out of the printout, which counts only enabled combos.
    combo->setEnabled(!lock);
}

int intOf(const QModelIndex& index, int role)
{
    const QVariant value = index.data(role);
    // -1 stands for a missing value, as when the role is absent or the index is invalid.
    return value.isValid() ? value.toInt() : -1;
}

} // namespace

ComplexWork::ComplexWork(QWidget* parent, QString title, Director::ComplexReportType type,
                         std::function<int()> tvrkernelFn)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      tvrkernel(std::move(tvrkernelFn)),
      objsModel(new ObjsModel(type, this)),
      sourcesModel(new SourcesModel(this)),
      ui(new Ui_ComplexWork),
      menu(this)
{
    ui->setupUi(this);
    // Printing is offered only when the report engine has been initialised.
    ui->button_Print->setEnabled(velmor::QPreprep::m_inited);
    setWindowTitle(title);
    // Closing deletes the window, so the destructor runs and releases lastWindow.
    setAttribute(Qt::WA_DeleteOnClose);

    // The first window of a run keeps its minimum size; later ones take the
    // last saved geometry, shifted while the window that saved it is open.
    if (lastSize != QSize(0, 0))
        resize(lastSize);
    if (lastPosition != QPoint(0, 0)) {
        if (lastWindow)
            lastPosition += QPoint(10, 10);
        move(lastPosition);
    }
    // Records this window's geometry even before it is shown, so the next window opened cascades
    // from here.
    saveLast(true);

    velmor::tvra::mvc::setup(ui->tableView, objsModel, true, velmor::tvra::mvc::defaultTableItemDelegate, true);
    velmor::tvra::mvc::setsort(ui->tableView, true);

    // String-based connections are checked only at run time; a wrong signature leaves the slot
    // silent.
    connect(objsModel, SIGNAL(tvrkernelChanged(int)), this, SLOT(assignTvrkernel(int)));
    connect(objsModel, SIGNAL(dataRequested()), this, SLOT(waitResult()));
    connect(objsModel, SIGNAL(generated()), this, SLOT(fixResult()));
    connect(objsModel, &ObjsModel::failed, this, &ComplexWork::failResult);

    ui->edit_FilterCategories->setText(QStringLiteral("<все>"));

    using velmor::tvra::cust::state::toString;
    ui->comboBox_FilterState->addItem(QStringLiteral("<все>"));
    // Each item carries its state code as data for the state criterion; the "<все>" item carries
    // none.
    for (int state : {2, 3, 7, 0})
        ui->comboBox_FilterState->addItem(toString(state), state);
    ui->comboBox_FilterExtstate->addItem(QStringLiteral("<все>"));
    for (int state : {30, 34, 36})
        ui->comboBox_FilterExtstate->addItem(toString(state), state);
    ui->comboBox_FilterType->addItem(QStringLiteral("<все>"));
    // Data values 0..3 follow ComplexObjsModel::FilterType, which the handler casts back.
    ui->comboBox_FilterType->addItem(QStringLiteral("Только направления"), 0);
    ui->comboBox_FilterType->addItem(QStringLiteral("Только ТС"), 1);
    ui->comboBox_FilterType->addItem(QStringLiteral("Только ПС"), 2);
    ui->comboBox_FilterType->addItem(QStringLiteral("Исключая направления"), 3);
    ui->comboBox_FilterMode->addItem(QStringLiteral("<все>"));
    // Data 0 and 1 follow ComplexObjsModel::FilterMode.
    ui->comboBox_FilterMode->addItem(QStringLiteral("Штатный"), 0);
    ui->comboBox_FilterMode->addItem(QStringLiteral("\"ПРОВЕРКА\""), 1);
    ui->comboBox_FilterChannel->addItem(QStringLiteral("<все>"));
    // Data 0..15 follow FilterChannel from ChannelUnknown to ChannelReserveSim2, with the text
    // from filterChannelString.
    for (int channel = 0; channel < 16; ++channel)
        ui->comboBox_FilterChannel->addItem(filterChannelString(ObjsModel::FilterChannel(channel)), channel);
    ui->comboBox_FilterLongarm->addItem(QStringLiteral("<все>"));
    ui->comboBox_FilterLongarm->addItem(QStringLiteral("Да"), 1);
    ui->comboBox_FilterLongarm->addItem(QStringLiteral("Нет"), 0);
    // There is no "<все>" item here. As the handler reads it, data 1 shows every row and 0 turns
    // the distinct criterion on.
    ui->comboBox_FilterDistinct->addItem(QStringLiteral("Да"), 1);
    ui->comboBox_FilterDistinct->addItem(QStringLiteral("Нет"), 0);
    // The handler reads 1 or no item as showing suspended objects; setCustdiaps reads no item as
    // not showing them.
    ui->comboBox_FilterPaused->addItem(QStringLiteral("Нет"), 0);
    ui->comboBox_FilterPaused->addItem(QStringLiteral("Да"), 1);

    // With a getter the connection is fixed by the caller, so the source chooser and the
    // long-arming filter go and the connection's online notices are followed. Without one, the
    // range and suspended-object fields go.
    if (tvrkernel) {
        ui->comboBox_FilterSources->hide();
        ui->comboBox_FilterLongarm->hide();
        ui->label_FilterLongarm->hide();
        connect(Director::getInstance(), SIGNAL(setTvrkernel(int, QString, bool)), this,
                SLOT(updTvrkernel(int, QString, bool)));
    } else {
        ui->frame_FilterCustdiaps->hide();
        ui->comboBox_FilterPaused->hide();
        ui->label_FilterPaused->hide();
    }

    // The loading cover is made only for report kinds other than local, and its absence is checked
    // wherever it is used.
    if (type != Director::local) {
        loadingLabel = new QLabel(QStringLiteral("Загрузка..."), ui->tableView);
        loadingLabel->setObjectName(QStringLiteral("label_Loading"));
        // A label shows either a text or a movie: the text stays as its
        // accessible name and shows itself when the animation is missing.
        loadingLabel->setAccessibleName(loadingLabel->text());
        // The movie is parented to the label and is deleted with it.
        auto* movie = new QMovie(QStringLiteral(":/images/loading_32.gif"), QByteArray(), loadingLabel);
        if (movie->isValid()) {
            loadingLabel->setMovie(movie);
            movie->start();
        }
        loadingLabel->hide();
    }

    ProfileManager* profiles = ProfileManager::getInstance();
    // The current profile is applied now; later assignments arrive queued through the connection
    // below.
    if (SharedProfile profile = profiles->current())
        assignProfile(profile, true);
    connect(profiles, &ProfileManager::assigned, this, &ComplexWork::assignProfile, Qt::QueuedConnection);

    buildMenu();

    const struct {
        QAction* action;
        const char* name;
        const char* colour;
    } commands[] = {{ui->action_Command_Arm, "button_Command_Arm", "#008000"},
                    {ui->action_Command_Disarm, "button_Command_Disarm", "#000080"},
                    {ui->action_Command_State, "button_Command_State", "#800080"}};
    // Each button's stylesheet selects by its own object name, so the colour reaches only that
    // button and not its children.
    for (const auto& command : commands) {
        QActionButton* button = QActionButton::make(ui->frame_Commands, command.action, {}, false, QActionButton::None);
        button->setObjectName(QLatin1String(command.name));
        button->setStyleSheet(QStringLiteral("#%1 {color: %2}").arg(QLatin1String(command.name),
                                                                    QLatin1String(command.colour)));
    }
}

ComplexWork::~ComplexWork()
{
    if (lastWindow == this)
        lastWindow = nullptr;
    // The connection object can outlive the window, so its actChanged link is cut explicitly.
    disconnect(actConnection);
    delete loadingLabel;
    delete ui;
}

void ComplexWork::buildMenu()
{
    // The menu entry calls the button's click, so it runs the same handler as the button.
    const auto mirror = [this](QPushButton* button) {
        menu.addAction(button->icon(), button->text(), button, &QPushButton::click);
    };
    mirror(ui->button_Choose_All);
    mirror(ui->button_Choose_Invert);
    mirror(ui->button_Choose_None);
    menu.addSeparator();
    mirror(ui->button_Choose_StateArm);
    mirror(ui->button_Choose_StateDisarm);
    mirror(ui->button_Choose_StateAlarm);
    mirror(ui->button_Choose_StateInvalid);
    menu.addSeparator();
    QAction* select = menu.addAction(QStringLiteral("Выбрать карточку в главном окне"));
    select->setObjectName(QStringLiteral("action_SelectInMain"));
    // Selects in the main window the card of the current row, with -1 for any value the row lacks.
    connect(select, &QAction::triggered, this, [this] {
        const QModelIndex index = ui->tableView->currentIndex();
        if (!index.isValid())
            return;
        Director::getInstance()->setCurrent(intOf(index, ComplexObjsModel::TvrkernelIdRole),
                                            intOf(index, ComplexObjsModel::CustIdRole),
                                            intOf(index, ComplexObjsModel::ObjIdRole));
    });
    menu.addSeparator();
    mirror(ui->button_Print);
    menu.addSeparator();
    FontManager::getInstance()->addAction(&menu, ui->tableView, this, false);
}

// Presets.

void ComplexWork::setState(int state, bool lock)
{
    // The presets go through presetCombo, so the criterion reaches the model through the combo's
    // change handler.
    presetCombo(ui->comboBox_FilterState, state, lock);
}

void ComplexWork::setAnyState(bool lock)
{
    presetCombo(ui->comboBox_FilterState, QVariant(), lock);
}

void ComplexWork::setExtstate(int extstate, bool lock)
{
    presetCombo(ui->comboBox_FilterExtstate, extstate, lock);
}

void ComplexWork::setAnyExtstate(bool lock)
{
    presetCombo(ui->comboBox_FilterExtstate, QVariant(), lock);
}

void ComplexWork::setDistinct(bool distinct, bool lock)
{
    // Distinct shows the 0 item, which turns the criterion on.
    presetCombo(ui->comboBox_FilterDistinct, distinct ? 0 : 1, lock);
}

void ComplexWork::setLongarm(bool longarm, bool lock)
{
    presetCombo(ui->comboBox_FilterLongarm, longarm ? 1 : 0, lock);
}

void ComplexWork::setType(ObjsModel::FilterType type, bool lock)
{
    presetCombo(ui->comboBox_FilterType, int(type), lock);
}

void ComplexWork::setMode(ObjsModel::FilterMode mode, bool lock)
{
    presetCombo(ui->comboBox_FilterMode, int(mode), lock);
}

void ComplexWork::setChannel(ObjsModel::FilterChannel channel, bool lock)
{
    presetCombo(ui->comboBox_FilterChannel, int(channel), lock);
}

void ComplexWork::setAnyChannel(bool lock)
{
    presetCombo(ui->comboBox_FilterChannel, QVariant(), lock);
}

bool ComplexWork::setSource(int idtvrkernel, int idrootobj)
{
    // Windows whose source chooser is hidden take no source.
    if (ui->comboBox_FilterSources->isHidden())
        return false;
    ui->comboBox_FilterSources->setModel(sourcesModel);
    const int row = sourcesModel->indexOf(idtvrkernel, idrootobj);
    // An unknown source falls back to row 0 and is reported with false.
    ui->comboBox_FilterSources->setCurrentIndex(row >= 0 ? row : 0);
    return row >= 0;
}

// Maps 0..15 to texts: for example 9 gives ways[9 - 7] and so "Основной (SIM1)", and 14 gives
// ways[14 - 12] and so "Резервный (SIM1)". Any other value gives an empty string.
QString ComplexWork::filterChannelString(ObjsModel::FilterChannel channel)
{
    static const char* const ways[] = {"ETHERNET", "GPRS", "SIM1", "SIM2"};
    const int value = int(channel);
    switch (value) {
    case 0:
        return QStringLiteral("<неизвестно>");
    case 1:
    case 2:
    case 3:
    case 4:
        return QLatin1String(ways[value - 1]);
    case 5:
        return QStringLiteral("SMS");
    case 6:
        return QStringLiteral("Основной");
    case 11:
        return QStringLiteral("Резервный");
    default:
        break;
    }
    if (value >= 7 && value <= 10)
        return QStringLiteral("Основной (%1)").arg(QLatin1String(ways[value - 7]));
    if (value >= 12 && value <= 15)
        return QStringLiteral("Резервный (%1)").arg(QLatin1String(ways[value - 12]));
    return QString();
}

// Filter handlers.

void ComplexWork::on_comboBox_FilterState_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterState);
    // A value sets the criterion; "<все>" or no item resets it.
    if (data.isValid())
        objsModel->setFilterStateOM(data.toInt());
    else
        objsModel->resetFilterStateOM();
}

void ComplexWork::on_comboBox_FilterExtstate_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterExtstate);
    if (data.isValid())
        objsModel->setFilterExtstateOM(data.toInt());
    else
        objsModel->resetFilterExtstateOM();
}

void ComplexWork::on_comboBox_FilterDistinct_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterDistinct);
    // Only data 0 turns the criterion on; no item leaves it off.
    objsModel->setFilterDistinctOM(data.isValid() && data.toInt() == 0);
}

void ComplexWork::on_comboBox_FilterType_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterType);
    if (data.isValid())
        objsModel->setFilterTypeOM(ComplexObjsModel::FilterType(data.toInt()));
    else
        objsModel->resetFilterTypeOM();
}

void ComplexWork::on_comboBox_FilterMode_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterMode);
    if (data.isValid())
        objsModel->setFilterModeOM(ComplexObjsModel::FilterMode(data.toInt()));
    else
        objsModel->resetFilterModeOM();
}

void ComplexWork::on_comboBox_FilterChannel_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterChannel);
    if (data.isValid())
        objsModel->setFilterChannelOM(ComplexObjsModel::FilterChannel(data.toInt()));
    else
        objsModel->resetFilterChannelOM();
}

void ComplexWork::on_comboBox_FilterLongarm_currentIndexChanged(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterLongarm);
    // Data 1 wants long arming and 0 wants its absence; no item resets the criterion.
    if (data.isValid())
        objsModel->setFilterLongarmOM(data.toInt() == 1);
    else
        objsModel->resetFilterLongarmOM();
}

void ComplexWork::on_comboBox_FilterSources_currentIndexChanged(int index)
{
    // Index -1 gives an invalid source, so both ids read as -1 and the command frames are
    // disabled.
    const QModelIndex source = sourcesModel->index(index, 0);
    const int idtvrkernel = intOf(source, ComplexObjsModel::TvrkernelIdRole);
    QList<int> roots{intOf(source, ComplexObjsModel::CustIdRole)};
    objsModel->set(idtvrkernel, roots, true);
    setControls(idtvrkernel >= 0);
}

void ComplexWork::on_comboBox_FilterPaused_activated(int)
{
    const QVariant data = currentDataOf(ui->comboBox_FilterPaused);
    // Passes true for "Да" or for no item.
    objsModel->set(!data.isValid() || data.toInt() == 1);
}

void ComplexWork::on_button_Refresh_clicked()
{
    objsModel->reset();
}

void ComplexWork::toggleFilter()
{
    // Updates are paused so the group box is laid out once rather than once per widget.
    ui->groupBox_Filter->setUpdatesEnabled(false);
    filterHidden = !filterHidden;
    const bool shown = !filterHidden;
    ui->label_FilterToggle->setText(shown ? QStringLiteral("Скрыть параметры фильтра")
                                          : QStringLiteral("Показать параметры фильтра"));
    for (QWidget* widget : {static_cast<QWidget*>(ui->label_FilterState), static_cast<QWidget*>(ui->comboBox_FilterState),
                            static_cast<QWidget*>(ui->label_FilterExtstate),
                            static_cast<QWidget*>(ui->comboBox_FilterExtstate),
                            static_cast<QWidget*>(ui->label_FilterDistinct),
                            static_cast<QWidget*>(ui->comboBox_FilterDistinct),
                            static_cast<QWidget*>(ui->label_FilterMode), static_cast<QWidget*>(ui->comboBox_FilterMode),
                            static_cast<QWidget*>(ui->label_FilterChannel),
                            static_cast<QWidget*>(ui->comboBox_FilterChannel)})
        widget->setVisible(shown);
    // isHidden, not isVisible, is asked, so the result holds before the window is shown. The
    // long-arming row shows only where the source chooser does, and its combo follows its label.
    ui->label_FilterLongarm->setVisible(shown && !ui->comboBox_FilterSources->isHidden());
    ui->comboBox_FilterLongarm->setVisible(!ui->label_FilterLongarm->isHidden());
    // Bulk work hides the range field's frame, not the field itself: the
    // frame decides whether the suspended-objects row belongs to this kind.
    ui->label_FilterPaused->setVisible(shown && !ui->frame_FilterCustdiaps->isHidden());
    ui->comboBox_FilterPaused->setVisible(!ui->label_FilterPaused->isHidden());
    ui->groupBox_Filter->setUpdatesEnabled(true);
}

// Choosers.

QWidget* ComplexWork::chooserParent()
{
    // A hidden window, for example one still being prepared, cannot parent a chooser that the
    // operator must see.
    return isVisible() ? this : parentWidget();
}

void ComplexWork::showCategories(bool chosen, const QString& text, bool reload)
{
    ui->edit_FilterCategories->setText(chosen ? text : QStringLiteral("<все>"));
    if (chosen)
        ui->edit_FilterCategories->setCursorPosition(0);
    if (!reload) {
        if (chosen)
            objsModel->table()->setFilterCategories(categories);
        else
            objsModel->table()->resetFilterCategories();
    } else if (chosen) {
        objsModel->setFilterCategoriesOM(categories);
    } else {
        objsModel->resetFilterCategoriesOM();
    }
}

bool ComplexWork::setReportParams()
{
    qDebug().noquote() << "><>setReportParams";
    // Uses the loaded connection, unless the range field is shown, in which case the caller's
    // getter decides; a negative id shows no dialog.
    int id = objsModel->tvrkernelId();
    if (!ui->edit_FilterCustdiaps->isHidden()) {
        id = tvrkernel ? tvrkernel() : -1;
        if (id < 0)
            return false;
    }
    // The dialog is prefilled with the previous choices only when they were made.
    ChooseComplexReportParams dialog(this, id, categoriesChoosed ? &categories : nullptr,
                                     custdiapsChoosed ? &custdiaps : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const bool showPaused = dialog.isShowPaused();
    // setCurrentIndex does not emit activated, so this starts no load of its own.
    ui->comboBox_FilterPaused->setCurrentIndex(
        ui->comboBox_FilterPaused->findData(showPaused ? 1 : 0, Qt::UserRole, Qt::MatchExactly));
    categories.clear();
    categoriesChoosed = dialog.isCategoriesChoosed();
    // The load below asks the list once, with these categories.
    showCategories(categoriesChoosed, categoriesChoosed ? dialog.getCategoriesChecked(categories) : QString(), false);
    custdiaps.clear();
    custdiapsChoosed = dialog.isCustdiapsChoosed();
    QList<int> ids;
    if (custdiapsChoosed) {
        ui->edit_FilterCustdiaps->setText(dialog.getCustdiapsChecked(custdiaps));
        ui->edit_FilterCustdiaps->setCursorPosition(0);
        ids = custdiaps;
    } else {
        ui->edit_FilterCustdiaps->setText(QStringLiteral("<все диапазоны>"));
        // With no ranges chosen, every range id that the dialog offers is loaded.
        ids = dialog.getCustdiapsIds();
    }
    // One load with the chosen connection, ranges and suspended setting.
    objsModel->set(id, ids, showPaused);
    return true;
}

bool ComplexWork::setCustdiaps()
{
    if (ui->edit_FilterCustdiaps->isHidden())
        return false;
    // Only for windows that show the range field and have a valid connection from the getter.
    const int id = tvrkernel ? tvrkernel() : -1;
    if (id < 0)
        return false;
    ChooseCustdiaps dialog(chooserParent(), id, custdiapsChoosed ? &custdiaps : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    custdiaps.clear();
    custdiapsChoosed = dialog.isChoosed();
    QList<int> ids;
    if (custdiapsChoosed) {
        ui->edit_FilterCustdiaps->setText(dialog.getChecked(custdiaps));
        ui->edit_FilterCustdiaps->setCursorPosition(0);
        ids = custdiaps;
    } else {
        ui->edit_FilterCustdiaps->setText(QStringLiteral("<все диапазоны>"));
        ids = dialog.getIds();
    }
    const QVariant paused = currentDataOf(ui->comboBox_FilterPaused);
    // Keeps the current suspended choice; no item counts as not showing suspended objects.
    objsModel->set(id, ids, paused.isValid() && paused.toInt() == 1);
    return true;
}

bool ComplexWork::setCategories()
{
    // Categories are asked of the loaded connection, so nothing is offered before a load.
    const int id = objsModel->tvrkernelId();
    if (id < 0)
        return false;
    ChooseCategories dialog(chooserParent(), id, categoriesChoosed ? &categories : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    categories.clear();
    categoriesChoosed = dialog.isChoosed();
    // Goes through the reloading path, since no load follows here.
    showCategories(categoriesChoosed, categoriesChoosed ? dialog.getChecked(categories) : QString());
    return true;
}

void ComplexWork::on_button_FilterCustdiaps_clicked()
{
    setCustdiaps();
}

void ComplexWork::on_edit_FilterCustdiaps_clicked()
{
    setCustdiaps();
}

void ComplexWork::on_button_FilterCategories_clicked()
{
    setCategories();
}

void ComplexWork::on_edit_FilterCategories_clicked()
{
    setCategories();
}

// Loading state.

void ComplexWork::waitResult()
{
    centerizeLoadingLabel();
    // Replaces the white background set by fixResult with an empty value while the cover is shown.
    ui->tableView->setStyleSheet(QStringLiteral("#%1 {background: %2}").arg(ui->tableView->objectName(), QString()));
    if (loadingLabel)
        loadingLabel->show();
}

void ComplexWork::fixResult()
{
    // A change of the rows (a check mark, say) re-forms the list, but while
    // the report's connection is offline its frames stay disabled: a command
    // picked there could not be sent.
    setControls(!kernelOffline);
    ui->tableView->setStyleSheet(
        QStringLiteral("#%1 {background: %2}").arg(ui->tableView->objectName(), QStringLiteral("white")));
    if (loadingLabel)
        loadingLabel->hide();
    // Without a Kernel connection (bulk work before a source is chosen, or a
    // source list without card ranges) the empty table was formed from
    // nothing: the status row keeps saying that no list is there yet.
    if (objsModel->tvrkernelId() < 0) {
        ui->label_TotalCount->setText(QStringLiteral("-"));
        ui->label_TimestampValue->setText(QStringLiteral("--.--.---- --:--:--"));
        return;
    }
    ui->label_TotalCount->setText(QString::number(objsModel->rowCount()));
    // The time is when this list was formed on this computer.
    ui->label_TimestampValue->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

void ComplexWork::failResult(QString errstr)
{
    // Nothing more will come for this request: the cover goes, the rows and
    // the status row stay as they are, and the operator is told why.
    ui->tableView->setStyleSheet(
        QStringLiteral("#%1 {background: %2}").arg(ui->tableView->objectName(), QStringLiteral("white")));
    if (loadingLabel)
        loadingLabel->hide();
    // The warning is modal, so it blocks the window until it is dismissed.
    QMessageBox::warning(this, windowTitle(), errstr);
}

void ComplexWork::centerizeLoadingLabel()
{
    if (loadingLabel)
        loadingLabel->setGeometry(ui->tableView->width() / 2 - 16, ui->tableView->height() / 2 - 16, 32, 32);
}

void ComplexWork::setControls(bool enabled)
{
    ui->frame_Commands->setEnabled(enabled);
    ui->frame_Control->setEnabled(enabled);
}

// Connection and rights.

void ComplexWork::assignTvrkernel(int idtvrkernel)
{
    // Another connection's list: what the previous one said of its state no
    // longer holds (a list is asked only of a connection that is online).
    kernelOffline = false;
    // The callback applies the connection's rights and moves the actChanged link to it, after
    // cutting the link to the previous connection, so that only the current connection changes the
    // command actions.
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* connection) {
        apply(connection);
        if (actConnection)
            disconnect(actConnection);
        actConnection = connect(connection, &Tvrkernel::actChanged, this, &ComplexWork::updActions);
    });
}

void ComplexWork::apply(const Tvrkernel* connection)
{
    ui->action_Command_Arm->setEnabled(connection->rights.allowArm());
    ui->action_Command_Disarm->setEnabled(connection->rights.allowDisarm());
    ui->action_Command_State->setEnabled(connection->rights.allowState());
}

void ComplexWork::updActions()
{
    // A queued or late signal from a connection that is no longer the loaded one is ignored.
    const auto* connection = qobject_cast<const Tvrkernel*>(sender());
    if (connection && connection->idtvrkernel == objsModel->tvrkernelId())
        apply(connection);
}

void ComplexWork::updTvrkernel(int idtvrkernel, QString, bool online)
{
    // Connected only in windows with a connection getter; notices about other connections are
    // ignored.
    if (idtvrkernel != objsModel->tvrkernelId())
        return;
    kernelOffline = !online;
    setControls(online);
}

// Selection.

void ComplexWork::on_button_Choose_All_clicked()
{
    objsModel->setChecked_All();
}

void ComplexWork::on_button_Choose_Invert_clicked()
{
    objsModel->setChecked_Invert();
}

void ComplexWork::on_button_Choose_None_clicked()
{
    objsModel->setChecked_None();
}

void ComplexWork::on_button_Choose_StateArm_clicked()
{
    objsModel->setChecked_State_Arm();
}

void ComplexWork::on_button_Choose_StateDisarm_clicked()
{
    objsModel->setChecked_State_Disarm();
}

void ComplexWork::on_button_Choose_StateAlarm_clicked()
{
    objsModel->setChecked_State_Alarm();
}

void ComplexWork::on_button_Choose_StateInvalid_clicked()
{
    objsModel->setChecked_State_Unknown();
}

void ComplexWork::on_tableView_clicked(const QModelIndex& index)
{
    // A click on any cell toggles the row's check, whatever the column.
    if (index.isValid())
        objsModel->setData(index, true, Qt::CheckStateRole);
}

QModelIndexList ComplexWork::checkedRows() const
{
    if (objsModel->rowCount() == 0)
        return {};
    // A hit count of -1 returns every match, and starting at row 0 covers the whole table.
    return objsModel->match(objsModel->index(0, 0), ComplexObjsModel::CheckedRole, true, -1,
                            Qt::MatchExactly);
}

// Commands.

void ComplexWork::doCommand(Director::Actcmd actcmd)
{
    const QModelIndexList rows = checkedRows();
    if (rows.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Выберите хотя бы одну карточку"));
        return;
    }
    // No command window means no command is sent.
    CmdMass* mass = CmdMass::get(this);
    if (!mass)
        return;
    // A set, so rows that give the same ids are sent once.
    QSet<CurangeItem> items;
    for (const QModelIndex& row : rows) {
        items.insert(CurangeItem(intOf(row, ComplexObjsModel::TvrkernelIdRole),
                                 intOf(row, ComplexObjsModel::CustIdRole), intOf(row, ComplexObjsModel::ObjIdRole),
                                 uint(-1)));
    }
    // Each device the Director accepts is added to the command window, which is shown at once.
    Director::getInstance()->doActcmd(
        actcmd, items,
        [mass](int cmd, int idtvrkernel, int idcust, int state, int custnum, int zonenum, QString name) {
            mass->add(cmd, idtvrkernel, idcust, custnum, zonenum, name, state);
            mass->show();
            return true;
        });
    // Nothing was added: the empty command window is closed after the operator is told.
    if (mass->isEmpty()) {
        QMessageBox::information(this, mass->windowTitle(), QStringLiteral("Нет устройств для выполнения команды"));
        mass->close();
    } else {
        mass->show();
    }
}

void ComplexWork::on_action_Command_Arm_triggered()
{
    doCommand(Director::Arm);
}

void ComplexWork::on_action_Command_Disarm_triggered()
{
    doCommand(Director::Disarm);
}

void ComplexWork::on_action_Command_State_triggered()
{
    doCommand(Director::State);
}

void ComplexWork::on_button_SendSms_clicked()
{
    const QModelIndexList rows = checkedRows();
    if (rows.isEmpty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("Выберите хотя бы одну карточку"));
        return;
    }
    // The cards are taken before the form runs: the table may reload while
    // the operator writes, which leaves the row indexes behind.
    QSet<int> ids;
    for (const QModelIndex& row : rows) {
        const int idcust = intOf(row, ComplexObjsModel::CustIdRole);
        // Only positive card ids are kept, and the set counts each card once: three checked rows
        // on two cards show "Выбрано карточек: 2".
        if (idcust > 0)
            ids.insert(idcust);
    }
    QString empty;
    // The form starts with an empty text; the constructor takes a non-const reference, so a named
    // string is needed.
    ComplexSmsForm form(this, empty);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString title = QStringLiteral("Отправка SMS-уведомлений");
    if (QMessageBox::question(
            this, title,
            QStringLiteral("Выбрано карточек: %1. Вы действительно желаете отправить SMS уведомления?").arg(ids.size()),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QString text = form.message();
    // A send the connection refused is told, not passed over in silence.
    if (!Director::getInstance()->smsByCust(objsModel->tvrkernelId(), text, ids) && !ids.isEmpty())
        QMessageBox::warning(this, title, QStringLiteral("%1 - не удалось отправить команду").arg(title));
}

void ComplexWork::on_tableView_customContextMenuRequested(const QPoint& pos)
{
    // The view reports the position in viewport coordinates, so it is mapped to screen coordinates
    // from the viewport.
    menu.popup(ui->tableView->viewport()->mapToGlobal(pos));
}

// Fonts, profile, geometry.

void ComplexWork::onFontChanged(QWidget* widget)
{
    // Only this window's table counts, and only a parented window, since the other windows are
    // found through the parent.
    if (widget != ui->tableView || !parentWidget())
        return;
    const QFont font = ui->tableView->font();
    if (SharedProfile profile = ProfileManager::getInstance()->current()) {
        // A failure to write the profile is swallowed, and the font is still spread to the
        // windows.
        try {
            profile->beginWrite(false);
            profile->widgets.complexWork.setFont(font);
            profile->endWrite({});
        } catch (...) {
        }
    }
    // findChildren is recursive and includes this window, so every bulk-work window under the same
    // parent gets the font.
    const QList<ComplexWork*> windows = parentWidget()->findChildren<ComplexWork*>();
    for (ComplexWork* window : windows)
        velmor::tvra::mvc::setupFont(window->ui->tableView, font);
}

void ComplexWork::assignProfile(SharedProfile p, bool)
{
    if (!p)
        return;
    // endRead runs even when applyTo throws, because the catch-all keeps the read open and closed
    // in pairs.
    p->beginRead();
    try {
        profileview::applyTo(p->widgets.complexWork, ui->tableView);
    } catch (...) {
    }
    p->endRead();
}

void ComplexWork::saveLast(bool force)
{
    // force records the geometry during construction, before the window is visible; otherwise
    // hidden windows leave the shared geometry alone.
    if (!force && !isVisible())
        return;
    lastWindow = this;
    lastPosition = pos();
    lastSize = size();
}

void ComplexWork::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moving and resizing keep the shared geometry current for the next window.
    saveLast(false);
}

void ComplexWork::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The cover stays centred over the table as it resizes.
    centerizeLoadingLabel();
    saveLast(false);
}

// The printout.

QString ComplexWork::filterDescription() const
{
    QString range = QStringLiteral("все");
    // The range comes from the source chooser when it is shown, from the chosen card ranges
    // otherwise, or is "все".
    if (!ui->comboBox_FilterSources->isHidden())
        range = ui->comboBox_FilterSources->currentText();
    else if (custdiapsChoosed)
        range = ui->edit_FilterCustdiaps->text();
    QString text = QStringLiteral("Диапазон: %1\r\nТипы объектов: %2")
                       .arg(range, categoriesChoosed ? ui->edit_FilterCategories->text() : QStringLiteral("все"));
    // A combo counts only when it is enabled and has data, so a locked preset and "<все>" are left
    // out.
    const auto on = [](const QComboBox* combo) {
        return combo->isEnabled() && currentDataOf(combo).isValid();
    };
    if (on(ui->comboBox_FilterType))
        text += QStringLiteral("\r\nФильтровать карточки по: %1").arg(ui->comboBox_FilterType->currentText());
    QString label;
    QString value;
    if (on(ui->comboBox_FilterState)) {
        label = QStringLiteral("Состояние");
        value = ui->comboBox_FilterState->currentText();
    }
    if (on(ui->comboBox_FilterExtstate)) {
        // When both are on, they join into one line: "Состояние / расширенное состояние: A / B".
        if (!label.isEmpty()) {
            label += QStringLiteral(" / расширенное состояние");
            value += QStringLiteral(" / ");
        } else {
            label = QStringLiteral("Расширенное состояние");
        }
        value += ui->comboBox_FilterExtstate->currentText();
    }
    if (!label.isEmpty())
        text += QStringLiteral("\r\n%1: %2").arg(label, value);
    const QVariant distinct = currentDataOf(ui->comboBox_FilterDistinct);
    // The distinct line is always printed, because that combo has no "<все>" item.
    text += QStringLiteral("\r\nДля однозонных приборов все шлейфы: %1")
                .arg(distinct.isValid() && distinct.toInt() == 0 ? QStringLiteral("скрывать")
                                                                  : QStringLiteral("показывать"));
    if (on(ui->comboBox_FilterMode))
        text += QStringLiteral("\r\nРежим работы прибора: %1").arg(ui->comboBox_FilterMode->currentText());
    if (on(ui->comboBox_FilterLongarm))
        text += QStringLiteral("\r\nПоказывать карточки у которых признак долговременной охраны: %1")
                    .arg(currentDataOf(ui->comboBox_FilterLongarm).toInt() == 1 ? QStringLiteral("установлен")
                                                                                : QStringLiteral("не установлен"));
    if (on(ui->comboBox_FilterChannel))
        text += QStringLiteral("\r\nАктивный канал связи: %1").arg(ui->comboBox_FilterChannel->currentText());
    return text;
}

void ComplexWork::on_button_Print_clicked()
{
    Director* director = Director::getInstance();
    velmor::PreprepTable report;
    report.setTitle(QStringLiteral("Пост оператора"));
    report.setFont(QFont(QStringLiteral("Times New Roman"), 10));
    report.setCaption(windowTitle());
    report.setOperator(director->getTvrkernelUser(objsModel->tvrkernelId()));
    report.setComputer(velmor::utils::systemHostname());
    report.setFilter(filterDescription());
    // The test-mode list has its two dates in the fifth and sixth columns.
    const bool testMode = objsModel->kind() == Director::remoteTestMode;
    // Prints model columns 1..7, from the number to the phone. Centred columns get alignment code
    // 2 and the others 0.
    for (int column = 1; column <= 7; ++column) {
        const bool centred = testMode ? (column == 5 || column == 6) : column == 4;
        report.addColumn(objsModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                         ui->tableView->columnWidth(column), centred ? 2 : 0);
    }
    using Field = velmor::Preprep::Memtable;
    velmor::Preprep::Memtable* table = report.memtable();
    table->addField(QStringLiteral("CUSTNUM"), Field::String, 64)
        ->addField(QStringLiteral("CUSTNAME"), Field::String, 200)
        ->addField(QStringLiteral("STATE"), Field::String, 200)
        ->addField(QStringLiteral("STATEDT"), testMode ? Field::String : Field::DateTime, 32)
        ->addField(QStringLiteral("EXTSTATE"), Field::String, 200)
        ->addField(QStringLiteral("CUSTADDRESS"), Field::String, 200)
        ->addField(QStringLiteral("CUSTPHONE"), Field::String, 200);
    for (int row = 0; row < objsModel->rowCount(); ++row) {
        // Reads the display role, the same values the grid shows.
        const auto cell = [this, row](int column) { return objsModel->index(row, column).data(); };
        const auto text = [&cell](int column) { return QVariant(cell(column).toString()); };
        const auto moment = [&cell](int column) { return QVariant(cell(column).toDateTime()); };
        // A test period's end as the grid shows it: a date, or "-" and
        // "<бессрочно>" where there is none.
        const auto periodEnd = [&cell](int column) {
            const QVariant value = cell(column);
            if (value.userType() == QMetaType::QDateTime)
                return QVariant(value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
            return QVariant(value.toString());
        };
        // A row that the memtable refuses with a QString is skipped, and the rest of the printout
        // goes on.
        try {
            if (testMode)
                table->addRow({text(1), text(2), text(3), text(4), periodEnd(5), periodEnd(6), text(7)});
            else
                table->addRow({text(1), text(2), text(3), moment(4), text(5), text(6), text(7)});
        } catch (const QString&) {
        }
    }
    report.show();
}
