// The parameter text of a dictionary entry (289), as KernelDevices answers it.
#include "kerneldevices.h"

#include "kernelevent.h"
#include "kernelsim.h"

#include <QtEndian>

void KernelDevices::onEntryParams(const QByteArray& body)
{
    if (body.size() < 8)
        return;
    const int id = qFromLittleEndian<qint32>(body.constData());
    const int type = qFromLittleEndian<qint32>(body.constData() + 4);
    auto found = entries.find(id);
    if (found == entries.end())
        return;
    found->params = KernelFrame::fromCp1251(body.mid(8));
    // The text goes as it is: it is the entry's own XML, which the
    // workstation keeps as the DATA element's inner text.
    sim->send(KernelFrame(784).putRaw(QStringLiteral("<ID>%1</ID><DATA>%2</DATA>").arg(id).arg(found->params)));
    using kernelevent::element;
    sim->send(kernelevent::frame(QStringLiteral("<UpdLabel2Labels>%1</UpdLabel2Labels>")
                  .arg(element(QStringLiteral("id"), id) + element(QStringLiteral("label"), found->label)
                       + element(QStringLiteral("ncntype"), type) + element(QStringLiteral("isactive"), 1))));
}
