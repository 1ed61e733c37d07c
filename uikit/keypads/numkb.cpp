/*
 * Numeric keypad for an editable combo box: digit, decimal point, 00 and 000 buttons each pass a
 * fixed string to appendText. The combo box itself takes the focus while its line edit receives
 * the text; a combo box that is not editable has no line edit, so it gains focus but nothing is
 * typed.
 */
#include "uikit/keypads/numkb.h"

#include "uikit/keypads/typeinto.h"
#include "ui_numkb.h"

#include <QComboBox>
#include <QLineEdit>

NumKb::NumKb(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::NumKb)
{
    ui->setupUi(this);
}

NumKb::~NumKb()
{
    delete ui;
}

void NumKb::setTarget(QComboBox* target)
{
    this->target = target;
}

void NumKb::appendText(const QString& text)
{
    // The null check keeps lineEdit() from being called on a missing target; typeInto then returns
    // before touching focus.
    velmor::utils::typeInto(target, target ? target->lineEdit() : nullptr, text);
}

void NumKb::on_button_key1_clicked()
{
    appendText(QStringLiteral("1"));
}

void NumKb::on_button_key2_clicked()
{
    appendText(QStringLiteral("2"));
}

void NumKb::on_button_key3_clicked()
{
    appendText(QStringLiteral("3"));
}

void NumKb::on_button_key4_clicked()
{
    appendText(QStringLiteral("4"));
}

void NumKb::on_button_key5_clicked()
{
    appendText(QStringLiteral("5"));
}

void NumKb::on_button_key6_clicked()
{
    appendText(QStringLiteral("6"));
}

void NumKb::on_button_key7_clicked()
{
    appendText(QStringLiteral("7"));
}

void NumKb::on_button_key8_clicked()
{
    appendText(QStringLiteral("8"));
}

void NumKb::on_button_key9_clicked()
{
    appendText(QStringLiteral("9"));
}

void NumKb::on_button_key0_clicked()
{
    appendText(QStringLiteral("0"));
}

void NumKb::on_button_keydot_clicked()
{
    appendText(QStringLiteral("."));
}

void NumKb::on_button_key00_clicked()
{
    // Multi-character keys go in as one insert, so a validator judges the whole string at once.
    appendText(QStringLiteral("00"));
}

void NumKb::on_button_key000_clicked()
{
    appendText(QStringLiteral("000"));
}
