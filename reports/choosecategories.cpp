/*
 * Three modal dialogs wrap the generated category and range chooser widgets and forward every
 * query to them unchanged. Each constructor binds its widgets to the Kernel connection first,
 * which also restores the widgets' remembered checks on their first source. Only then does it
 * apply the caller's previous choice, so that choice is applied last and switches to the chosen
 * mode.
 */
#include "reports/choosecategories.h"

#include "ui_choosecategories.h"
#include "ui_choosecomplexreportparams.h"
#include "ui_choosecustdiaps.h"

namespace {
// A dialog frame with a title bar and a close button only.
constexpr Qt::WindowFlags chooserFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

ChooseCategories::ChooseCategories(QWidget* parent, int idtvrkernel, QSet<int>* checked)
    : QDialog(parent, chooserFlags)
    , ui(std::make_unique<Ui::ChooseCategories>())
{
    ui->setupUi(this);
    ui->widget->setSource(idtvrkernel);
    // Null leaves the radio as the form set it, with only the remembered checks in place.
    if (checked)
        ui->widget->setChecked(*checked, true);
}

ChooseCategories::~ChooseCategories() = default;

bool ChooseCategories::isChoosed() const
{
    // True means the chosen-mode radio is on, not that anything is checked: chosen mode with no
    // checks gives true and an empty text from getChecked.
    return ui->widget->isChoosed();
}

QString ChooseCategories::getChecked(QSet<int>& ids) const
{
    return ui->widget->getChecked(ids);
}

ChooseCustdiaps::ChooseCustdiaps(QWidget* parent, int idtvrkernel, QList<int>* checked)
    : QDialog(parent, chooserFlags)
    , ui(std::make_unique<Ui::ChooseCustdiaps>())
{
    ui->setupUi(this);
    ui->widget->setSource(idtvrkernel);
    // The range widget only adds checks, so the caller's ranges are checked on top of those
    // setSource restored.
    if (checked)
        ui->widget->setChecked(*checked, true);
}

ChooseCustdiaps::~ChooseCustdiaps() = default;

bool ChooseCustdiaps::isChoosed() const
{
    return ui->widget->isChoosed();
}

QString ChooseCustdiaps::getChecked(QList<int>& ids) const
{
    return ui->widget->getChecked(ids);
}

QList<int> ChooseCustdiaps::getIds() const
{
    return ui->widget->getIds();
}

ChooseComplexReportParams::ChooseComplexReportParams(QWidget* parent, int idtvrkernel, QSet<int>* categories,
                                                     QList<int>* custdiaps)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ChooseComplexReportParams>())
{
    ui->setupUi(this);
    // Each widget restores its own remembered checks on this first setSource.
    ui->widget_Categories->setSource(idtvrkernel);
    if (categories)
        ui->widget_Categories->setChecked(*categories, true);
    ui->widget_Custdiaps->setSource(idtvrkernel);
    if (custdiaps)
        ui->widget_Custdiaps->setChecked(*custdiaps, true);
}

ChooseComplexReportParams::~ChooseComplexReportParams() = default;

bool ChooseComplexReportParams::isShowPaused() const
{
    return ui->checkBox_ShowPaused->isChecked();
}

bool ChooseComplexReportParams::isCategoriesChoosed() const
{
    return ui->widget_Categories->isChoosed();
}

QString ChooseComplexReportParams::getCategoriesChecked(QSet<int>& ids) const
{
    return ui->widget_Categories->getChecked(ids);
}

bool ChooseComplexReportParams::isCustdiapsChoosed() const
{
    return ui->widget_Custdiaps->isChoosed();
}

QString ChooseComplexReportParams::getCustdiapsChecked(QList<int>& ids) const
{
    return ui->widget_Custdiaps->getChecked(ids);
}

QList<int> ChooseComplexReportParams::getCustdiapsIds() const
{
    return ui->widget_Custdiaps->getIds();
}
