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
// Last, a count: the main layer's draws for each of three plan messages
// (one with --short), until a second passes without one: the plan's first
// draw and those while its hatch and symbol pictures arrive.
//
// Latest: 5 runs quiet and 5 with --load 2 of each build, taskset -c 6,7
// (cores of their own; other developers built on cores 0-5, load average
// 27 to 43), before and after the page loaded a plan's pictures together
// and set them in one change; mean ms of a run, min / median / max over the
// runs (the layer draws in two runs of each):
//
//   plan of 2000 elements    page                   Konva alone            ratio                layer draws a plan
//   quiet     before         1194 / 2301 / 2500     737 / 759 / 1380       1.61 / 2.10 / 3.39   4 5 7, 4 4 4
//             after          1041 / 1269 / 1834     712 / 860 / 1346       0.87 / 1.36 / 2.14   2 2 2, 2 2 2
//   --load 2  before         3204 / 3386 / 5010     1354 / 5191 / 5740     0.59 / 0.90 / 2.37   15 9 6, 14 13 8
//             after          3072 / 4945 / 7115     1738 / 3066 / 3598     1.37 / 1.84 / 2.84   2 2 2, 2 2 2
//   state message, 500 devices  page                fills alone
//   quiet     before         175 / 219 / 263        149 / 228 / 322        0.68 / 1.00 / 1.18
//             after          212 / 320 / 390        194 / 229 / 351        0.94 / 1.14 / 1.57
//   --load 2  before         386 / 533 / 644        346 / 532 / 859        0.75 / 0.91 / 1.79
//             after          437 / 557 / 668        333 / 486 / 1103       0.61 / 1.24 / 1.36
//
// A plan now takes two draws of the layer, its first and one for all its
// pictures, where it took four to seven quiet and six to fifteen loaded
// (one for each animation frame in which some pictures arrived, 150 to
// 200 ms each quiet). Quiet, the plan's time fell (median 2301 -> 1269 ms)
// and its ratio to Konva alone meets the goal of 1.5 at the median (1.36),
// not in every run; under 1 s is not met. Loaded, one plan per run and a
// baseline of 1.3 to 5.7 s make both figures noisy: before, the last plan's
// late picture draws ran on into Konva alone, which follows it in the same
// page, and lengthened the baseline (median 5191 ms before, 3066 after), so
// the loaded ratio before was flattered. The state message's figures are as
// noisy before and after (no change there).
//
// The session before: 3 runs quiet and 3 with --load 2 (load average 27 to
// 71 quiet, 28 to 37 loaded): plan 2089 / 2776 / 3382 ms quiet, 1.96 / 2.32
// / 2.99 x Konva alone; 3907 / 4801 / 6891 ms loaded, 1.26 / 1.93 / 2.54 x;
// state message 231 / 339 / 412 ms quiet, 570 / 630 / 808 ms loaded.
// These runs wait in a real event loop; the benchmark's loops of
// processEvents before kept one of the two processors busy: one run of
// each on the same cores, the page 2089 ms with the real loop and 2189 ms
// before, Konva alone 1064 and 1203 ms, within the runs' spread.
//
// What stands in the way, from the page's own profile (QtWebEngine's remote
// debugging, QTWEBENGINE_REMOTE_DEBUGGING, the DevTools protocol's sampling
// profiler at 1 ms over 12 s and eight plans of this benchmark, taskset -c
// 0-3, load average about 40): after a plan message React's render and
// react-konva's commit of the 2,000 elements take 1.7 s for the first plan
// (the engine compiles the page's code) and 0.3 to 0.7 s later; then the
// layer's first draw (scene 100 to 150 ms, hit graph 40 to 60 ms), which is
// reported; then five or six more full draws of the layer, 150 to 200 ms
// each, one per animation frame while the hatch and symbol pictures arrive
// (each picture's onload sets its own element's state: a render and a
// layer draw for each batch). Those draws come after the report but keep
// the processors busy for about a second after it, and in this benchmark
// they run into the next plan message 0.1 s later. Inside the draws,
// Konva's Text measures a sample letter on every draw (measureSize, 1.4 s
// of the 13.5 s profiled) and the hit graph sets each shape's miter limit
// (Context.setAttr under _applyMiterLimit, 1.2 s). In the same process the
// first plans took 3.6 to 5.8 s and the later ones 0.56 to 1.2 s: the first
// plan on screen is the slowest. Since then a plan's pictures are loaded
// together and set in one change (embeds/src/pictures.js), one layer draw
// for all of them (above); the first plan's render remains.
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
#include "bench/benchwait.h"
#include "schemes/schemepack.h"
#include "schemes/schemeviewwidget.h"
#include "tests/schemes/packwriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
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
#include <vector>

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
    // A real event loop, left when the answer comes: a loop of
    // processEvents() would keep a processor busy that the page's own
    // processes need.
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    loop.exec();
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
    benchWait(ms);
}

// The main layer's draws so far, counted by the page since hook() ran.
int layerDraws()
{
    return evaluate(engine->page(), QStringLiteral("window.benchDraws")).toInt();
}

void waitForDraw(int before)
{
    while (layerDraws() == before) {
    }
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
        if (drawn.count() == before)
            drawn.wait(600000);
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
    if (drawn.isEmpty())
        drawn.wait(600000);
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

// The main layer's draws from each of `messages` plan messages (the two
// plans in turn) until the page has been quiet for `quietMs`: the plan's
// first draw and those that follow while its hatch and symbol pictures
// arrive.
std::vector<int> layerDrawsPerPlan(int messages, int quietMs)
{
    std::vector<int> counts;
    QSignalSpy drawn(&engine->widget, &SchemeViewWidget::showScheme);
    for (int id = 11; id < 11 + messages; ++id) {
        evaluate(engine->page(), QStringLiteral("(() => { const layer = Konva.stages[0].findOne('.main_layer');"
                                                " window.planDraws = 0; if (!window.planDrawsHooked) {"
                                                " layer.on('draw', () => { window.planDraws += 1; });"
                                                " window.planDrawsHooked = true; } return true; })()"));
        const int before = drawn.count();
        engine->widget.setViewData(id, new BenchViewData(engine->plans[id % 2]));
        if (drawn.count() == before)
            drawn.wait(600000);
        int draws = -1;
        for (;;) {
            settle(quietMs);
            const int now = evaluate(engine->page(), QStringLiteral("window.planDraws")).toInt();
            if (now == draws)
                break;
            draws = now;
        }
        counts.push_back(draws);
    }
    return counts;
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
    const std::vector<int> draws = layerDrawsPerPlan(isShort ? 1 : 3, 1000);
    std::printf("layer draws for each of %d plan messages, until a second without one:", int(draws.size()));
    for (int count : draws)
        std::printf(" %d", count);
    std::printf("\n");
    load.stop();
    std::printf("%s\n", qPrintable(load.describe()));
    engine = nullptr;
    return pageMs > 0 && baselineMs > 0 && statesMs > 0 && fillsMs > 0 ? 0 : 1;
}
