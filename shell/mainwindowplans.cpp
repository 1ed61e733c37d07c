// The device information window, the plan and place images of the plans tab,
// the scheme frame and the openers of the device windows.
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/util/tdatetime.h"
#include "core/vocab/objmodel.h"
#include "devices/devsetup.h"
#include "devices/listchannels.h"
#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewer.h"
#include "uikit/widgethelpers.h"
#include "uikit/widgets/qimagearea.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>

using velmor::tvra::Objrombalance;
using velmor::tvra::Objrombattery;

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
const QString loadingAnimation = QStringLiteral(":/images/loading_32.gif");

// A Kernel time with its offset from UTC (minutes) applied.
QString shiftedTime(double date, qint16 utcOffset)
{
    // The offset is in minutes and is turned into seconds. For example, an offset of 180 adds
    // 10800 seconds, which is three hours, before formatting.
    return fromTDateTime(date).addSecs(qint64(utcOffset) * 60).toString(dateFormat);
}

// The ICCID and operator lines hold placeholders, such as {ICCIDSIM2} for sim 2, which
// devinfoParams fills later. Balance, limit and date appear only for the Present and PresentVsn
// kinds.
QString simBlock(int sim, const Objrombalance& balance)
{
    QString text = QStringLiteral("\nSIM%1").arg(sim);
    if (balance.kind == Objrombalance::PresentVsn)
        text += QStringLiteral(" (ВСН)");
    text += QStringLiteral("\n  ICCID: {ICCIDSIM%1}").arg(sim);
    text += QStringLiteral("\n  ") + MainWindow::tr("Оператор") + QStringLiteral(": {OPSOSSIM%1}").arg(sim);
    if (balance.kind == Objrombalance::Present || balance.kind == Objrombalance::PresentVsn) {
        text += QStringLiteral("\n  ") + MainWindow::tr("Баланс") + QStringLiteral(": ")
                + QString::number(balance.balance);
        // A zero limitFlag leaves the limit line out.
        if (balance.limitFlag != 0)
            text += QStringLiteral("\n  ") + MainWindow::tr("Лимит") + QStringLiteral(": ")
                    + QString::number(balance.limit);
        text += QStringLiteral("\n  ") + MainWindow::tr("Дата") + QStringLiteral(": ")
                + shiftedTime(balance.date, balance.utcOffset);
    }
    return text;
}

QString batteryBlock(const Objrombattery& battery)
{
    // Any flag other than 1 gives no battery section at all.
    if (battery.flag != 1)
        return QString();
    QStringList limits;
    // A threshold of 0 is left out. For example, discharge 20 and normal 0 give " (разряд < 20%)",
    // and two zeros give no brackets.
    if (battery.thresholdDischarge != 0)
        limits << MainWindow::tr("разряд") + QStringLiteral(" < %1%").arg(battery.thresholdDischarge);
    if (battery.thresholdNormal != 0)
        limits << MainWindow::tr("норма") + QStringLiteral(" > %1%").arg(battery.thresholdNormal);
    QString text = QStringLiteral("\n") + MainWindow::tr("Состояние АКБ");
    text += QStringLiteral("\n  ") + MainWindow::tr("Заряд") + QStringLiteral(": %1%").arg(battery.charge);
    if (!limits.isEmpty())
        text += QStringLiteral(" (%1)").arg(limits.join(QStringLiteral("; ")));
    text += QStringLiteral("\n  ") + MainWindow::tr("Дата") + QStringLiteral(": ")
            + shiftedTime(battery.date, battery.utcOffset);
    return text;
}

// A device value as the window shows it.
QString devinfoValue(const QString& value)
{
    // An empty value and "0" both read as no data.
    return value.isEmpty() || value == QLatin1String("0") ? MainWindow::tr("Нет данных") : value;
}

// These six placeholders show "Загрузка..." while the device is asked and "Н/Д" when the request
// cannot go out. {ADDRESS} and {HWINFO} are not among them and start empty.
const QStringList loadingKeys{QStringLiteral("{MAC}"),       QStringLiteral("{IMEI}"),
                              QStringLiteral("{ICCIDSIM1}"), QStringLiteral("{ICCIDSIM2}"),
                              QStringLiteral("{OPSOSSIM1}"), QStringLiteral("{OPSOSSIM2}")};

// The parts of the plan or of the place image: they behave alike.
struct CustimgParts
{
    QImageArea* area;
    QLayout* buttons;
    QAbstractButton* refresh;
    // A single-shot wait for the image asked for. It is stopped when an image or a text arrives.
    QTimer* timer;
    // This is the Director member called through ->* to ask for a new image. A true result means
    // the request went out.
    bool (Director::*request)();
};

} // namespace

// Builds the window's text with brace placeholders that the parameter map fills later. The SIM and
// battery sections appear only for devices with ROM, and {ADDRESS} appears only for locatable
// ones. {HWINFO} always comes last.
QString devinfoTemplate(const QString& number, const QString& name, const QStringList& stateinfo, int type,
                        int subtype, const Objrombalance& sim1, const Objrombalance& sim2,
                        const Objrombattery& battery)
{
    QString text = MainWindow::tr("П.Н.: ") + number;
    text += QStringLiteral("\n") + MainWindow::tr("Наименование") + QStringLiteral(": ") + name;
    // Each state line is indented two spaces under its heading.
    if (!stateinfo.isEmpty())
        text += QStringLiteral("\n") + MainWindow::tr("Состояние прибора") + QStringLiteral("\n  ")
                + stateinfo.join(QStringLiteral("\n  "));
    text += QStringLiteral("\nIMEI: {IMEI}");
    text += QStringLiteral("\nMAC: {MAC}");
    if (velmor::tvra::obj::hasROM(type, subtype))
        text += simBlock(1, sim1) + simBlock(2, sim2) + batteryBlock(battery);
    if (velmor::tvra::obj::canLocated(type, subtype))
        text += QStringLiteral("\n{ADDRESS}");
    text += QStringLiteral("\n{HWINFO}");
    return text;
}

// Builds the map for every placeholder the template can hold, from the device's answer.
QMap<QString, QString> devinfoParams(const QString& mac, const QString& imei, const QString& iccidSim1,
                                     const QString& iccidSim2, const QString& opsosSim1, const QString& opsosSim2,
                                     const QString& address, const QDateTime& dtLatLon, double lat, double lon,
                                     const QString& hwinfo)
{
    QMap<QString, QString> params{{QStringLiteral("{MAC}"), devinfoValue(mac)},
                                  {QStringLiteral("{IMEI}"), devinfoValue(imei)},
                                  {QStringLiteral("{ICCIDSIM1}"), devinfoValue(iccidSim1)},
                                  {QStringLiteral("{ICCIDSIM2}"), devinfoValue(iccidSim2)},
                                  {QStringLiteral("{OPSOSSIM1}"), devinfoValue(opsosSim1)},
                                  {QStringLiteral("{OPSOSSIM2}"), devinfoValue(opsosSim2)}};
    QString location;
    // A location needs both coordinates non-zero, so a latitude of exactly 0 leaves {ADDRESS}
    // empty. The 'g' format keeps six significant digits, so 55.755826 is shown as 55.7558.
    if (lat != 0 && lon != 0) {
        QStringList lines;
        if (!address.isEmpty())
            lines << MainWindow::tr("Адрес: %1").arg(address);
        lines << MainWindow::tr("Широта: %1 Долгота: %2").arg(QString::number(lat, 'g'), QString::number(lon, 'g'));
        lines << MainWindow::tr("Дата: %1").arg(dtLatLon.toString(dateFormat));
        location = MainWindow::tr("Местоположение") + QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "));
    }
    // {ADDRESS} and {HWINFO} get an entry even when empty, so each placeholder of the template has
    // a value.
    params.insert(QStringLiteral("{ADDRESS}"), location);
    params.insert(QStringLiteral("{HWINFO}"),
                  hwinfo.isEmpty() ? QString() : MainWindow::tr("Оборудование") + QStringLiteral("\n  ") + hwinfo);
    return params;
}

// An opener refuses by throwing a QString. The refusal is shown as a warning under the given title
// and false is returned. Other exceptions are not caught here.
bool openDeviceWindow(QWidget* parent, const QString& title, const std::function<void()>& open)
{
    try {
        open();
    } catch (const QString& refusal) {
        QMessageBox::warning(parent, title, refusal, QMessageBox::Ok);
        return false;
    }
    return true;
}

// Group A rows 37, 38, 42, 43 and 45.
void MainWindow::connectDirectorPlans()
{
    Director* director = Director::getInstance();
    connect(director, &Director::updCustimgs, this, &MainWindow::updCustimgs, Qt::QueuedConnection);
    connect(director, &Director::clrCustimgs, this, &MainWindow::clrCustimgs, Qt::QueuedConnection);
    connect(director, &Director::setPlanImage, this, &MainWindow::setPlanImage, Qt::QueuedConnection);
    connect(director, &Director::setPlaceImage, this, &MainWindow::setPlaceImage, Qt::QueuedConnection);
    // Device answers go to showObjpropsParam. Like the other four connections, it is queued, so
    // the slot runs later from the window's event loop.
    connect(director, &Director::setDevinfo, this, &MainWindow::showObjpropsParam, Qt::QueuedConnection);
}

// Step 20, the rest: the image waits and the double clicks of the two
// picture areas and of the scheme frame (rows 82-86).
void MainWindow::setupSchemeWaits()
{
    // Each request starts one timeout. Stopping and restarting the timer replaces an earlier wait
    // instead of adding a second one.
    planTimer.setSingleShot(true);
    placeTimer.setSingleShot(true);
    connect(ui->imageArea_SchemePlan, &QImageArea::doubleClick, this, &MainWindow::showWndCustimgPlan);
    connect(&planTimer, &QTimer::timeout, this, &MainWindow::onPlanTimeout);
    connect(ui->imageArea_SchemePlace, &QImageArea::doubleClick, this, &MainWindow::showWndCustimgPlace);
    connect(&placeTimer, &QTimer::timeout, this, &MainWindow::onPlaceTimeout);
    connect(ui->widget_SchemeFrame, &SchemeFrameWidget::doubleClick, this, &MainWindow::showWndSchemeView);
}

// The window opens at once with loading placeholders, then the device data is requested. The
// answer comes back later through showObjpropsParam, which matches it against the ids stored here.
void MainWindow::showObjprops()
{
    Director* director = Director::getInstance();
    int idtvrkernel = -1;
    const SharedObjrec obj = director->getCurrootObj(idtvrkernel);
    if (!obj)
        return;
    QString number;
    QString name;
    // Only the number is kept from this call; the name is replaced by the object's label on the
    // next line.
    director->getCurrootCust(number, name);
    name = obj->label.text();
    QStringList stateinfo;
    // A failed call clears the list, so no partial state lines are shown.
    if (!director->getObjStateinfo(idtvrkernel, obj->id, stateinfo))
        stateinfo.clear();
    const QString text = devinfoTemplate(number, name, stateinfo, obj->type, obj->subtype, obj->rombalance(1),
                                         obj->rombalance(2), obj->rombattery());
    QMap<QString, QString> params;
    for (const QString& key : loadingKeys)
        params.insert(key, tr("Загрузка..."));
    params.insert(QStringLiteral("{ADDRESS}"), QString());
    params.insert(QStringLiteral("{HWINFO}"), QString());
    wndDevinfo.setText(text, params);
    wndDevinfo.show();
    // The shown device is recorded before the request, so its answer can be matched against these
    // properties.
    wndDevinfo.setProperty("idtvrkernel", idtvrkernel);
    wndDevinfo.setProperty("idobj", obj->id.value());
    // When the request cannot be sent, the loading placeholders turn into "Н/Д". {ADDRESS} and
    // {HWINFO} stay empty, as set above.
    if (!director->requireDevinfo(idtvrkernel, obj->id)) {
        for (const QString& key : loadingKeys)
            params.insert(key, tr("Н/Д"));
        wndDevinfo.setParam(params);
    }
}

void MainWindow::showObjpropsParam(int idtvrkernel, int idobj, QString mac, QString imei, QString iccidSim1,
                                   QString iccidSim2, QString opsosSim1, QString opsosSim2, QString address,
                                   QDateTime dtLatLon, double lat, double lon, QString hwinfo)
{
    // An answer is kept only when both ids match the device shown. A late answer for a device
    // shown earlier is dropped.
    const QVariant shownKernel = wndDevinfo.property("idtvrkernel");
    const QVariant shownObj = wndDevinfo.property("idobj");
    if (!shownKernel.isValid() || !shownObj.isValid() || shownKernel.toInt() != idtvrkernel
        || shownObj.toInt() != idobj)
        return;
    wndDevinfo.setParam(devinfoParams(mac, imei, iccidSim1, iccidSim2, opsosSim1, opsosSim2, address, dtLatLon, lat,
                                      lon, hwinfo));
}

namespace {

// The device the opener names: the current root object for -1.
SharedObjrec deviceOf(int& idtvrkernel, int idobj)
{
    Director* director = Director::getInstance();
    // For -1, the root object's connection is written back into idtvrkernel, so the caller opens
    // the window for that connection.
    if (idtvrkernel == -1)
        return director->getCurrootObj(idtvrkernel);
    return director->getObj(idtvrkernel, idobj);
}

} // namespace

void MainWindow::showDevSetup(int idtvrkernel, int idobj)
{
    const SharedObjrec obj = deviceOf(idtvrkernel, idobj);
    if (!obj)
        return;
    // The lambda captures by reference and runs inside openDeviceWindow before it returns. A
    // refusal is titled with the action's text.
    openDeviceWindow(this, ui->action_Current_DevSetup->text(),
                     [&] { DevSetup::show(this, idtvrkernel, obj.data()); });
}

void MainWindow::showListChannels(int idtvrkernel, int idobj)
{
    const SharedObjrec obj = deviceOf(idtvrkernel, idobj);
    if (!obj)
        return;
    openDeviceWindow(this, ui->action_Current_ListChannels->text(),
                     [&] { ListChannels::show(this, idtvrkernel, obj.data()); });
}

namespace {

// Picks the plan's or the place image's widgets and timer. The timers are MainWindow members, so
// pointers to them are returned.
CustimgParts custimgParts(Ui_MainWindow* ui, bool plan, QTimer& planTimer, QTimer& placeTimer)
{
    if (plan)
        return {ui->imageArea_SchemePlan, ui->layout_SchemePlanCtrl, ui->button_SchemePlanRefresh, &planTimer,
                &Director::reqCustPlanImage};
    return {ui->imageArea_SchemePlace, ui->layout_SchemePlaceCtrl, ui->button_SchemePlaceRefresh, &placeTimer,
            &Director::reqCustPlaceImage};
}

} // namespace

// Any earlier wait is stopped first. An accepted request shows the loading animation for up to
// custimgWaitMs. A refused request clears the area and starts no wait.
void MainWindow::refreshCustimg(bool plan)
{
    const CustimgParts parts = custimgParts(ui, plan, planTimer, placeTimer);
    parts.timer->stop();
    if ((Director::getInstance()->*parts.request)()) {
        parts.area->setMovie(loadingAnimation);
        parts.timer->start(custimgWaitMs);
    } else {
        parts.area->clear();
    }
}

// A file shows the image and enables every control. Without a file, the text is shown in gray and
// every control except refresh is disabled, so the operator can ask again.
void MainWindow::setCustimg(bool plan, const SharedTmpfile& file, const QString& text)
{
    const CustimgParts parts = custimgParts(ui, plan, planTimer, placeTimer);
    parts.timer->stop();
    if (file) {
        parts.area->setFile(file, true);
        velmor::utils::setLayoutChildrenEnabled(parts.buttons, true);
    } else {
        parts.area->setText(text, QStringLiteral("grayness"));
        velmor::utils::setLayoutChildrenEnabled(parts.buttons, false);
        parts.refresh->setEnabled(true);
    }
}

void MainWindow::custimgTimeout(bool plan)
{
    // This can only run while no image or text has arrived, because setCustimg stops the timer.
    custimgParts(ui, plan, planTimer, placeTimer)
        .area->setText(tr("Превышен интервал ожидания изображения"), QStringLiteral("error_lt"));
}

void MainWindow::showWndCustimg(bool plan)
{
    const QImageArea* area = custimgParts(ui, plan, planTimer, placeTimer).area;
    // Only a loaded image with a file name opens in the larger window.
    if (!area->isLoaded() || area->fileName().isEmpty())
        return;
    QString number;
    QString name;
    if (!Director::getInstance()->getActiveCust(number, name))
        return;
    const QString title = plan ? tr("План объекта: П.Н. %1; \"%2\"") : tr("План расположения объекта: П.Н. %1; \"%2\"");
    wndCustimg.showImage(title.arg(number, name), area->fileName());
}

void MainWindow::refreshSchemePlan()
{
    refreshCustimg(true);
}

void MainWindow::refreshSchemePlace()
{
    refreshCustimg(false);
}

void MainWindow::setPlanImage(SharedTmpfile file, QString text)
{
    setCustimg(true, file, text);
}

void MainWindow::setPlaceImage(SharedTmpfile file, QString text)
{
    setCustimg(false, file, text);
}

void MainWindow::onPlanTimeout()
{
    custimgTimeout(true);
}

void MainWindow::onPlaceTimeout()
{
    custimgTimeout(false);
}

void MainWindow::showWndCustimgPlan()
{
    showWndCustimg(true);
}

void MainWindow::showWndCustimgPlace()
{
    showWndCustimg(false);
}

void MainWindow::refreshSchemeView(bool force)
{
    Director* director = Director::getInstance();
    int idtvrkernel = -1;
    int idscheme = -1;
    // The current object's scheme is preferred over the root's. force is passed through to the
    // frame.
    if (director->getCurrentScheme(idtvrkernel, idscheme) || director->getCurrootScheme(idtvrkernel, idscheme)) {
        ui->widget_SchemeFrame->setScheme(idtvrkernel, idscheme, force);
        velmor::utils::setLayoutChildrenEnabled(ui->layout_SchemeViewCtrl, true);
        return;
    }
    // With no scheme, "План не назначен" is shown only when the calls left a connection id of 1 or
    // more; otherwise the frame stays blank. Refresh stays enabled either way.
    ui->widget_SchemeFrame->setText(idtvrkernel >= 1 ? tr("План не назначен") : QString());
    velmor::utils::setLayoutChildrenEnabled(ui->layout_SchemeViewCtrl, false);
    ui->button_SchemeViewRefresh->setEnabled(true);
}

void MainWindow::updCustimgs()
{
    // The signal is ignored while another tab is shown.
    if (ui->tabWidget->currentWidget() != ui->tabScheme)
        return;
    refreshSchemePlan();
    refreshSchemePlace();
    refreshSchemeView(false);
}

void MainWindow::clrCustimgs()
{
    // Both waits are stopped, so a pending timeout cannot write its error over a cleared area.
    for (const bool plan : {true, false}) {
        const CustimgParts parts = custimgParts(ui, plan, planTimer, placeTimer);
        parts.timer->stop();
        parts.area->clear();
        velmor::utils::setLayoutChildrenEnabled(parts.buttons, false);
    }
    ui->widget_SchemeFrame->setText(QString());
    velmor::utils::setLayoutChildrenEnabled(ui->layout_SchemeViewCtrl, false);
}

// updScreen's step 8: with a card (or a web-service card) both images are
// asked for, whatever tab is shown; without, both are cleared.
void MainWindow::updSchemeImages(bool selected)
{
    velmor::utils::setLayoutChildrenEnabled(ui->layout_SchemePlanCtrl, selected);
    velmor::utils::setLayoutChildrenEnabled(ui->layout_SchemePlaceCtrl, selected);
    if (selected) {
        refreshSchemePlan();
        refreshSchemePlace();
    } else {
        ui->imageArea_SchemePlan->clear();
        ui->imageArea_SchemePlace->clear();
    }
}

void MainWindow::showSchemeviewer(int idtvrkernel, int idscheme)
{
    // A negative id lets the operator choose a connection. If the chooser returns a negative id,
    // no viewer opens.
    if (idtvrkernel < 0) {
        idtvrkernel = chooseTvrkernel(Schemeviewer::title());
        if (idtvrkernel < 0)
            return;
    }
    Schemeviewer::show(this, idtvrkernel, idscheme);
}

void MainWindow::showWndSchemeView()
{
    const SchemeFrameWidget* frame = ui->widget_SchemeFrame;
    // Only a frame holding a scheme with an id above 0 opens the viewer. A frame showing text does
    // not.
    if (frame->getIdscheme() > 0)
        showSchemeviewer(frame->getIdtvrkernel(), frame->getIdscheme());
}

void MainWindow::on_action_WndSchemeViewer_triggered()
{
    // From the menu, the operator chooses the connection first, and the scheme id is -1.
    showSchemeviewer(-1, -1);
}
