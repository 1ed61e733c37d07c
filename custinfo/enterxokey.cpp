/*
 * A modal dialog that reads a hexadecimal key into one field, typed or entered on its keypad, and
 * hands the text back only when accepted.
 */
#include "custinfo/enterxokey.h"

#include "ui_enterxokey.h"

#include "custinfo/finderkit.h"
#include "uikit/validators.h"

EnterXoKey::EnterXoKey(QWidget* parent)
    : QDialog(parent, velmor::tvra::finders::finderFlags(false))
    , ui(new Ui_EnterXoKey)
{
    ui->setupUi(this);
    ui->widget_keykb->setTarget(ui->edit_inpfield);
    ui->edit_inpfield->setValidator(&velmor::utils::validrHex);
    ui->edit_inpfield->setFocus();
}

EnterXoKey::~EnterXoKey()
{
    delete ui;
}

bool EnterXoKey::dialog(QWidget* parent, QString& key)
{
    EnterXoKey dialog(parent);
    dialog.adjustSize();
    // Any close other than accept, Escape included, returns false and leaves key untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    key = dialog.ui->edit_inpfield->text();
    return true;
}
