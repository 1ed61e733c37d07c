#pragma once

#include "schemes/schemepack.h"
#include "schemes/schemeviewdata.h"

#include <memory>

class QIODevice;

// The scheme view's data source over one scheme pack: the pack is read from
// the device at construction, so the device is not needed afterwards. A pack
// that failed to read gives an invalid source.
class SchemepackViewData : public SchemeViewData {
public:
    explicit SchemepackViewData(QIODevice* device);
    ~SchemepackViewData() override;

    QByteArray getMarkup() override;
    QByteArray getBinds() override;
    QByteArray getImage(const QString& key, QString& contentType) override;
    QStringList getImageKeys() override;
    bool isValid() override;

private:
    std::unique_ptr<Schemepack> m_pack;
};
