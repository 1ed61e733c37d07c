#pragma once

#include "core/util/thrsafe.h"

#include <QSet>
#include <QStringRef>

// The event codes that the short history (the event tape) shows.
class HistoryConfig : public Thrsafe
{
    Q_OBJECT

public:
    explicit HistoryConfig(QObject* parent = nullptr);

    // Replaces the codes with the integers of a comma-separated text; parts
    // that are not integers (empty ones among them) are skipped.
    void setShortHistoryEventCodes(QStringRef text);
    bool isShortHistoryEventCode(int code) const;
    void clear();

private:
    QSet<int> codes;
};
