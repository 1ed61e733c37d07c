// The card area of the main window: the three QML panels (navigator, card
// information, command strip) and what they call back, the object
// characteristics text and its window, the selection's effect on the actions
// tab and the active connection, and the key holders tab.

#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/vocab/objmodel.h"
#include "custinfo/xoinfosmodel.h"
#include "shell/qmlimageprovider.h"
#include "uikit/fontmanager.h"
#include "uikit/tvrmvc.h"

#include <QCursor>
#include <QDebug>
#include <QPlainTextEdit>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QToolTip>

namespace {

// Fills the card area from the director's signals: setCustxka writes the object characteristics
// into the text box, the route box and a separate window, clrCustxka empties them, and
// selectTvrkernelObj moves the range views, the actions tab and the active connection to the new
// selection. setupQuickPanels loads the three QML panels, whose callbacks here size each panel to
// its content height and open menus at the points they report. The key holders tab counts its rows
// in its title from XoinfosModel's newcount. indent is the four-space step of nested text lines.
const QString indent = QStringLiteral("    ");

// The separators of the Kernel's long texts: "^-!-^" or CR LF.
const QRegularExpression& lineSeparator()
{
    static const QRegularExpression separator(QStringLiteral("\\^\\-\\!\\-\\^|\\r\\n"));
    return separator;
}

QPoint screenPoint(const QPointF& pos)
{
    return QPoint(int(pos.x()), int(pos.y()));
}

QString widgetTag(const QWidget* widget)
{
    return widget ? QStringLiteral("[M$widget:%1]").arg(widget->objectName()) : QStringLiteral("[M$widget]");
}

} // namespace

// Group A rows 5, 25 and 26.
void MainWindow::connectDirectorCard()
{
    Director* director = Director::getInstance();
    // Direct, so the views follow the selection before the emit returns.
    connect(director, &Director::currentChanged, this, &MainWindow::selectTvrkernelObj, Qt::DirectConnection);
    connect(director, &Director::clrCustxka, this, &MainWindow::clrCustxka, Qt::QueuedConnection);
    connect(director, &Director::setCustxka, this, &MainWindow::setCustxka, Qt::QueuedConnection);
}

// Step 14: the key holders of the current card, counted in the tab's title.
void MainWindow::setupXolistTab()
{
    velmor::tvra::mvc::setup(ui->tableView_Xolist, &xolistModel, false, velmor::tvra::mvc::defaultTableItemDelegate,
                             true);
    velmor::tvra::mvc::setsort(ui->tableView_Xolist->asView(), true);
    FontManager::getInstance()->load(ui->tableView_Xolist, this, nullptr);
    connect(XoinfosModel::getInstance(), &XoinfosModel::newcount, this, &MainWindow::updXolistCount,
            Qt::QueuedConnection);
}

// Step 25: the panels in the order navigator, card information, commands.
void MainWindow::setupQuickPanels()
{
    using namespace velmor::tvra::qml;
    QObject* director = Director::getInstance();
    // Only the navigator panel gets the image provider.
    setupQuick(ui->quick_Custnav, this, director, imageProvider.release());
    crossQuick(ui->quick_Custnav, &custnavModel, QStringLiteral("custnavModel"));
    loadQML(ui->quick_Custnav, QStringLiteral("qrc:/qml/docks/Custnav.qml"));

    setupQuick(ui->quick_Deskinfo, this, director, nullptr);
    FontManager::getInstance()->load(ui->quick_Deskinfo, this, nullptr);
    loadQML(ui->quick_Deskinfo, QStringLiteral("qrc:/qml/docks/Deskinfo.qml"));

    setupQuick(ui->quick_Custcmds, this, director, nullptr);
    wsyncQuick(ui->quick_Custcmds, this);
    loadQML(ui->quick_Custcmds, QStringLiteral("qrc:/qml/docks/Custcmds.qml"));

    // The three panels above the tabs are exactly as tall as their pages; the
    // tabs take what is left. Left to its pages, the tab widget would ask for
    // the tallest of them (the plans tab's two stacked pictures with their
    // tool buttons, some 500 px), and a window lower than the sum squeezes the
    // card panel too, cutting off its last rows. The tabs give way instead,
    // keeping room for their bar and a few rows.
    constexpr int tabsMinimumHeight = 150;
    ui->tabWidget->setMinimumHeight(tabsMinimumHeight);
}

void MainWindow::setCustxka(QString front, QString frontcode, QString floor, QString rooms, QString wtotal,
                            QString wfront, QString wback, QString wside, QString balkon, QString building,
                            QString objopen, QString descr, QString addinfo, QString lockinfo,
                            SharedXoinfos xoinfolist, QString route)
{
    QPlainTextEdit* box = ui->plainText_Custxka;
    box->setUpdatesEnabled(false);
    box->clear();
    // The first line is indented and each separator becomes a newline plus indent, e.g. "a^-!-^b"
    // gives "    a" and "    b" on two lines.
    const auto block = [](const QString& text) {
        QString lines = text;
        return indent + lines.replace(lineSeparator(), QStringLiteral("\n") + indent);
    };

    const std::pair<QString, QString> premises[] = {
        {tr("Подъезд: %1; "), front},     {tr("Этаж: %2; "), floor},   {tr("Комнат: %2; "), rooms},
        {tr("Окон: %2; "), wtotal},       {tr("Фасад: %2; "), wfront}, {tr("Торец: %2; "), wside},
        {tr("Тыл: %2; "), wback},         {tr("Балкон: %3; "), balkon}, {tr("Тип постройки: %4; "), building},
        {tr("Код подъезда: %5; "), frontcode}};
    QString line;
    // Each non-empty value fills the lowest-numbered placeholder of its pattern; the parts join on
    // one line in this order, followed by a blank line.
    for (const auto& [pattern, value] : premises) {
        if (!value.isEmpty())
            line += pattern.arg(value);
    }
    if (!line.isEmpty()) {
        box->appendPlainText(line);
        box->appendPlainText(QString());
    }
    const std::pair<QString, QString> blocks[] = {
        {tr("Заблокировано:"), lockinfo}, {tr("Описание:"), descr}, {tr("Дополнительно:"), addinfo}};
    // Each non-empty block gets its heading, its indented text and a blank line.
    for (const auto& [heading, value] : blocks) {
        if (value.isEmpty())
            continue;
        box->appendPlainText(heading);
        box->appendPlainText(block(value));
        box->appendPlainText(QString());
    }
    if (!objopen.isEmpty()) {
        box->appendPlainText(tr("Вскрытие: %1").arg(objopen));
        box->appendPlainText(QString());
    }
    if (!route.isEmpty()) {
        box->appendPlainText(tr("Маршрут движения:"));
        box->appendPlainText(block(route));
    }
    // The route also goes to the scheme route box, with separators as plain newlines and no
    // indent.
    QString plainRoute = route;
    ui->plainText_SchemeRoute->setPlainText(plainRoute.replace(lineSeparator(), QStringLiteral("\n")));

    if (!xoinfolist.isEmpty()) {
        box->appendPlainText(tr("Список ХО:"));
        const QString deeper = indent + indent;
        for (const SharedXoinfo& xo : qAsConst(xoinfolist)) {
            // Null entries in the holders list are skipped.
            if (!xo)
                continue;
            box->appendPlainText(indent + xo->fio());
            box->appendPlainText(deeper + tr("Телефоны: ") + xo->phones.join(QStringLiteral("; ")));
            box->appendPlainText(deeper + tr("Ключи: ") + xo->keys.join(QStringLiteral("; ")));
        }
    }
    // The separate window receives a copy of the whole text built above.
    wndCustxka.setText(box->toPlainText());
    box->setUpdatesEnabled(true);
}

void MainWindow::clrCustxka()
{
    wndCustxka.setText(QString());
    ui->plainText_Custxka->clear();
    ui->plainText_SchemeRoute->clear();
    // Document titles are cleared along with the text.
    ui->plainText_Custxka->document()->setMetaInformation(QTextDocument::DocumentTitle, QString());
    ui->plainText_SchemeRoute->document()->setMetaInformation(QTextDocument::DocumentTitle, QString());
}

void MainWindow::toggleWndCustxka()
{
    wndCustxka.setVisible(wndCustxka.isHidden());
}

// The range list, range grid and access-point tree move to the selection
// first; then the actions tab and the active connection follow it.
void MainWindow::selectTvrkernelObj(int idtvrkernel, int idcust, int idobj, int iddiap)
{
    Q_UNUSED(idcust)
    selectRangeViews(idtvrkernel, idobj, iddiap);
    const QString tag = widgetTag(ui->listView_ActionsContentDinodes);
    int idactive = -1;
    // found is useTvrkernel's result; when it is false the actions source is reset below.
    const bool found = Director::getInstance()->useTvrkernel(idtvrkernel, [&](const Tvrkernel* k) {
        qDebug().noquote() << tag << "set" << QStringLiteral("source#%1").arg(k->idtvrkernel);
        sourceKernelId = k->idtvrkernel;
        actionsDictModel.setSource(uint(k->idtvrkernel), k);
        alarmActionModel.connectTvrkernel(k);
        idactive = k->idtvrkernel;
        const SharedObjrec object = k->objcache.get(idobj);
        bool pinned = false;
        if (object) {
            namespace obj = velmor::tvra::obj;
            const int type = object->type;
            const int subtype = object->subtype;
            // The flag is false when the object is not in the connection's cache.
            pinned = obj::isUktA(type, subtype) || obj::isGSM(type, subtype) || obj::isMobKTS(type, subtype);
        }
        emit showCustinfoField_LuidOnly(pinned);
    });
    if (!found) {
        qDebug().noquote() << tag << "reset" << "source";
        sourceKernelId = -1;
        actionsDictModel.setSource(0, nullptr);
    }
    // idactive stays -1 unless the lambda ran, and is passed to pults as it is.
    pults.setActivePult(idactive, false);
}

void MainWindow::updXolistCount(int count)
{
    const int index = ui->tabWidget->indexOf(ui->tabXolist);
    // The tab title is rebuilt from its current text with the new count.
    ui->tabWidget->setTabText(index, tabTitleCount(ui->tabWidget->tabText(index), count));
}

void MainWindow::on_tableView_Xolist_customContextMenuRequested(const QPoint& pos)
{
    QTableView* view = ui->tableView_Xolist->asView();
    auto* menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FontManager::getInstance()->addAction(menu, ui->tableView_Xolist, this, true);
    menu->popup(view->viewport()->mapToGlobal(pos));
}

void MainWindow::custnav_hideToolTip()
{
    // Showing an empty text hides any tooltip.
    QToolTip::showText(QCursor::pos(), QString());
}

void MainWindow::custnav_contentHeightChanged(int h)
{
    // Equal minimum and maximum fix the panel at its content height.
    ui->quick_Custnav->setMinimumHeight(h);
    ui->quick_Custnav->setMaximumHeight(h);
}

void MainWindow::custcmds_contentHeightChanged(int h)
{
    ui->quick_Custcmds->setMinimumHeight(h);
    ui->quick_Custcmds->setMaximumHeight(h);
}

void MainWindow::deskinfo_contentHeightChanged(int h)
{
    ui->quick_Deskinfo->setMinimumHeight(h);
    // Each panel's height follows its own QML content.
    ui->quick_Deskinfo->setMaximumHeight(h);
}

void MainWindow::custnav_contextMenu(QPointF pos)
{
    // screenPoint truncates the fractional position toward zero.
    menuObjcmds.popup(screenPoint(pos));
}

void MainWindow::custinfo_contextMenu(QPointF pos)
{
    menuCustinfo.popup(screenPoint(pos));
}

void MainWindow::custcmdsYet_contextMenu(QPointF pos)
{
    menuCustcmdsYet.popup(screenPoint(pos));
}

QMenu* MainWindow::cardPanelMenu()
{
    // Menus are parented to the card panel and delete themselves once closed.
    auto* menu = new QMenu(ui->quick_Deskinfo);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void MainWindow::custinfo_menu_ServiceInfo(QPointF pos, bool techmanVisible)
{
    QMenu* menu = cardPanelMenu();
    // The menu offers the other field: with techman visible it offers orgserv, otherwise techman.
    menu->addAction(techmanVisible ? ui->action_Custinfo_ShowOrgserv : ui->action_Custinfo_ShowTechman);
    menu->popup(pos.toPoint());
}

void MainWindow::custinfo_menu_IdInfo(QPointF pos, bool identVisible)
{
    QMenu* menu = cardPanelMenu();
    // Likewise for the identifiers: with one shown it offers serialnum, otherwise luid.
    menu->addAction(identVisible ? ui->action_Custinfo_ShowSerialnum : ui->action_Custinfo_ShowLuid);
    menu->addSeparator();
    menu->addAction(ui->action_Current_GetSerialNum);
    menu->addAction(ui->action_Current_DropSerialNum);
    menu->popup(pos.toPoint());
}

void MainWindow::carinfoXo_contextMenu(QPointF pos)
{
    QMenu* menu = cardPanelMenu();
    FontManager::getInstance()->addAction(menu, ui->quick_Deskinfo, this, true);
    menu->popup(screenPoint(pos));
}

void MainWindow::carinfoSmp_contextMenu(QPointF pos)
{
    // The Smp and Auto panels share the Xo menu.
    carinfoXo_contextMenu(pos);
}

void MainWindow::carinfoAuto_contextMenu(QPointF pos)
{
    carinfoXo_contextMenu(pos);
}

void MainWindow::deskinfo_setHint(QString title, QString text)
{
    wndHint.setWindowTitle(title);
    // The text is set only when it differs.
    if (wndHint.text() != text)
        wndHint.setText(text);
}

void MainWindow::deskinfo_showHint()
{
    wndHint.show();
}

void MainWindow::carinfoxo_showPhoto(QString title, QUrl url)
{
    // The URL is passed without its scheme as the image path.
    wndPhoto.showImage(title, url.toString(QUrl::RemoveScheme));
}

void MainWindow::on_action_Custinfo_ShowTechman_triggered()
{
    emit showCustinfoField_Techman();
}

void MainWindow::on_action_Custinfo_ShowOrgserv_triggered()
{
    emit showCustinfoField_Orgserv();
}

void MainWindow::on_action_Custinfo_ShowSerialnum_triggered()
{
    emit showCustinfoField_Serialnum();
}

void MainWindow::on_action_Custinfo_ShowLuid_triggered()
{
    emit showCustinfoField_Luid();
}
