#pragma once

#include <QDialog>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QString>

class ItemListModel;
class QComboBox;
class QLabel;
class QLineEdit;

// The technician choice of the journal's editors over the journal's shared
// technician list: "<все>" (id -2) is left out, "<не задан>" (id -1) and the
// technicians show in locale-aware order of their labels.
class TechmansProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TechmansProxy(QObject* parent);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// What the request and the mark editors share: the card number checked
// against the Kernel connection's card cache through the Director, the card's
// serving organisation and technician filled in from it, the technician combo
// that waits for the journal to fill its list, and OK refused while the card
// number names no card. The dialog only reads the caches; it sends nothing.
class TechjoCardEditor : public QDialog
{
    Q_OBJECT

public:
    // The card id of the last look-up; -1 before it and when nothing was found.
    int idcust = -1;

    // The id of the current technician; -1 for "<не задан>" or none.
    int idxo() const;
    QString custnum() const;

    void setOrgservname(const QString& orgservname);
    void setXo(int xo);

public slots:
    void done(int r) override;

protected:
    // unsetApplies: whether a pending id below 0, once the list is filled,
    // still makes "<не задан>" current (the request editor) or leaves the
    // combo waiting (the mark editor).
    TechjoCardEditor(QWidget* parent, int idkernel, ItemListModel* techmans, bool unsetApplies);

    // Sorts the proxy and gives it the technician list, before the form.
    void attachTechmans(TechmansProxy* proxy);
    // The form's card widgets, once it is set up.
    void attachCardFields(QLineEdit* custnum, QLabel* attention, QLabel* orgservname, QComboBox* techman);
    void lookupCard(const QString& text);

    // A hook run at the end of construction and after every look-up.
    virtual void updControls();

protected slots:
    void techmansInited();

private:
    const int idkernel;
    int pendingXo = -1;
    // One waiting connection to the list's modified(): each wait replaces
    // the earlier one and it is cut once it has fired, so the latest wanted
    // technician is applied once.
    QMetaObject::Connection techmansConnection;
    ItemListModel* const techmans;
    const bool unsetApplies;
    TechmansProxy* proxy = nullptr;
    QLineEdit* editCustnum = nullptr;
    QLabel* labelAttention = nullptr;
    QLabel* labelOrgservname = nullptr;
    QComboBox* comboTechman = nullptr;
};
