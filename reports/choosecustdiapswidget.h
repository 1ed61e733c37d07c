#pragma once

#include <KCheckableProxyModel>
#include <KDescendantsProxyModel>

#include <QItemSelectionModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ChooseCustdiapsWidget;
}

// The process-wide card-range tree as one flat list. Every column answers
// column 1's values (the range text and the range roles) of its row, without
// the tree's row colours.
class ChooseCustdiapsRootModel : public KDescendantsProxyModel
{
    Q_OBJECT

public:
    // The parent is not used: the model lives inside its ChooseCustdiapsModel.
    explicit ChooseCustdiapsRootModel(QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The ranges of one Kernel connection (no per-connection root rows), nested
// ranges as plain rows, sorted by range text without regard to case; equal
// texts keep the tree's order.
class ChooseCustdiapsModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    ChooseCustdiapsModel(int idtvrkernel, QObject* parent);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int idtvrkernel = -1;
    ChooseCustdiapsRootModel rootModel;
};

// The check store of the range list: a checked row is a selected row.
class ChooseCustdiapsSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    using QItemSelectionModel::QItemSelectionModel;
};

// A check list of the card ranges of one connection, handing out the ranges'
// root-object ids, with the choice between all and chosen ranges and the bulk
// check buttons. The checks of the last instance destroyed are remembered for
// the process and added by the next instance's first setSource.
class ChooseCustdiapsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseCustdiapsWidget(QWidget* parent);
    ~ChooseCustdiapsWidget() override;

    void setSource(int idtvrkernel);
    bool isChoosed() const;
    // With `choose` switches to the chosen mode; checks the first row of each
    // listed id and leaves every other check as it is.
    void setChecked(QList<int>& ids, bool choose);
    // Adds the checked rows' ids to `ids` and returns their range texts, each
    // followed by "; ".
    QString getChecked(QList<int>& ids) const;
    // The ids of every row, from the last row to the first.
    QList<int> getIds() const;

private slots:
    void on_button_ChooseAll_clicked();
    void on_button_ChooseInvert_clicked();
    void on_button_ChooseClear_clicked();
    void on_radio_Choise_toggled(bool checked);
    void on_listView_clicked(const QModelIndex& index);

private:
    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);

    bool firstSource = true;
    std::unique_ptr<Ui::ChooseCustdiapsWidget> ui;
    ChooseCustdiapsModel* model = nullptr;
    ChooseCustdiapsSelectionModel* checks = nullptr;
    KCheckableProxyModel checkable;

    static QList<int> lastChecks;
};
