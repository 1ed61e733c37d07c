/*
 * Dialog that shows one of the current card's three guard schedules in a QML view. The Director's
 * setTzinfo refills the three TzList objects at any time. The view switches lists only through
 * setTzlist, which is emitted on a tab change or by show. Intervals retired by a refill are freed
 * after the following setTzlist.
 */
#include "custinfo/tzinfoform.h"

#include "ui_tzinfoform.h"

#include "director/director.h"
#include "uikit/tvrqml.h"

#include <QQuickWidget>
#include <QTabBar>
#include <QUrl>

// The document is a resource of this library. Resource initialisers are
// global functions: not declared inside a namespace.
static void initTzinfoResources()
{
    Q_INIT_RESOURCE(tzinfo);
}

TzInfoForm::TzInfoForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , ui(new Ui_TzInfoForm)
{
    initTzinfoResources();
    // The document passes the enumeration as a number to the main window's
    // showTzInfo.
    qRegisterMetaType<TzType::_TzType>();
    ui->setupUi(this);

    // Each slot keeps the index that addTab returned. Matching in tabBar_Tz_currentChanged depends
    // on these indexes.
    regime.tab = ui->tabBar_Tz->addTab(tr("Режимное время"));
    trouble.tab = ui->tabBar_Tz->addTab(tr("Время для сработок"));
    disarm.tab = ui->tabBar_Tz->addTab(tr("Время для снятия"));
    ui->tabBar_Tz->setExpanding(false);

    velmor::tvra::qml::setupQuick(ui->quick_Tzlist, this, Director::getInstance(), nullptr);
    ui->quick_Tzlist->setSource(QUrl(QStringLiteral("qrc:/qml/Tzinfo.qml")));

    connect(Director::getInstance(), &Director::setTzinfo, this, &TzInfoForm::setTzinfo);
    connect(ui->tabBar_Tz, &QTabBar::currentChanged, this, &TzInfoForm::tabBar_Tz_currentChanged);

    // The height is fixed at the laid-out size, while the width stays resizable.
    adjustSize();
    setFixedHeight(height());
}

TzInfoForm::~TzInfoForm()
{
    delete ui;
}

void TzInfoForm::setTzinfo(SharedTzrec tzregime, SharedTzrec tztrouble, SharedTzrec tzdisarm)
{
    // The lists are refilled but nothing is emitted. An open view keeps its list until the next
    // tab change or show.
    regime.list.set(tzregime);
    trouble.list.set(tztrouble);
    disarm.list.set(tzdisarm);
}

void TzInfoForm::tabBar_Tz_currentChanged(int tabNumber)
{
    ui->label_Tzhint->clear();
    // A tab index matching no slot leaves the view as it was.
    for (Slot* slot : {&regime, &disarm, &trouble}) {
        if (slot->tab == tabNumber) {
            emitTzlist(&slot->list);
            return;
        }
    }
}

void TzInfoForm::emitTzlist(TzList* list)
{
    emit setTzlist(list);
    // Delegates of the old rows may still read these until the event loop
    // runs: deleteLater, not delete.
    for (Slot* slot : {&regime, &trouble, &disarm})
        slot->list.releaseRetired();
}

void TzInfoForm::show(TzType::_TzType type, QString title)
{
    int tab = -1;
    switch (type) {
    case TzType::Regime:
        tab = regime.tab;
        break;
    case TzType::Disarm:
        tab = disarm.tab;
        break;
    case TzType::Trouble:
        tab = trouble.tab;
        break;
    default:
        return;
    }
    if (tab < 0)
        return;
    // Selecting a tab that is already current emits no currentChanged, so the handler is called
    // directly to send the list again.
    if (ui->tabBar_Tz->currentIndex() == tab)
        tabBar_Tz_currentChanged(tab);
    else
        ui->tabBar_Tz->setCurrentIndex(tab);
    setWindowTitle(title);
    // Blocks until the dialog closes.
    exec();
}

void TzInfoForm::setTzHint(QString text)
{
    ui->label_Tzhint->setText(text);
}
