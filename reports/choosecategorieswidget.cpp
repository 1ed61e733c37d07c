/*
 * A category check list backed by a checkable dictionary model. setSource fills the model from one
 * Kernel connection, the buttons change its checks in bulk or by flag, and getChecked reads them
 * back. A static set carries the checks from one destroyed instance to the next instance's first
 * setSource.
 */
#include "reports/choosecategorieswidget.h"

#include "ui_choosecategorieswidget.h"

#include "director/director.h"
#include "kernel/tvrkernel.h"

namespace {
constexpr int categoryDict = 240;
constexpr int mhigFlag = 2;
} // namespace

QSet<int> ChooseCategoriesWidget::lastChecks;

ChooseCategoriesWidget::ChooseCategoriesWidget(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::ChooseCategoriesWidget>())
    , model(this, categoryDict, true, true)
{
    ui->setupUi(this);
    ui->listView->setModel(&model);
}

ChooseCategoriesWidget::~ChooseCategoriesWidget()
{
    // Stored on every destruction, whichever button closed the dialog, overwriting what an earlier
    // instance stored.
    lastChecks = model.getCheckIds();
}

void ChooseCategoriesWidget::setSource(int idtvrkernel)
{
    Director::getInstance()->useTvrkernel(idtvrkernel, [this](const Tvrkernel* k) {
        ui->groupBox->setTitle(ui->groupBox->title() + QStringLiteral(" (%1)").arg(k->name));
        // A new session or a changed dictionary gives a new key, so the list
        // is filled again; otherwise the rows already there are kept.
        const quint64 stamp = quint64(k->objcache.getDictChangestamp(categoryDict));
        // The right shift folds the stamp's high bits into the low 32 kept by the mask. Session 5
        // and stamp 0x100000000 give 0x100000007, kept as 7; without the shift the key would be 5,
        // the same as for stamp 0.
        const quint64 mixed = quint64(k->session()) ^ stamp ^ (stamp >> 31);
        model.setSource(static_cast<unsigned int>(mixed & 0xffffffffu), k);
    });
    if (firstSource) {
        firstSource = false;
        // The radio is left alone: remembered checks are restored without entering chosen mode,
        // and later calls keep the current checks.
        setChecked(lastChecks, false);
    }
}

bool ChooseCategoriesWidget::isChoosed() const
{
    return ui->radio_Choise->isChecked();
}

void ChooseCategoriesWidget::setChecked(QSet<int>& ids, bool choose)
{
    if (choose)
        ui->radio_Choise->setChecked(true);
    model.setCheckIds(ids);
}

QString ChooseCategoriesWidget::getChecked(QSet<int>& ids) const
{
    QString text;
    for (const QPair<int, QString>& check : model.getChecks()) {
        // Appends to the caller's set without clearing it; no checks give an empty string.
        ids.insert(check.first);
        text += QStringLiteral("%1; ").arg(check.second);
    }
    return text;
}

void ChooseCategoriesWidget::on_button_ChooseAll_clicked()
{
    model.checkAll();
}

void ChooseCategoriesWidget::on_button_ChooseInvert_clicked()
{
    model.checkInvert();
}

void ChooseCategoriesWidget::on_button_ChooseClear_clicked()
{
    model.checkNone();
}

void ChooseCategoriesWidget::on_button_Choose_MHIG_clicked()
{
    model.select(mhigFlag, false);
}

void ChooseCategoriesWidget::on_button_Choose_Objects_clicked()
{
    model.select(mhigFlag, true);
}

void ChooseCategoriesWidget::on_radio_Choise_toggled(bool checked)
{
    // Only the check area is disabled in all mode; its checks stay and getChecked still returns
    // them, so a caller must test isChoosed.
    ui->widget_Choise->setEnabled(checked);
}
