#pragma once

#include "schemes/schemeviewdata.h"

#include <QColor>
#include <QMap>
#include <QSharedPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class SchemeViewBackend;
class SchemeViewPage;
class SchemeViewUrlHandler;

// The embedded plan viewer: runs the scheme page in a web view, feeds it one
// plan at a time from a data source, passes device states, colours and
// commands to it through the bridge object "backend", and turns the page's
// requests into signals. It serves the plan's images to the page under its
// own URL scheme. Everything runs on the GUI thread.
//
// The web view runs on a private off-the-record profile. init() registers the
// image URL scheme "velmor-schemeview" before the application object exists
// and leaves the Chromium sandbox as the environment has it; load() waits for
// the page's ready in a local event loop. The "Назад" button and the
// read-only overlay label share the view's grid cell. The page is the one
// HTML file built from embeds/, compiled in as
// qrc:/embeds/schemeviewwidget.html; SchemeViewPage logs its console lines.
class SchemeViewWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    static const QString URLSCHEME;
    // The page's own resource, loaded when load() is given no path.
    static const QString PAGE_URL;

    // Once per process, before the application object: the engine's logging
    // flag, added to the flags the environment holds, and the image URL
    // scheme. The Chromium sandbox stays as the
    // environment has it: the renderer draws what a Kernel sends.
    static void init();
    // Why the web engine cannot start in this process, or an empty text when
    // it can: as root, Chromium ends the whole process at its first page
    // unless its sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX or
    // --no-sandbox), which only the environment may do. The first call logs
    // the reason and how to enable the plans.
    static QString engineRefusal();
    // The text a plan's place shows when the engine cannot start.
    static QString unavailableText();

    explicit SchemeViewWidget(QWidget* parent = nullptr);
    ~SchemeViewWidget() override;

    // Makes sure the page runs: true once it has reported ready. Waits in a
    // local event loop up to loadTimeout() ms, in which anything may run: the
    // caller checks that it still exists before it goes on, and a window that
    // holds the view stays (hidden) until the wait is over (isLoading,
    // loadEnded).
    bool load(const QString& path);
    // Whether load() waits for the page now.
    bool isLoading() const { return m_loading; }
    void setViewData(int id, SchemeViewData* data);
    void setViewStates(QMap<int, SchemeViewState>& states);
    void setViewCommands(QMap<SchemeCommandOwner, QList<SchemeViewCommand>>& commands);
    // Kept for the page's next ready; not sent at once.
    void setColors(QMap<SchemeColorType, QColor>& colors);
    QMap<SchemeColorType, QColor> colors() const { return m_colors; }
    bool readOnly() const { return m_readOnly; }
    void zoomIn();
    void zoomOut();
    void zoomReal();
    void clear();

    // The current data source, or null; the image scheme handler reads it.
    QSharedPointer<SchemeViewData> viewData() const { return m_data; }

    int loadTimeout() const { return m_loadTimeout; }
    void setLoadTimeout(int milliseconds) { m_loadTimeout = milliseconds; }

public slots:
    void setReadOnly(bool newValue);

signals:
    void execCommand(QString payload);
    void execCommandList(QStringList payloads);
    void showScheme(QList<int> devids);
    void getScheme(int id);
    void loading();
    // The wait of load() is over, whatever its outcome; not sent when the
    // view went during it.
    void loadEnded();
    void doubleClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onGetScheme(int id);
    void onShowScheme();
    void onCommand(QString& payload);
    void onCommandList(QStringList& payloads);
    void showSchemeBack(bool value);

private:
    friend class SchemeViewBackend;
    friend class SchemeOverlayEventHelper;

    QWebEngineView* m_view = nullptr;
    QWebEngineProfile* m_profile = nullptr;
    SchemeViewUrlHandler* m_urlHandler = nullptr;
    SchemeViewPage* m_page = nullptr;
    SchemeViewBackend* m_backend = nullptr;
    QWebChannel* m_channel = nullptr;
    QPushButton* m_back = nullptr;
    QLabel* m_overlay = nullptr;
    QSharedPointer<SchemeViewData> m_data;
    QMap<SchemeColorType, QColor> m_colors;
    bool m_readOnly = false;
    bool m_loading = false;
    int m_loadTimeout = 10000;
};
