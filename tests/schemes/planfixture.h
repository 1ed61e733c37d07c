// What the tests of the scheme frame and the windows around it share: small
// plans, a Kernel's pack of one of them, and whether a frame shows a plan.
#pragma once

#include "schemes/schemeframewidget.h"
#include "schemes/schemeviewwidget.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelanswers.h"

#include <QByteArray>
#include <QLabel>
#include <QString>

#include <memory>

namespace planfixture {

// One rectangle bound to device 501, in its own red.
const QByteArray planMarkup = R"({"className":"Stage","attrs":{"width":100,"height":100},"children":[)"
                              R"({"className":"Layer","attrs":{},"children":[)"
                              R"({"className":"Rect","attrs":{"id":"r1","x":10,"y":10,"width":200,"height":100,)"
                              R"("fill":"#e03030"},"data":{"priority":1,"type_fill":"color"}}]}]})";
const QByteArray planBinds = R"({"#device:501":["r1"]})";
// One element that takes device 502's state colour, filling most of the frame.
const QByteArray statePlanMarkup = R"({"className":"Stage","attrs":{"width":100,"height":100},"children":[)"
                                   R"({"className":"Layer","attrs":{},"children":[)"
                                   R"({"className":"Rect","attrs":{"id":"s1","x":10,"y":10,"width":200,"height":100,)"
                                   R"("fill":"#e03030"},"data":{"priority":1,"type_fill":"color","type_fill_use":1}}]}]})";
const QByteArray statePlanBinds = R"({"#device:502":["s1"]})";

// A pack of card 21 as the Kernel simulator hands it out.
inline KernelAnswers::Schemepack packOf(const QByteArray& bytes, const QString& name = QStringLiteral("План"))
{
    KernelAnswers::Schemepack pack;
    pack.idcust = 21;
    pack.name = name;
    pack.data = bytes;
    pack.checksum = 1000 + bytes.size();
    return pack;
}

// Whether the frame has taken that plan and shows it uncovered.
inline bool showsPlan(const SchemeFrameWidget& frame, int idscheme)
{
    return frame.getIdscheme() == idscheme && !frame.coverLabel()->isVisible() && frame.view()->viewData();
}

// The Kernel of these tests: the looped devices 501 (no state) and 502
// (armed), the plans' devices.
inline std::unique_ptr<directorfixture::SimKernel> planKernel()
{
    KernelData data;
    data.objects << KernelData::object(501, 0, 1, 1, QStringLiteral("Шлейф 1"), -1)
                 << KernelData::object(502, 0, 1, 1, QStringLiteral("Шлейф 2"), -1);
    data.objects.last().state = 2;
    return std::make_unique<directorfixture::SimKernel>(data);
}

// Connection 1 "Ядро" to `kernel`, online, and connection 2 "Без входа" to
// `idle`, left at its login: known to the Director, not ready.
inline bool connectPlanKernels(directorfixture::SimKernel& kernel, directorfixture::SimKernel& idle)
{
    using namespace directorfixture;
    if (!kernel.listen() || !idle.listen())
        return false;
    if (!configure({kernelEntry(QStringLiteral("Ядро"), kernel.port()),
                    kernelEntry(QStringLiteral("Без входа"), idle.port())}))
        return false;
    Director::getInstance()->reinit();
    return goOnline(1)
        && QTest::qWaitFor([] { return tvrkernel(2) && tvrkernel(2)->state() == Tvrkernel::Login; }, waitMs);
}

} // namespace planfixture
