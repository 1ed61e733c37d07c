#pragma once

#include "schemes/schemeviewdata.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QVariantMap>

class SchemeViewWidget;

// The one object the scheme view publishes to its page on the web channel,
// as "backend" on a QWebChannel: its signals are the messages to the page, its invokables the
// page's calls. Nothing is sent before the page has called
// readyToReceiveMessages(); a message asked for earlier is dropped, not queued.
class SchemeViewBackend : public QObject {
    Q_OBJECT

public:
    explicit SchemeViewBackend(SchemeViewWidget* owner);

    SchemeViewWidget* owner() const { return m_owner; }
    bool isReady() const { return m_ready; }

    static QString toStateTypeKey(SchemeStateType type);
    static QString toColorTypeKey(SchemeColorType type);

    // The address at which the page fetches an image of the plan.
    static QString imageUrl(const QString& key);

    // Messages to the page; each does nothing until the page is ready.
    void doSchemeReady(int id, QSharedPointer<SchemeViewData> data);
    void doCommandsReady(const QMap<SchemeCommandOwner, QList<SchemeViewCommand>>& commands);
    void doDeviceSignal(const QMap<int, SchemeViewState>& states);
    void doTableColorMapSignal(const QMap<SchemeColorType, QColor>& colors);
    void doSetOptionsFrame(int width, int height);
    void doSetViewMode(bool mode);
    void doSchemeClear();
    void doSchemeZoomIn();
    void doSchemeZoomOut();
    void doSchemeZoomReal();
    void doSchemeBack();

    // The page's calls.
    Q_INVOKABLE void readyToReceiveMessages();
    Q_INVOKABLE void schemeDraw();
    Q_INVOKABLE void schemeBack(bool show);
    Q_INVOKABLE void getSchemeById(int idscheme);
    Q_INVOKABLE void sendCommand(const QString& payload);
    Q_INVOKABLE void sendCommandList(const QStringList& payloads);
    Q_INVOKABLE void currentSelectElement(const QVariantMap& response);
    Q_INVOKABLE void resetSelectElement();

signals:
    void schemeReady(const QVariantMap& response);
    void commandsReady(const QVariantMap& response);
    void deviceSignal(const QVariantMap& response);
    void tableColorMapSignal(const QVariantMap& response);
    void setOptionsFrame(const QVariantMap& response);
    void setViewMode(const QVariantMap& response);
    void schemeClear();
    void schemeZoomIn();
    void schemeZoomOut();
    void schemeZoomReal();
    void onSchemeBack();
    // For the program only: the page has become ready.
    void connected();

private:
    bool sending(const char* name, const QVariantMap& payload = QVariantMap()) const;

    SchemeViewWidget* m_owner;
    bool m_ready = false;
};
