/*
 * Builds the check cell in code: a check box between two expanding spacers, so it stays centred
 * however wide the cell is. It offers accessors and a string-based connection for the box's state.
 */
#include "checkfortable.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSpacerItem>

CheckForTable::CheckForTable(QWidget* parent) : QWidget(parent), checkBox(new QCheckBox(this))
{
    setObjectName(QStringLiteral("CheckForTable"));
    resize(34, 22);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* inner = new QHBoxLayout;
    checkBox->setObjectName(QStringLiteral("checkBox"));
    checkBox->setLayoutDirection(Qt::LeftToRight);
    checkBox->setTristate(false);
    checkBox->setAutoRepeat(false);
    checkBox->setAutoExclusive(false);
    // A new cell starts checked. Callers that want it clear call setChecked afterwards, which
    // emits stateChanged.
    checkBox->setChecked(true);
    inner->addWidget(checkBox);
    layout->addLayout(inner);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

bool CheckForTable::isChecked() const
{
    return checkBox->isChecked();
}

void CheckForTable::setChecked(bool checked)
{
    checkBox->setChecked(checked);
}

void CheckForTable::connect_stateChanged(const QObject* receiver, const char* slot)
{
    // This uses the string form of connect, so a wrong slot name fails only at run time, with a
    // warning.
    connect(checkBox, SIGNAL(stateChanged(int)), receiver, slot);
}
