/*
 * Hexadecimal keypad widget: each of its sixteen button slots passes one fixed character to
 * appendText, which hands the stored line edit to typeInto as both the focus target and the edit.
 * Until setTarget is called, target is null and a press does nothing at all.
 */
#include "uikit/keypads/keykb.h"

#include "uikit/keypads/typeinto.h"
#include "ui_keykb.h"

#include <QLineEdit>

// The slots are found by name through the auto-connection that the generated setupUi performs, so
// each on_button_<name>_clicked must match a button's object name.
KeyKb::KeyKb(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::KeyKb)
{
    ui->setupUi(this);
}

KeyKb::~KeyKb()
{
    // ui is a plain pointer made in the constructor, so it is freed here; the target is not
    // deleted.
    delete ui;
}

void KeyKb::setTarget(QLineEdit* target)
{
    // Only stored; a later call replaces it, and passing null makes later presses do nothing.
    this->target = target;
}

void KeyKb::appendText(const QString& text)
{
    velmor::utils::typeInto(target, target, text);
}

void KeyKb::on_button_key1_clicked()
{
    appendText(QStringLiteral("1"));
}

void KeyKb::on_button_key2_clicked()
{
    appendText(QStringLiteral("2"));
}

void KeyKb::on_button_key3_clicked()
{
    appendText(QStringLiteral("3"));
}

void KeyKb::on_button_key4_clicked()
{
    appendText(QStringLiteral("4"));
}

void KeyKb::on_button_key5_clicked()
{
    appendText(QStringLiteral("5"));
}

void KeyKb::on_button_key6_clicked()
{
    appendText(QStringLiteral("6"));
}

void KeyKb::on_button_key7_clicked()
{
    appendText(QStringLiteral("7"));
}

void KeyKb::on_button_key8_clicked()
{
    appendText(QStringLiteral("8"));
}

void KeyKb::on_button_key9_clicked()
{
    appendText(QStringLiteral("9"));
}

void KeyKb::on_button_key0_clicked()
{
    appendText(QStringLiteral("0"));
}

void KeyKb::on_button_keyA_clicked()
{
    appendText(QStringLiteral("A"));
}

void KeyKb::on_button_keyB_clicked()
{
    appendText(QStringLiteral("B"));
}

void KeyKb::on_button_keyC_clicked()
{
    appendText(QStringLiteral("C"));
}

void KeyKb::on_button_keyD_clicked()
{
    appendText(QStringLiteral("D"));
}

void KeyKb::on_button_keyE_clicked()
{
    appendText(QStringLiteral("E"));
}

void KeyKb::on_button_keyF_clicked()
{
    appendText(QStringLiteral("F"));
}
