#pragma once

#include <QStringList>

class QStandardItemModel;

// Fills the list of sounds that every SoundAlertWidget of the settings dialog
// shares: one "Звук %1" row per built-in sound (its file URL in
// Qt::UserRole), the heading of the local sounds, a separator and, always
// last, the browse entry. Local files are later inserted before the browse
// entry.
void fillSoundListModel(QStandardItemModel* model, const QStringList& builtinFiles);
