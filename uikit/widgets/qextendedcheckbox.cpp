/*
 * Stores the read-only flag and signals only real changes, but applies it through the shared
 * helper on every call.
 */
#include "uikit/widgets/qextendedcheckbox.h"

#include "uikit/widgethelpers.h"

QExtendedCheckBox::QExtendedCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

void QExtendedCheckBox::setReadOnly(bool value)
{
    velmor::utils::setReadOnly(this, value);
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    emit readOnlyChanged(value);
}
