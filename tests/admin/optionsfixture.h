#pragma once

// The settings dialog's tests: a configuration under the test's root written
// through the program's Settings, a second Settings that reads the file back
// as the next start would, and a helper that answers the dialogs the settings
// dialog opens from inside their loops.

#include "admin/options.h"
#include "admin/optionsform.h"
#include "core/app/inifile.h"
#include "core/app/settings.h"

#include "tests/testroot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace optionsfixture {

inline ConnectionTvrkernel kernelEntry(const QString& name, bool active, const QString& host = QStringLiteral("10.0.0.1"),
                                       const QString& port = QStringLiteral("6000"),
                                       const QString& number = QStringLiteral("20"))
{
    ConnectionTvrkernel entry;
    entry.name = name;
    entry.host = host;
    entry.port = port;
    entry.number = number;
    entry.active = active;
    return entry;
}

inline ConnectionTvrgrdweb webEntry(const QString& name, bool active, const QString& host = QStringLiteral("http://10.0.0.2"),
                                    int port = 8080, const QString& user = QStringLiteral("operator"),
                                    const QString& password = QStringLiteral("web-secret"), bool useProxy = false)
{
    ConnectionTvrgrdweb entry;
    entry.active = active;
    entry.name = name;
    entry.server = velmor::utils::NetworkAddr(host, port, user, password);
    entry.server.valid = true;
    entry.useProxy = useProxy;
    return entry;
}

inline ConnectionProxy proxyEntry(int type, const QString& host = QStringLiteral("10.0.0.3"), int port = 3128,
                                  const QString& password = QStringLiteral("proxy-secret"))
{
    ConnectionProxy proxy;
    proxy.type = type;
    proxy.proxy = velmor::utils::NetworkAddr(host, port, QStringLiteral("proxyuser"), password);
    proxy.proxy.valid = true;
    return proxy;
}

// The whole configuration, as values.
struct Config
{
    QList<ConnectionTvrkernel> kernels;
    QList<ConnectionTvrgrdweb> webs;
    ConnectionProxy proxy = proxyEntry(ConnectionProxy::NoProxy);
    int count = 200;
    int time = -10;
};

// Stores the configuration through the program's Settings (which writes the
// file when something differs).
inline void store(const Config& config)
{
    QList<ConnectionTvrkernel*> kernels;
    QList<ConnectionTvrgrdweb*> webs;
    for (const ConnectionTvrkernel& entry : config.kernels)
        kernels << new ConnectionTvrkernel(entry);
    for (const ConnectionTvrgrdweb& entry : config.webs)
        webs << new ConnectionTvrgrdweb(entry);
    Settings::getInstance()->set(kernels, webs, config.proxy, config.count, config.time);
    qDeleteAll(kernels);
    qDeleteAll(webs);
}

// The configuration as the file holds it, read by a Settings of its own.
inline Config readBack()
{
    Settings fresh;
    QList<ConnectionTvrkernel*> kernels;
    QList<ConnectionTvrgrdweb*> webs;
    Config config;
    fresh.get(kernels, webs, config.proxy, config.count, config.time);
    for (ConnectionTvrkernel* entry : qAsConst(kernels))
        config.kernels << *entry;
    for (ConnectionTvrgrdweb* entry : qAsConst(webs))
        config.webs << *entry;
    qDeleteAll(kernels);
    qDeleteAll(webs);
    return config;
}

inline QString configPath()
{
    return velmor::tvra::ini::File().path();
}

inline QByteArray configBytes()
{
    QFile file(configPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "name host port number active" per Kernel entry.
inline QStringList describeKernels(const QList<ConnectionTvrkernel>& list)
{
    QStringList rows;
    for (const ConnectionTvrkernel& entry : list)
        rows << QStringList{entry.name, entry.host, entry.port, entry.number, entry.active ? "on" : "off"}.join(' ');
    return rows;
}

// "name url port user active useproxy" per web entry.
inline QStringList describeWebs(const QList<ConnectionTvrgrdweb>& list)
{
    QStringList rows;
    for (const ConnectionTvrgrdweb& entry : list)
        rows << QStringList{entry.name, entry.server.host, QString::number(entry.server.port), entry.server.user,
                            entry.active ? "on" : "off", entry.useProxy ? "proxy" : "direct"}
                    .join(' ');
    return rows;
}

// Answers the modal windows that the dialog opens (input dialogs and message
// boxes), in order: each answer gets the window and must close it; a window
// beyond the answers is closed. What each showed is kept in `seen`:
// "input|title|label|text", "info|title|text" or "warning|title|text". A
// progress window is only noted in `progress` ("title|label"), and closed
// when `closeProgress` is set.
class Answerer : public QObject
{
public:
    QList<std::function<void(QWidget*)>> answers;
    QStringList seen;
    QStringList progress;
    bool closeProgress = false;
    int answered = 0;

    explicit Answerer(QList<std::function<void(QWidget*)>> given = {})
        : answers(std::move(given))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start();
    }

private:
    void poll()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<QProgressDialog*>(widget);
            if (!window || !window->isVisible() || window == notedProgress)
                continue;
            notedProgress = window;
            progress << window->windowTitle() + QLatin1Char('|') + window->labelText();
            if (closeProgress)
                window->close();
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || qobject_cast<QProgressDialog*>(modal))
            return;
        seen << describe(modal);
        if (answered < answers.size())
            answers.at(answered++)(modal);
        else
            modal->close();
    }

    static QString describe(QWidget* window)
    {
        if (auto* input = qobject_cast<QInputDialog*>(window))
            return QStringList{"input", input->windowTitle(), input->labelText(), input->textValue()}.join('|');
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            const QString kind = box->icon() == QMessageBox::Information ? "info"
                : box->icon() == QMessageBox::Warning                   ? "warning"
                                                                         : "other";
            return QStringList{kind, box->windowTitle(), box->text()}.join('|');
        }
        return window->windowTitle();
    }

    QTimer timer;
    QPointer<QWidget> notedProgress;
};

// Types the text into an input dialog and presses OK.
inline std::function<void(QWidget*)> typeText(const QString& text)
{
    return [text](QWidget* window) {
        auto* input = qobject_cast<QInputDialog*>(window);
        if (!input) {
            window->close();
            return;
        }
        input->setTextValue(text);
        input->accept();
    };
}

// Presses a message box's button.
inline std::function<void(QWidget*)> press(QMessageBox::StandardButton button)
{
    return [button](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->button(button))
            box->button(button)->click();
        else
            window->close();
    };
}

// Cancels a dialog.
inline std::function<void(QWidget*)> dismiss()
{
    return [](QWidget* window) { window->close(); };
}

// The dialog's widget of that object name.
template<typename W>
W* child(QWidget* dialog, const char* name)
{
    return dialog->findChild<W*>(QString::fromLatin1(name));
}

} // namespace optionsfixture
