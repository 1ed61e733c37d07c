/*
 * Telephone keypad for an editable combo box: twelve slots, the digits plus minus and hash, each
 * pass one character to appendText. It works like the numeric keypad: the combo box takes focus
 * and its line edit, when it has one, gets the text.
 */
#include "uikit/keypads/phnkb.h"

#include "uikit/keypads/typeinto.h"
#include "ui_phnkb.h"

#include <QComboBox>
#include <QLineEdit>

PhnKb::PhnKb(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::PhnKb)
{
    ui->setupUi(this);
}

PhnKb::~PhnKb()
{
    // Frees the generated form object; the combo box target is not deleted.
    delete ui;
}

void PhnKb::setTarget(QComboBox* target)
{
    this->target = target;
}

void PhnKb::appendText(const QString& text)
{
    // Nothing happens until setTarget is given a combo box; with a non-editable one lineEdit() is
    // null and only the focus moves.
    velmor::utils::typeInto(target, target ? target->lineEdit() : nullptr, text);
}

void PhnKb::on_button_key1_clicked()
{
    appendText(QStringLiteral("1"));
}

void PhnKb::on_button_key2_clicked()
{
    appendText(QStringLiteral("2"));
}

void PhnKb::on_button_key3_clicked()
{
    appendText(QStringLiteral("3"));
}

void PhnKb::on_button_key4_clicked()
{
    appendText(QStringLiteral("4"));
}

void PhnKb::on_button_key5_clicked()
{
    appendText(QStringLiteral("5"));
}

void PhnKb::on_button_key6_clicked()
{
    appendText(QStringLiteral("6"));
}

void PhnKb::on_button_key7_clicked()
{
    appendText(QStringLiteral("7"));
}

void PhnKb::on_button_key8_clicked()
{
    appendText(QStringLiteral("8"));
}

void PhnKb::on_button_key9_clicked()
{
    appendText(QStringLiteral("9"));
}

void PhnKb::on_button_minus_clicked()
{
    appendText(QStringLiteral("-"));
}

void PhnKb::on_button_key0_clicked()
{
    appendText(QStringLiteral("0"));
}

void PhnKb::on_button_hash_clicked()
{
    appendText(QStringLiteral("#"));
}
