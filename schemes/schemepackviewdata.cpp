/*
 * Serves a scheme pack's entries to the scheme view. The pack is parsed once at construction and
 * kept. Every getter checks the pack's status first, so a pack that did not load answers like one
 * with no entries.
 */
#include "schemes/schemepackviewdata.h"

SchemepackViewData::SchemepackViewData(QIODevice* device) : m_pack(std::make_unique<Schemepack>(device)) {}

SchemepackViewData::~SchemepackViewData() = default;

QByteArray SchemepackViewData::getMarkup()
{
    if (!m_pack->isLoaded() || !m_pack->getMarkup())
        return QByteArray();
    return m_pack->getMarkup()->data;
}

QByteArray SchemepackViewData::getBinds()
{
    if (!m_pack->isLoaded() || !m_pack->getBinds())
        return QByteArray();
    return m_pack->getBinds()->data;
}

QByteArray SchemepackViewData::getImage(const QString& key, QString& contentType)
{
    const SchemepackEntry* image = m_pack->isLoaded() ? m_pack->getImage(key) : nullptr;
    if (!image)
        return QByteArray();
    contentType = image->contentType;
    return image->data;
}

QStringList SchemepackViewData::getImageKeys()
{
    if (!m_pack->isLoaded())
        return QStringList();
    return m_pack->getImages().keys();
}

bool SchemepackViewData::isValid()
{
    // The source is valid only when the pack loaded and its markup is not empty.
    return m_pack->isLoaded() && SchemeViewData::isValid();
}
