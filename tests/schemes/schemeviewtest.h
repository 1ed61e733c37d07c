// What the scheme view's tests share: a data source over fixed bytes, the
// process start of a web engine test, and waiting for a script's result.
#pragma once

#include "schemes/schemepack.h"
#include "schemes/schemeviewdata.h"
#include "schemes/schemeviewwidget.h"
#include "tests/schemes/packwriter.h"

#include <QBuffer>
#include <memory>

#include <QApplication>
#include <QMap>
#include <QPair>
#include <QWebEnginePage>
#include <QtTest>

#include <unistd.h>

namespace schemeviewtest {

// A plan's data source over fixed bytes; notes its destruction.
class FixedViewData : public SchemeViewData {
public:
    FixedViewData(const QByteArray& markup, const QByteArray& binds,
                  const QMap<QString, QPair<QString, QByteArray>>& images = {}, bool* destroyed = nullptr)
        : m_markup(markup), m_binds(binds), m_images(images), m_destroyed(destroyed)
    {
    }
    ~FixedViewData() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    QByteArray getMarkup() override { return m_markup; }
    QByteArray getBinds() override { return m_binds; }
    QByteArray getImage(const QString& key, QString& contentType) override
    {
        if (!m_images.contains(key))
            return QByteArray();
        contentType = m_images.value(key).first;
        return m_images.value(key).second;
    }
    QStringList getImageKeys() override { return m_images.keys(); }

private:
    QByteArray m_markup;
    QByteArray m_binds;
    QMap<QString, QPair<QString, QByteArray>> m_images;
    bool* m_destroyed;
};

// A plan's data source over a scheme pack, as a Kernel sends it: the pack's
// bytes are read by the pack reader.
class PackViewData : public SchemeViewData {
public:
    explicit PackViewData(const QByteArray& bytes) : m_bytes(bytes)
    {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        m_pack = std::make_unique<Schemepack>(&buffer);
    }
    QByteArray getMarkup() override { return m_pack->getMarkup() ? m_pack->getMarkup()->data : QByteArray(); }
    QByteArray getBinds() override { return m_pack->getBinds() ? m_pack->getBinds()->data : QByteArray("{}"); }
    QByteArray getImage(const QString& key, QString& contentType) override
    {
        const SchemepackEntry* image = m_pack->getImage(key);
        if (!image)
            return QByteArray();
        contentType = image->contentType;
        return image->data;
    }
    QStringList getImageKeys() override { return m_pack->getImages().keys(); }

private:
    QByteArray m_bytes;
    std::unique_ptr<Schemepack> m_pack;
};

// The bytes of a pack with `markup`, `binds` and images (name to content
// type and bytes).
inline QByteArray packBytes(const QByteArray& markup, const QByteArray& binds,
                            const QMap<QString, QPair<QString, QByteArray>>& images = {})
{
    packwriter::Pack pack;
    pack.entries << packwriter::entry(packwriter::markup, QStringLiteral("markup"), QStringLiteral("application/json"),
                                      markup)
                 << packwriter::entry(packwriter::binds, QStringLiteral("binds"), QStringLiteral("application/json"),
                                      binds);
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        pack.entries << packwriter::entry(packwriter::image, it.key(), it.value().first, it.value().second);
    return packwriter::bytes(pack);
}

// Whether init() set the sandbox variable, seen from a process that had it unset.
inline bool& initSetSandbox()
{
    static bool set = false;
    return set;
}

// The program's start-up order: init() before the application object. The
// engine cannot start sandboxed as root: the test, never the program, turns
// the sandbox off there (scripts/test.sh already does for a whole run).
inline void startEngine()
{
    const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    SchemeViewWidget::init();
    initSetSandbox() = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (wasSet)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
    else if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

// Runs `script` in `page` and waits for its result.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning() << "no result within 10 s from" << script;
    return result;
}

} // namespace schemeviewtest

#define SCHEMEVIEW_TEST_MAIN(TestClass)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        schemeviewtest::startEngine();                                                                                 \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
