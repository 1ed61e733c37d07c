/*
 * Turns a QML image id into a pixmap. requestPixmap fixes the size, clears the pixmap, splits the
 * id at its first '#' into a kind and two numbers, and hands the pixmap to the icon operation for
 * that kind. A subclass overrides getObjIcon and getCustModeIcon to draw; anything they leave
 * undrawn ends transparent.
 */
#include "uikit/qml/atvrimageprovider.h"

#include <QPixmap>

namespace velmor::tvra::qml {

namespace {

// A QML Image without a sourceSize asks for no size at all.
const QSize defaultIconSize{32, 32};

// The two leading decimal numbers of key, split at "."; false without them.
bool readIds(const QString& key, int& first, int& second)
{
    // For "7.12.3" the parts are "7", "12" and "3", giving 7 and 12; an empty part, as in ".12",
    // fails toInt and so fails the read.
    const QStringList parts = key.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return false;
    bool firstOk = false;
    bool secondOk = false;
    first = parts.at(0).toInt(&firstOk, 10);
    second = parts.at(1).toInt(&secondOk, 10);
    return firstOk && secondOk;
}

} // namespace

ATvrImageProvider::ATvrImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
{
}

QPixmap ATvrImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    QSize pixmapSize = requestedSize;
    if (!pixmapSize.isValid() || pixmapSize.isEmpty()) {
        pixmapSize = defaultIconSize;
        if (size)
            *size = pixmapSize;
    }
    QPixmap pixmap(pixmapSize);
    pixmap.fill(Qt::transparent);

    bool drawn = false;
    // For "obj#7.12", hash is 3, the kind is "obj" and the ids are 7 and 12; an id without '#' or
    // with another kind draws nothing.
    const int hash = id.indexOf(QLatin1Char('#'));
    int kernelId = 0;
    int itemId = 0;
    if (hash >= 0 && readIds(id.mid(hash + 1), kernelId, itemId)) {
        const QStringRef kind = id.leftRef(hash);
        if (kind == QLatin1String("obj"))
            drawn = getObjIcon(kernelId, itemId, pixmap);
        else if (kind == QLatin1String("cust-mode"))
            drawn = getCustModeIcon(kernelId, itemId, pixmap);
    }
    // Cleared again, so a subclass that drew part of an icon and then returned false leaves
    // nothing behind.
    if (!drawn)
        pixmap.fill(Qt::transparent);
    return pixmap;
}

bool ATvrImageProvider::getObjIcon(int, int, QPixmap&)
{
    return false;
}

bool ATvrImageProvider::getCustModeIcon(int, int, QPixmap&)
{
    return false;
}

} // namespace velmor::tvra::qml
