// What the scheme view's tests share: a data source over fixed bytes, the
// process start of a web engine test, and waiting for a script's result.
#pragma once

#include "schemes/schemeviewdata.h"
#include "schemes/schemeviewwidget.h"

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
    QTest::qWaitFor([&] { return done; }, 10000);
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
