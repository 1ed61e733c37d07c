/*
 * Fills the sound list that the alert-sound widgets share. Each built-in file gets a row whose
 * text comes from Profile::SoundAlert::nameOf and whose Qt::UserRole holds the file URL. After
 * these come the heading, a separator and the browse row.
 */
#include "admin/soundlistmodel.h"

#include "core/profile/profile.h"

#include <QStandardItemModel>
#include <QUrl>

void fillSoundListModel(QStandardItemModel* model, const QStringList& builtinFiles)
{
    for (const QString& path : builtinFiles) {
        auto* item = new QStandardItem(Profile::SoundAlert::nameOf(path));
        item->setData(QUrl::fromLocalFile(path), Qt::UserRole);
        model->appendRow(item);
    }
    // Neither the heading nor the separator can be chosen and neither carries
    // a sound.
    auto* heading = new QStandardItem(QStringLiteral("  Локальные звуки"));
    heading->setFlags(Qt::NoItemFlags);
    model->appendRow(heading);
    auto* separator = new QStandardItem;
    // QComboBox draws an item whose accessible description is "separator" as a separator line.
    separator->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    separator->setFlags(Qt::NoItemFlags);
    model->appendRow(separator);
    // The browse row carries no Qt::UserRole data, so SoundAlertWidget treats choosing it as a
    // request to open the file dialog.
    model->appendRow(new QStandardItem(QStringLiteral("Обзор...")));
}
