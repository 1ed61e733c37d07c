/*
 * Shared base of the journal's card dialogs. A subclass constructs it, attaches its proxy and then
 * its form widgets, and calls lookupCard when the card number changes. lookupCard resolves the
 * text through the Director into idcust, the serving organisation and a technician id. setXo
 * either selects that technician at once or, while the shared list is not yet filled, parks the id
 * in pendingXo and waits once for the list's modified signal. done keeps the dialog open while the
 * attention label shows that no card was found.
 */
#include "techjo/techjocardeditor.h"

#include "core/vocab/domaintexts.h"
#include "director/director.h"
#include "uikit/models/itemlistmodel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionMatch>

TechmansProxy::TechmansProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

bool TechmansProxy::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    // Rows with an id of -2 or less are hidden. A row with no id reads as 0 and stays.
    return index.isValid() && index.data(Qt::UserRole).toInt() >= -1;
}

bool TechmansProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // An index without a model compares as empty text.
    const QString leftText = left.model() ? left.data(Qt::DisplayRole).toString() : QString();
    const QString rightText = right.model() ? right.data(Qt::DisplayRole).toString() : QString();
    return QString::localeAwareCompare(leftText, rightText) < 0;
}

TechjoCardEditor::TechjoCardEditor(QWidget* parent, int idkernel, ItemListModel* techmans, bool unsetApplies)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , idkernel(idkernel)
    , techmans(techmans)
    , unsetApplies(unsetApplies)
{
}

void TechjoCardEditor::attachTechmans(TechmansProxy* techmansProxy)
{
    proxy = techmansProxy;
    // The sort column and order are set before the source arrives, so the proxy orders the rows as
    // they come in.
    proxy->sort(0, Qt::AscendingOrder);
    proxy->setSourceModel(techmans);
}

void TechjoCardEditor::attachCardFields(QLineEdit* custnum, QLabel* attention, QLabel* orgservname,
                                        QComboBox* techman)
{
    editCustnum = custnum;
    labelAttention = attention;
    labelOrgservname = orgservname;
    comboTechman = techman;
    editCustnum->setValidator(&velmor::tvra::validrCustzonenum);
    comboTechman->setModel(proxy);
    // Starts with nothing selected, so idxo returns -1.
    comboTechman->setCurrentIndex(-1);
    // A combo makes its first row current when rows arrive in it empty; a
    // waiting combo keeps nothing current until a technician is applied.
    connect(proxy, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!comboTechman->isEnabled())
            comboTechman->setCurrentIndex(-1);
    });
}

int TechjoCardEditor::idxo() const
{
    if (comboTechman->currentIndex() < 0)
        return -1;
    bool ok = false;
    // An id that does not read as an int also gives -1.
    const int id = comboTechman->currentData(Qt::UserRole).toInt(&ok);
    return ok ? id : -1;
}

QString TechjoCardEditor::custnum() const
{
    return editCustnum->text();
}

// A decimal int of a captured group; -1 when it is empty or too long for an int.
static int custzonePart(const QString& digits)
{
    bool ok = false;
    // For example, "" and "99999999999" both fail to convert and give -1, while "0042" gives 42.
    const int value = digits.toInt(&ok, 10);
    return ok ? value : -1;
}

void TechjoCardEditor::lookupCard(const QString& text)
{
    // Reset first, so a text that does not match leaves idcust at -1, the organisation shown as
    // not set, and setXo called with -1.
    idcust = -1;
    int xo = -1;
    QString orgservname;
    const QRegularExpressionMatch match = velmor::tvra::rxCustzonenum.match(text);
    // A zone too long for an int names no card: read as -1 it would name the
    // card without a zone.
    const QString zoneDigits = match.captured(2);
    // For example, a match with the number "120" and no zone asks for card 120 with zone -1, while
    // a zone of eleven digits skips the look-up and leaves idcust at -1.
    if (match.hasMatch() && (zoneDigits.isEmpty() || custzonePart(zoneDigits) >= 0)) {
        const int number = custzonePart(match.captured(1));
        const int zone = custzonePart(zoneDigits);
        const Director* director = Director::getInstance();
        idcust = director->getCustId(idkernel, number, zone);
        // orgservname and xo are output parameters that this call fills in.
        director->getCustTechinfo(idkernel, idcust, orgservname, xo);
    }
    setOrgservname(orgservname);
    setXo(xo);
    // The attention label is also the flag that done reads.
    labelAttention->setVisible(idcust < 0);
    updControls();
}

void TechjoCardEditor::setOrgservname(const QString& orgservname)
{
    if (!orgservname.isEmpty()) {
        labelOrgservname->setText(orgservname);
        labelOrgservname->setStyleSheet(QStringLiteral("font-weight:bold;"));
    } else {
        labelOrgservname->setText(tr("<не указана>"));
        labelOrgservname->setStyleSheet(QStringLiteral("color:gray;"));
    }
}

void TechjoCardEditor::setXo(int xo)
{
    // The list counts as filled once the journal has called setModified on it.
    if (techmans->isModified()) {
        pendingXo = -1;
        // Ids below 1 select the row with id -1; for example, xo 0 selects it. An id that is not
        // in the list leaves no row current.
        const int wanted = xo < 1 ? -1 : xo;
        comboTechman->setCurrentIndex(comboTechman->findData(wanted, Qt::UserRole, Qt::MatchExactly));
        comboTechman->setEnabled(true);
        return;
    }
    // While waiting, only the newest id is kept. The connection is queued, so techmansInited runs
    // from the event loop after modified has been emitted.
    pendingXo = xo;
    disconnect(techmansConnection);
    techmansConnection = connect(techmans, &ItemListModel::modified, this, &TechjoCardEditor::techmansInited,
                                 Qt::QueuedConnection);
}

void TechjoCardEditor::techmansInited()
{
    disconnect(techmansConnection);
    // A pending id of -1 is applied only when unsetApplies is true; otherwise nothing becomes
    // current.
    if (pendingXo >= 0 || unsetApplies)
        setXo(pendingXo);
}

void TechjoCardEditor::updControls()
{
}

void TechjoCardEditor::done(int r)
{
    // An OK with the attention label shown keeps the dialog open and returns the focus to the card
    // number; cancelling is always let through.
    if (r == QDialog::Accepted && labelAttention->isVisibleTo(this)) {
        QMessageBox::information(this, tr("Выбор карточки"), tr("Указанная карточка не найдена"), QMessageBox::Ok);
        editCustnum->setFocus();
        return;
    }
    QDialog::done(r);
}
