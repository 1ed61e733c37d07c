#pragma once

// Helpers of the command dialogs' tests.

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

// Whether the window is a dialog whose title bar has the title and the close
// button only (the system menu that Qt adds to such a bar aside), staying on
// top when onTop is set and only then.
inline bool hasTitleBarFlags(const QWidget& window, bool onTop)
{
    const Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowFlags required =
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags unwanted =
        Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;
    return (flags & Qt::WindowType_Mask) == Qt::Dialog && (flags & required) == required && !(flags & unwanted)
        && flags.testFlag(Qt::WindowStaysOnTopHint) == onTop;
}

inline void press(QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(button)->click();
}

// Ends an open dialog as the operator does: "cancel", "escape", "close" (the
// title bar's button) or, for anything else, OK.
inline void finish(QDialog& dialog, const QString& how)
{
    if (how == QLatin1String("cancel"))
        press(dialog, QDialogButtonBox::Cancel);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        dialog.close();
    else
        press(dialog, QDialogButtonBox::Ok);
}
