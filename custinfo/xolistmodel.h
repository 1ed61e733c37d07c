#pragma once

#include <QSortFilterProxyModel>

// The key holders of the current card as the main window's list shows them:
// the process-wide XoinfosModel ordered by status text, descending; key
// holders of equal status keep the order in which they were delivered.
class XolistModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit XolistModel(QObject* parent = nullptr);
};
