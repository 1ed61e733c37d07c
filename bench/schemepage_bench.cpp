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
// The page reports the plan drawn (schemeDraw) once its main layer's draw
// has run (the layer's "draw" event), not when the draw is only scheduled.
//
// Latest, with that report: three runs quiet and three with --load 2, each
// taskset -c 0,1 on the shared 8-core machine while other developers built
// and tested (load average 60 to 84 quiet, 62 to 83 loaded); mean ms of a
// run, min / median / max over the runs:
//
//   plan of 2000 elements       page                   Konva alone            ratio
//   quiet                       4319 / 4467 / 6773     1804 / 6065 / 10224    0.66 / 0.74 / 2.39
//   --load 2                    7387 / 8557 / 9443     4983 / 5649 / 7933     1.08 / 1.48 / 1.67
//   state message, 500 devices  page                   fills alone
//   quiet                       604 / 951 / 1044       592 / 682 / 888        0.89 / 1.18 / 1.61
//   --load 2                    557 / 722 / 9743       1460 / 1483 / 1583     0.35 / 0.49 / 6.67
//
// Neither goal (plan under 1 s, state message under 200 ms) is met at that
// load, and both baselines are as slow: a run of the baseline alone moved
// between 1.8 and 10.2 s. The ratio to Konva alone (goal at most 1.5) is met
// at the median in both modes, not in every run. The machine's load, not the
// page, sets these figures; the page's own part was profiled at load 16 to
// 18 (below).
//
// Before (the "drawn" reported when the draw was only scheduled; mean ms;
// Release build, 3 cores of a machine shared with other builds, load
// average 16 to 18; two plans of different element ids in turn, so every
// message makes all shapes afresh):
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
// A second figure: a state message for 500 devices of a 2,000-element plan
// (each device bound to one plainly filled element that takes state
// colours; armed and disarmed in turn, so every message changes every
// colour), from SchemeViewWidget::setViewStates until the page has redrawn
// its main layer (the layer's own "draw" event, polled from here). The
// baseline sets the same fills directly on the same 500 shapes in the page
// and redraws the layer, waited for in the same way. The goal is under
// 200 ms; reported, not asserted.
//
//   state message, 500 devices     page     fills alone   ratio
//   run 1 (load average 15)        87.2        82.1        1.06
//   run 2 (load average 14)        95.9        74.5        1.29
//
// Most of both is the layer's redraw of all 2,000 shapes; the page's own
// part (the web channel, the states, the colour picks, the shape look-up)
// is the 5 to 21 ms between them.
//
// Run: LD_LIBRARY_PATH=build/lib scripts/with-display.sh build/bench/bench_schemepage
// (QTWEBENGINE_DISABLE_SANDBOX=1 as root). --short: 200 elements and 50
// devices, one iteration each (the test command's mode). --load N: N busy
// processes on the same cores (bench/benchload.h).

#include "bench/benchload.h"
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
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

int elementCount = 2000;
int deviceCount = 500;

// A plan's data source over a pack written by the pack writer.
class BenchViewData : public SchemeViewData {
public:
    explicit BenchViewData(const QByteArray& markup, const QByteArray& binds = "{}")
    {
        packwriter::Pack pack;
        pack.entries << packwriter::entry(packwriter::markup, "markup", "application/json", markup)
                     << packwriter::entry(packwriter::binds, "binds", "application/json", binds);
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
// hatches on the filled kinds until 15 in a hundred. With `devices`, that
// many plainly filled elements take state colours, each bound to a device
// of its own (ids from 1): their ids go to `bound`, the binds to `binds`.
QByteArray largePlan(int count, const QString& prefix, int devices = 0, QStringList* bound = nullptr,
                     QByteArray* binds = nullptr)
{
    const QStringList filled{"Rect", "Square", "Parallelogram", "Circle", "Ellipse", "EllipseTruncated", "Wedge",
                             "Triangle", "Polygon"};
    QJsonObject bindings;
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
        if (bindings.size() < devices && filled.contains(kind) && data.value("type_fill") == "color"
            && !data.contains("type_symbol")) {
            data.insert("type_fill_use", 1);
            bindings.insert(QStringLiteral("#device:%1").arg(bindings.size() + 1), QJsonArray{attrs.value("id")});
            if (bound)
                *bound << attrs.value("id").toString();
        }
        children << QJsonObject{{"className", kind}, {"attrs", attrs}, {"data", data}};
    }
    if (binds)
        *binds = QJsonDocument(bindings).toJson(QJsonDocument::Compact);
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
    // The plan whose elements take the states of `deviceCount` devices.
    QByteArray statePlan;
    QByteArray stateBinds;
    QStringList stateIds;
    Engine()
    {
        widget.resize(1000, 800);
        widget.show();
        if (!widget.load(QString()))
            std::fprintf(stderr, "the scheme page did not start\n");
        plans[0] = largePlan(elementCount, QStringLiteral("a"));
        plans[1] = largePlan(elementCount, QStringLiteral("b"));
        statePlan = largePlan(elementCount, QStringLiteral("s"), deviceCount, &stateIds, &stateBinds);
    }
    QWebEnginePage* page() { return widget.findChild<QWebEngineView*>()->page(); }
};

Engine* engine = nullptr;
double pageMs = 0;
double baselineMs = 0;
double statesMs = 0;
double fillsMs = 0;

// Waits `ms` with the event loop running.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The main layer's draws so far, counted by the page since hook() ran.
int layerDraws()
{
    return evaluate(engine->page(), QStringLiteral("window.benchDraws")).toInt();
}

void waitForDraw(int before)
{
    while (layerDraws() == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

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
        settle(100);
    }
    pageMs = total / double(state.iterations());
    state.counters["elements"] = elementCount;
}

void KonvaNodeCreate(benchmark::State& state)
{
    QWebEnginePage* page = engine->page();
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

// The state plan on show, its layer's draws counted, its bound shapes listed
// for the baseline.
void showStatePlan()
{
    QSignalSpy drawn(&engine->widget, &SchemeViewWidget::showScheme);
    engine->widget.setViewData(99, new BenchViewData(engine->statePlan, engine->stateBinds));
    while (drawn.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    settle(500);
    const QString ids = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(engine->stateIds)).toJson());
    evaluate(engine->page(),
             QStringLiteral("(() => { const layer = Konva.stages[0].findOne('.main_layer'); window.benchDraws = 0;"
                            " layer.on('draw', () => { window.benchDraws += 1; });"
                            " const ids = new Set(%1); window.benchNodes = layer.find(n => ids.has(n.id()));"
                            " return window.benchNodes.length; })()")
                 .arg(ids));
}

// Runs `recolour(armed)` once per iteration, armed and disarmed in turn,
// timing it until the page has redrawn the layer; the mean in ms.
double timeRecolouring(benchmark::State& state, const std::function<void(bool)>& recolour)
{
    bool armed = false;
    double total = 0;
    for (auto _ : state) {
        armed = !armed;
        const int before = layerDraws();
        QElapsedTimer timer;
        timer.start();
        recolour(armed);
        waitForDraw(before);
        const double ms = timer.nsecsElapsed() / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["devices"] = engine->stateIds.size();
    return total / double(state.iterations());
}

// A state message for every bound device, from the widget's call until the
// page has redrawn the layer.
void StateMessageToRedrawn(benchmark::State& state)
{
    showStatePlan();
    statesMs = timeRecolouring(state, [](bool armed) {
        QMap<int, SchemeViewState> states;
        for (int id = 1; id <= engine->stateIds.size(); ++id) {
            SchemeViewState s;
            s.state = armed ? schemeStateArmed : schemeStateDisarmed;
            states.insert(id, s);
        }
        engine->widget.setViewStates(states);
    });
}

// The baseline: the same fills set directly on the same shapes, and the
// layer redrawn, waited for in the same way.
void KonvaFillsRedrawn(benchmark::State& state)
{
    fillsMs = timeRecolouring(state, [](bool armed) {
        const QString colour = armed ? QStringLiteral("rgb(0, 128, 0, 1)") : QStringLiteral("rgb(0, 0, 254, 1)");
        engine->page()->runJavaScript(QStringLiteral("(() => { for (const n of window.benchNodes) n.fill('%1');"
                                                     " Konva.stages[0].findOne('.main_layer').batchDraw(); })()")
                                          .arg(colour));
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool isShort = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--short") == 0)
            isShort = true;
    if (isShort) {
        elementCount = 200;
        deviceCount = 50;
    }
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
    BenchLoad load(benchLoadOption(argc, argv), 3600);
    Engine local;
    engine = &local;

    auto* page = benchmark::RegisterBenchmark("PlanMessageToDrawn", PlanMessageToDrawn);
    auto* baseline = benchmark::RegisterBenchmark("KonvaNodeCreate", KonvaNodeCreate);
    auto* states = benchmark::RegisterBenchmark("StateMessageToRedrawn", StateMessageToRedrawn);
    auto* fills = benchmark::RegisterBenchmark("KonvaFillsRedrawn", KonvaFillsRedrawn);
    for (auto* bench : {page, baseline, states, fills}) {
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
    std::printf("state message for %d devices: to the layer redrawn %.1f ms, the same fills set directly and "
                "redrawn %.1f ms, ratio %.2f; goal under 200 ms: %s\n",
                int(engine->stateIds.size()), statesMs, fillsMs, fillsMs > 0 ? statesMs / fillsMs : 0.0,
                statesMs < 200 ? "met" : "missed");
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    engine = nullptr;
    return pageMs > 0 && baselineMs > 0 && statesMs > 0 && fillsMs > 0 ? 0 : 1;
}
