#pragma once

#include "uikit/models/plaindictmodel.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ChooseCategoriesWidget;
}

// A check list of the object categories (Kernel dictionary 240) of one
// connection, with the choice between all and chosen categories, the bulk
// check buttons and the presets by the "МХИГ" flag. The checks of the last
// instance destroyed are remembered for the process and checked again by the
// next instance's first setSource. The list is a checkable PlainDictModel
// keyed by the connection's session and the dictionary's change stamp.
class ChooseCategoriesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseCategoriesWidget(QWidget* parent);
    ~ChooseCategoriesWidget() override;

    void setSource(int idtvrkernel);
    bool isChoosed() const;
    // With `choose` switches to the chosen mode; checks exactly the listed ids.
    void setChecked(QSet<int>& ids, bool choose);
    // Adds the checked ids to `ids` and returns their labels, each followed
    // by "; ".
    QString getChecked(QSet<int>& ids) const;

private slots:
    void on_button_ChooseAll_clicked();
    void on_button_ChooseInvert_clicked();
    void on_button_ChooseClear_clicked();
    void on_button_Choose_MHIG_clicked();
    void on_button_Choose_Objects_clicked();
    void on_radio_Choise_toggled(bool checked);

private:
    bool firstSource = true;
    std::unique_ptr<Ui::ChooseCategoriesWidget> ui;
    PlainDictModel model;

    static QSet<int> lastChecks;
};
