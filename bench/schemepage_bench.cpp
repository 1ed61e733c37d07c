// The scheme page drawing a large plan in the real engine: the time from the
// plan message (SchemeViewWidget::setViewData) to the page's schemeDraw()
// (the widget's showScheme) for a plan of 2,000 elements, a mix of every
// drawn kind, 300 of them hatched and 200 with symbols. The time includes the
// page's 50 ms wait for further plan messages. The baseline is the same
// serialised stage turned into shapes by the drawing library alone
// (Konva.Node.create, the page's own kinds named by their library
// equivalents) and drawn once, in the same page. The goal is under 1 s for
// the plan; it is reported, not asserted.
//
// Figures (mean ms; Release build, 3 cores of a machine shared with other
// builds, load average 16 to 18; two plans of different element ids in
// turn, so every message makes all shapes afresh):
//
//   plan of 2000 elements          page     Konva alone   ratio
//   message to drawn, run 1        1087         321        3.39
//   message to drawn, run 2         977         237        4.12
//   message to drawn, run 3         584          -           -   (page only)
//
// The goal (under 1 s) is met in two of three runs on that loaded machine.
// Inside the page, parsing takes 6 to 34 ms and React with react-konva
// making the 2,000 shapes 145 to 366 ms (console timings of a trial build);
// the rest is the 50 ms wait, the web channel carrying the 600 KB markup and
// the load. Hatch pictures are made after the draw (the fill rule shows the
// attribute fill until then), which took about 120 ms off the first figure.
//
// Run: LD_LIBRARY_PATH=build/lib scripts/with-display.sh build/bench/bench_schemepage
// (QTWEBENGINE_DISABLE_SANDBOX=1 as root). --short: 200 elements, one
// iteration each (the test command's mode).

#include "schemes/schemepack.h"
#include "schemes/schemeviewwidget.h"
#include "tests/schemes/packwriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

int elementCount = 2000;

// A plan's data source over a pack written by the pack writer.
class BenchViewData : public SchemeViewData {
public:
    explicit BenchViewData(const QByteArray& markup)
    {
        packwriter::Pack pack;
        pack.entries << packwriter::entry(packwriter::markup, "markup", "application/json", markup)
                     << packwriter::entry(packwriter::binds, "binds", "application/json", "{}");
        m_bytes = packwriter::bytes(pack);
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::ReadOnly);
        m_pack = std::make_unique<Schemepack>(&buffer);
    }
    QByteArray getMarkup() override { return m_pack->getMarkup()->data; }
    QByteArray getBinds() override { return m_pack->getBinds()->data; }
    QByteArray getImage(const QString&, QString&) override { return QByteArray(); }
    QStringList getImageKeys() override { return {}; }

private:
    QByteArray m_bytes;
    std::unique_ptr<Schemepack> m_pack;
};

// `count` elements on a grid, every drawn kind but pictures in turn: the
// first tenth of the rectangles, squares and circles with a symbol, then
// hatches on the filled kinds until 15 in a hundred.
QByteArray largePlan(int count, const QString& prefix)
{
    const QStringList kinds{"Rect", "Square", "Parallelogram", "Circle", "Ellipse", "EllipseTruncated", "EllipseArc",
                            "EllipseDoor", "Wedge", "Triangle", "Polygon", "Polyline", "Line", "Text"};
    const QStringList patterns{"diagonal", "cross", "horizontal", "vertical", "grid"};
    const int hatchedGoal = count * 3 / 20;
    const int symbolGoal = count / 10;
    int hatched = 0;
    int symbols = 0;
    QJsonArray children;
    for (int i = 0; i < count; ++i) {
        const QString kind = kinds.at(i % kinds.size());
        const int x = 40 + 60 * (i % 50);
        const int y = 40 + 60 * (i / 50);
        QJsonObject attrs{{"id", prefix + QString::number(i)}, {"x", x}, {"y", y}, {"width", 40}, {"height", 30},
                          {"radius", 20}, {"radiusX", 25}, {"radiusY", 15}, {"angle", 120}, {"fill", "#a0c0e0"},
                          {"stroke", "black"}, {"strokeWidth", 1}, {"text", "Помещение"}, {"fontSize", 10},
                          {"points", QJsonArray{0, 0, 30, 0, 15, 25}}};
        QJsonObject data{{"priority", i % 7}, {"type_fill", "color"}, {"startAngle", 30}, {"fill_text", "#ffffff"}};
        const bool boxy = kind == "Rect" || kind == "Square" || kind == "Circle";
        if (boxy && symbols < symbolGoal) {
            data.insert("type_symbol", "Square_Ohmic");
            ++symbols;
        } else if (kind != "Polyline" && kind != "Line" && kind != "EllipseArc" && kind != "EllipseDoor"
                   && hatched < hatchedGoal) {
            data.insert("type_fill", "hatch");
            data.insert("type_hatch", patterns.at(hatched % patterns.size()));
            ++hatched;
        }
        children << QJsonObject{{"className", kind}, {"attrs", attrs}, {"data", data}};
    }
    const QJsonObject plan{{"className", "Stage"},
                           {"attrs", QJsonObject{{"width", 3200}, {"height", 2600}}},
                           {"children", QJsonArray{QJsonObject{{"className", "Layer"},
                                                               {"attrs", QJsonObject{}},
                                                               {"children", children}}}}};
    return QJsonDocument(plan).toJson(QJsonDocument::Compact);
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result;
}

struct Engine {
    SchemeViewWidget widget;
    // Two plans of different element ids in turn: every plan message makes
    // all its shapes, hatch and symbol pictures afresh.
    QByteArray plans[2];
    Engine()
    {
        widget.resize(1000, 800);
        widget.show();
        if (!widget.load(QString()))
            std::fprintf(stderr, "the scheme page did not start\n");
        plans[0] = largePlan(elementCount, QStringLiteral("a"));
        plans[1] = largePlan(elementCount, QStringLiteral("b"));
    }
};

Engine* engine = nullptr;
double pageMs = 0;
double baselineMs = 0;

void PlanMessageToDrawn(benchmark::State& state)
{
    QSignalSpy drawn(&engine->widget, &SchemeViewWidget::showScheme);
    int id = 1;
    double total = 0;
    for (auto _ : state) {
        const int before = drawn.count();
        QElapsedTimer timer;
        timer.start();
        engine->widget.setViewData(id, new BenchViewData(engine->plans[id % 2]));
        ++id;
        while (drawn.count() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000);
        // Let the symbol pictures arrive before the next plan.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    pageMs = total / double(state.iterations());
    state.counters["elements"] = elementCount;
}

void KonvaNodeCreate(benchmark::State& state)
{
    QWebEnginePage* page = engine->widget.findChild<QWebEngineView*>()->page();
    // The same stage, the page's kinds named by their library equivalents.
    evaluate(page, QStringLiteral("window.benchPlan = %1; (() => { const names = { Square: 'Rect', Parallelogram: "
                                  "'Rect', EllipseTruncated: 'Ellipse', EllipseArc: 'Ellipse', EllipseDoor: 'Wedge', "
                                  "Triangle: 'Line', Polygon: 'Line', Polyline: 'Line' }; "
                                  "for (const c of benchPlan.children[0].children) c.className = names[c.className] "
                                  "|| c.className; })(); true")
                       .arg(QString::fromUtf8(engine->plans[0])));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        evaluate(page, QStringLiteral("(() => { const box = document.createElement('div'); document.body.appendChild(box);"
                                      " const stage = Konva.Node.create(JSON.stringify(benchPlan), box);"
                                      " stage.draw(); stage.destroy(); box.remove(); return true; })()"));
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    baselineMs = total / double(state.iterations());
    state.counters["elements"] = elementCount;
}

} // namespace

int main(int argc, char** argv)
{
    bool isShort = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0)
            isShort = true;
    if (isShort)
        elementCount = 200;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    SchemeViewWidget::init();
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    // The bridge's debug lines are not figures; the page's console lines
    // ("[JS]") are shown: the page logs nothing while it draws well.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg || text.contains(QLatin1String("[JS]")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    Engine local;
    engine = &local;

    auto* page = benchmark::RegisterBenchmark("PlanMessageToDrawn", PlanMessageToDrawn);
    auto* baseline = benchmark::RegisterBenchmark("KonvaNodeCreate", KonvaNodeCreate);
    for (auto* bench : {page, baseline}) {
        bench->UseManualTime()->Unit(benchmark::kMillisecond);
        if (isShort)
            bench->Iterations(1);
        else
            bench->MinTime(3.0);
    }
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") != 0)
            args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("plan of %d elements: message to drawn %.1f ms, Konva.Node.create and draw %.1f ms, ratio %.2f; "
                "goal under 1000 ms: %s\n",
                elementCount, pageMs, baselineMs, baselineMs > 0 ? pageMs / baselineMs : 0.0,
                pageMs < 1000 ? "met" : "missed");
    engine = nullptr;
    return pageMs > 0 && baselineMs > 0 ? 0 : 1;
}
