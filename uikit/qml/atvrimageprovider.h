#pragma once

#include <QQuickImageProvider>

namespace velmor::tvra::qml {

// Object and customer-mode icons for QML, under the ids "obj#K.O" and
// "cust-mode#K.C" (K a Kernel id, O an object id, C a customer id; parts
// after the second are ignored). The icon operations draw nothing here; the
// main window's subclass answers them. An id that cannot be read, or an icon
// that cannot be had, gives a transparent pixmap.
class ATvrImageProvider : public QQuickImageProvider
{
public:
    ATvrImageProvider();

    // A pixmap of the requested size; without a valid requested size, 32 x 32
    // and *size says so.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
    virtual bool getObjIcon(int kernelId, int objectId, QPixmap& pixmap);
    virtual bool getCustModeIcon(int kernelId, int customerId, QPixmap& pixmap);
};

} // namespace velmor::tvra::qml
