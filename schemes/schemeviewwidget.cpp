/*
 * Hosts the scheme page in a web view on a private profile, or, where the engine cannot start as
 * root, only a hidden label. Plan data, states, commands, zoom and view mode go to the page
 * through the backend object published on the web channel. The page's requests come back through
 * the private slots and leave as signals. The current data source is held as a shared pointer, so
 * the image handler reads the same source the page was told about. load() must report ready before
 * the page can take anything.
 */
#include "schemes/schemeviewwidget.h"
#include "core/app/log.h"

#include "schemes/schemeoverlayeventhelper.h"
#include "schemes/schemeviewbackend.h"
#include "schemes/schemeviewpage.h"
#include "schemes/schemeviewurlhandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <unistd.h>

const QString SchemeViewWidget::URLSCHEME = QStringLiteral("velmor-schemeview");
const QString SchemeViewWidget::PAGE_URL = QStringLiteral("qrc:/embeds/schemeviewwidget.html");

void SchemeViewWidget::init()
{
    // Added to what the environment holds: an operator's own flags (his
    // "--no-sandbox" among them) stay in force and are seen by engineRefusal.
    const QByteArray logLevel("--log-level=3");
    const QByteArray inherited = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    // Example: the flags "--no-sandbox" become "--no-sandbox --log-level=3"; flags that already
    // hold "--log-level=3" as a separate word are left alone.
    if (inherited.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", logLevel);
    else if (!inherited.split(' ').contains(logLevel))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", inherited + ' ' + logLevel);
    // The engine only knows schemes registered before it starts, hence the once-per-process call
    // before the application object.
    QWebEngineUrlScheme scheme(URLSCHEME.toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // ContentSecurityPolicyIgnored lets the page load these images whatever content security
    // policy it sets.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed
                    | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString SchemeViewWidget::engineRefusal()
{
    // A static local is initialised on the first call only, so the check runs and the reason is
    // logged once per process; later calls return the stored text.
    static const QString refusal = [] {
        const bool unsandboxed = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
            || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"))
            || QCoreApplication::arguments().contains(QLatin1String("--no-sandbox"));
        // Not root, or the sandbox is already off: the engine may start, and the refusal stays
        // empty.
        if (::getuid() != 0 || unsandboxed)
            return QString();
        const QString reason = QStringLiteral("the web engine cannot start its sandbox as root");
        // An info line: the log file keeps it from the level release up.
        qInfo().noquote() << "[plans]" << reason
                             << "- plans are off; to enable them run the program as an ordinary user, or with "
                                "QTWEBENGINE_DISABLE_SANDBOX=1 in its environment (plans are then rendered "
                                "without the sandbox)";
        return reason;
    }();
    return refusal;
}

QString SchemeViewWidget::unavailableText()
{
    return tr("Просмотр планов недоступен: программа запущена от имени root (подробности в журнале)");
}

SchemeViewWidget::SchemeViewWidget(QWidget* parent) : QWidget(parent)
{
    // Registers the compiled-in resource, so that PAGE_URL resolves.
    Q_INIT_RESOURCE(schemeviewpage);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_backend = new SchemeViewBackend(this);
    m_back = new QPushButton(tr("Назад"), this);
    // Placed at a fixed point outside the layout, so it floats over the view's top-left corner.
    m_back->move(15, 15);
    m_back->adjustSize();
    m_back->raise();
    m_back->hide();
    connect(m_back, &QPushButton::clicked, m_backend, &SchemeViewBackend::doSchemeBack);
    // On refusal the view, profile, page and channel stay null. load() then returns false and the
    // destructor takes its short path, while the backend still exists for the zoom and mode calls.
    if (!engineRefusal().isEmpty()) {
        // No web view: making one would end the process.
        m_overlay = new QLabel(this);
        layout->addWidget(m_overlay, 0, 0);
        m_overlay->hide();
        return;
    }
    m_view = new QWebEngineView(this);
    layout->addWidget(m_view, 0, 0);

    m_profile = new QWebEngineProfile(this); // no storage name: off the record
    m_urlHandler = new SchemeViewUrlHandler(this);
    m_profile->installUrlSchemeHandler(URLSCHEME.toLatin1(), m_urlHandler);
    m_page = new SchemeViewPage(m_profile, this);
    m_view->setPage(m_page);
    m_view->settings()->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, true);
    m_view->settings()->setAttribute(QWebEngineSettings::WebGLEnabled, true);

    m_channel = new QWebChannel(this);
    // The page's script reaches the backend under the name "backend".
    m_channel->registerObject(QStringLiteral("backend"), m_backend);
    m_page->setWebChannel(m_channel);
    // The view is made after the button: the button goes above it.
    m_back->raise();

    // Made after the button, so that it lies above it when shown.
    m_overlay = new QLabel(this);
    layout->addWidget(m_overlay, 0, 0);
    // The helper is parented to the widget; it only watches the overlay label.
    m_overlay->installEventFilter(new SchemeOverlayEventHelper(this));
    m_overlay->hide();
}

SchemeViewWidget::~SchemeViewWidget()
{
    // The overlay's filter reaches into the view: it goes first.
    delete m_overlay;
    if (!m_view) {
        m_data.reset();
        return;
    }
    // Loading stops and the page leaves the view before the channel, backend, page and handler are
    // deleted, in that order.
    m_view->stop();
    m_view->setPage(nullptr);
    m_page->setWebChannel(nullptr);
    delete m_channel;
    delete m_backend;
    delete m_page;
    delete m_urlHandler;
    m_data.reset();
}

// A page that is already ready is kept, and the path is then ignored.
bool SchemeViewWidget::load(const QString& path)
{
    qDebug() << this << "load" << path;
    if (m_backend->isReady())
        return true;
    if (!m_page)
        return false;
    emit loading();
    const QUrl url = path.isEmpty() ? QUrl(PAGE_URL) : QUrl::fromLocalFile(path);
    // The nested loop may delete this widget; the guard tells that apart from a live one.
    QPointer<SchemeViewWidget> alive(this);
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    // The wait ends at whichever comes first: the timeout or the backend's connected signal.
    connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(m_backend, &SchemeViewBackend::connected, &wait, &QEventLoop::quit);
    m_page->load(url);
    timer.start(m_loadTimeout);
    m_loading = true;
    // Every queued event runs here, the closing of the owning window among them.
    wait.exec();
    if (!alive)
        return false;
    m_loading = false;
    emit loadEnded();
    // A slot of loadEnded may itself delete the widget, so the guard is checked again.
    if (!alive)
        return false;
    if (!m_backend->isReady()) {
        // The usual cause outside a broken installation: the renderer's
        // sandbox cannot start (no unprivileged user namespaces).
        velmor::tvra::log::traceLine() << this << "the scheme page" << url << "did not report ready within" << m_loadTimeout
                   << "ms; where the Chromium sandbox cannot start, run with QTWEBENGINE_DISABLE_SANDBOX=1";
    }
    return m_backend->isReady();
}

// Takes ownership of the data. An invalid source is deleted at once and the current plan is
// cleared. A valid one replaces the previous source, which is freed when its last holder, such as
// a request in progress, lets go.
void SchemeViewWidget::setViewData(int id, SchemeViewData* data)
{
    QSharedPointer<SchemeViewData> wrapped(data);
    if (!wrapped->isValid()) {
        wrapped.reset();
        clear();
        return;
    }
    m_data = wrapped;
    qDebug() << this << "setViewData" << data;
    m_backend->doSchemeReady(id, m_data);
}

void SchemeViewWidget::setViewStates(QMap<int, SchemeViewState>& states)
{
    // Without a valid plan the states are dropped, not kept for a later one.
    if (m_data && m_data->isValid())
        m_backend->doDeviceSignal(states);
}

void SchemeViewWidget::setViewCommands(QMap<SchemeCommandOwner, QList<SchemeViewCommand>>& commands)
{
    if (m_data && m_data->isValid())
        m_backend->doCommandsReady(commands);
}

void SchemeViewWidget::setColors(QMap<SchemeColorType, QColor>& colors)
{
    m_colors = colors;
}

void SchemeViewWidget::setReadOnly(bool newValue)
{
    // The same value again does nothing, so the overlay is not raised a second time.
    if (newValue == m_readOnly)
        return;
    qDebug() << this << "setReadOnly" << newValue;
    m_readOnly = newValue;
    m_backend->doSetViewMode(newValue);
    if (newValue) {
        // Raised so the label lies above both the view and the back button.
        m_overlay->show();
        m_overlay->raise();
    } else {
        m_overlay->hide();
    }
}

void SchemeViewWidget::zoomIn()
{
    m_backend->doSchemeZoomIn();
}

void SchemeViewWidget::zoomOut()
{
    m_backend->doSchemeZoomOut();
}

void SchemeViewWidget::zoomReal()
{
    m_backend->doSchemeZoomReal();
}

void SchemeViewWidget::clear()
{
    // With no plan there is nothing on the page to clear.
    if (!m_data)
        return;
    qDebug() << this << "current" << "clear";
    m_backend->doSchemeClear();
    m_data.reset();
}

void SchemeViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every resize sends the page its new size.
    m_backend->doSetOptionsFrame(width(), height());
}

void SchemeViewWidget::onGetScheme(int id)
{
    emit getScheme(id);
}

void SchemeViewWidget::onShowScheme()
{
    // Without a valid plan no signal is sent.
    if (!m_data || !m_data->isValid())
        return;
    const QList<int> devids = m_data->bindedDevices();
    qDebug() << this << "showScheme" << devids;
    emit showScheme(devids);
}

void SchemeViewWidget::onCommand(QString& payload)
{
    qDebug() << this << "execCommand" << payload;
    emit execCommand(payload);
}

void SchemeViewWidget::onCommandList(QStringList& payloads)
{
    qDebug() << this << "execCommandList" << payloads;
    // One payload leaves as a single execCommand; an empty list sends nothing.
    if (payloads.size() == 1)
        emit execCommand(payloads.first());
    else if (payloads.size() > 1)
        emit execCommandList(payloads);
}

void SchemeViewWidget::showSchemeBack(bool value)
{
    qDebug() << this << "showSchemeBack" << value;
    m_back->setVisible(value);
}
