#pragma once

// Bulk work's tests: three simulated Kernels with the real Director. The
// first holds one card range (5, root 1) with devices (UKT-A directions and
// a hub that is not one), loops of subtypes 3, 4, 7, 8, 9 and 11, a loop
// listed before its device, cards armed, disarmed, in alarm and unknown,
// a device in test mode, a card under long-term arming, cards of three
// categories and one without, devices on Ethernet and on SIM1, and an
// object of a card the card cache does not know. The second holds another
// range on the same root id with objects of its own; the third has no
// ranges. Each Kernel answers list reports from its base and card data.

#include "director/director.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kerneladmin.h"

#include "custinfo/custdiapsmodel.h"

#include <QAbstractItemModel>
#include <QSet>

namespace complexfixture {

using namespace directorfixture;

constexpr int rangeId = 5;
constexpr int rootId = 1;
constexpr int otherRange = 6;

// Cards of the first Kernel.
constexpr int card9 = 100;     // 9, armed, category 1
constexpr int card10z2 = 101;  // 10.2, disarmed, category 2
constexpr int card10z1 = 102;  // 10.1, alarm, category 3
constexpr int card11 = 103;    // 11, unknown state, no category
constexpr int card12 = 104;    // 12, armed, long-term arming, category 1
constexpr int lostCard = 999;  // not in the card cache

inline KernelData::Object part(int id, int parent, int type, int subtype, int idcust, int state,
                               const QString& label)
{
    KernelData::Object object = KernelData::object(id, parent, type, subtype, label, idcust);
    object.state = state;
    object.localaddr = id;
    return object;
}

inline KernelData::Object uktDevice(int id, int idcust, int state, int luid, int chanstate)
{
    KernelData::Object device = part(id, rootId, 157, 602, idcust, state, QStringLiteral("Прибор %1").arg(id));
    device.luid = luid;
    device.chancount = 2;
    device.chanstate = chanstate;
    device.channelprior = 0x00030201;
    return device;
}

inline KernelData::Object loop(int id, int parent, int subtype, int idcust, int state)
{
    return part(id, parent, 162, subtype, idcust, state, QStringLiteral("Шлейф %1").arg(id));
}

inline KernelData::Customer card(int id, int number, int zone, const QString& name, int state, int category,
                                 quint32 flags = 0)
{
    KernelData::Customer customer{id, number, zone, name, state};
    customer.idcategory = category;
    customer.flags = flags;
    return customer;
}

// In the order a report lists them: 10 (11-14), 20 (21, 22), loop 31
// before its device 30, hub 40 (41), 50 of the lost card.
inline KernelData firstBase()
{
    KernelData data;
    data.customers << card(card9, 9, -1, QStringLiteral("Девятая"), 2, 1)
                   << card(card10z2, 10, 2, QStringLiteral("Десятая вторая"), 3, 2)
                   << card(card10z1, 10, 1, QStringLiteral("Десятая первая"), 7, 3)
                   << card(card11, 11, -1, QStringLiteral("Одиннадцатая"), 0, -1)
                   << card(card12, 12, -1, QStringLiteral("Двенадцатая"), 2, 1, 1u << 12);
    data.objects << part(rootId, 0, 150, 0, card9, 0, QStringLiteral("Корень"));
    data.objects << uktDevice(10, card9, 2, 3, 1) << loop(11, 10, 4, card9, 2) << loop(12, 10, 3, card9, 2)
                 << loop(13, 10, 7, card9, 2) << loop(14, 10, 11, card9, 2);
    KernelData::Object testing = uktDevice(20, card10z2, 3, 4, 2);
    testing.testMode = true;
    data.objects << testing << loop(21, 20, 8, card10z2, 3) << loop(22, 20, 9, card10z1, 7);
    data.objects << loop(31, 30, 4, card11, 0) << uktDevice(30, card11, 0, 5, 0);
    data.objects << part(40, rootId, 157, 712, card12, 2, QStringLiteral("Хаб")) << loop(41, 40, 4, card12, 2);
    data.objects << part(50, rootId, 157, 712, lostCard, 0, QStringLiteral("Потерянный"));
    data.rangeList = {KernelData::range(rangeId, rootId, -1, QStringLiteral("Отдел"), QStringLiteral("9-12"))};
    data.ranges = {rangeId};
    // The bulk-work window's three commands, on the cards of the range.
    for (KernelData::Customer& customer : data.customers)
        customer.iddiap = rangeId;
    data.actions << QStringLiteral("action_Current_Arm") << QStringLiteral("action_Current_Disarm")
                 << QStringLiteral("action_Current_State");
    // The operator the printed lists name.
    KernelData::Person operatorPerson;
    operatorPerson.id = data.userid;
    operatorPerson.surname = QStringLiteral("Сидоров");
    operatorPerson.firstname = QStringLiteral("Пётр");
    operatorPerson.patronymic = QStringLiteral("Ильич");
    data.persons << operatorPerson;
    return data;
}

// The same root id with a range and objects of its own.
inline KernelData secondBase()
{
    KernelData data;
    data.customers << card(200, 70, -1, QStringLiteral("Семидесятая"), 2, 1);
    data.objects << part(rootId, 0, 150, 0, 200, 0, QStringLiteral("Корень 2"))
                 << part(210, rootId, 157, 712, 200, 2, QStringLiteral("Хаб 2"));
    data.rangeList = {KernelData::range(otherRange, rootId, -1, QStringLiteral("Второй"), QStringLiteral("70"))};
    data.ranges = {otherRange};
    return data;
}

inline KernelData bareBase()
{
    KernelData data;
    data.customers << card(300, 80, -1, QStringLiteral("Без диапазона"), 2, 1);
    data.objects << part(301, 0, 157, 712, 300, 2, QStringLiteral("Одинокий"));
    return data;
}

// One simulated Kernel with its list reports.
struct ReportKernel : SimKernel
{
    KernelData base;
    KernelAdmin* admin = nullptr;

    explicit ReportKernel(KernelData data) : SimKernel(data), base(std::move(data))
    {
        admin = new KernelAdmin(sim.get(), sim.get());
        admin->customers.clear();
        for (const KernelData::Customer& customer : qAsConst(base.customers)) {
            admin->customers.append({customer.id, QString::number(customer.custnum),
                                     QStringLiteral("Отчёт %1").arg(customer.id),
                                     QStringLiteral("Адрес %1").arg(customer.id),
                                     QStringLiteral("+7 900 %1").arg(customer.id)});
        }
        admin->setBase(&base);
    }
};

// Starts the three Kernels, the card-range tree and the Director; the
// kernels stay the caller's.
inline bool startKernels(std::unique_ptr<ReportKernel> (&kernels)[3])
{
    prepareRoot();
    // The tree must hear the connections the Director makes.
    CustdiapsModel::getInstance();
    kernels[0] = std::make_unique<ReportKernel>(firstBase());
    kernels[1] = std::make_unique<ReportKernel>(secondBase());
    kernels[2] = std::make_unique<ReportKernel>(bareBase());
    QList<ConnectionTvrkernel*> entries;
    for (int i = 0; i < 3; ++i) {
        if (!kernels[i]->listen())
            return false;
        entries << kernelEntry(QStringLiteral("Ядро %1").arg(i + 1), kernels[i]->port());
    }
    if (!configure(entries))
        return false;
    Director::getInstance()->reinit();
    for (int id = 1; id <= 3; ++id) {
        if (!goOnline(id))
            return false;
    }
    return QTest::qWaitFor([] {
        Director* director = Director::getInstance();
        return director->getObj(1, 50) && director->getObj(2, 210) && director->getObj(3, 301)
            && CustdiapsModel::getInstance()->findDiap(1, rangeId).isValid()
            && CustdiapsModel::getInstance()->findDiap(2, otherRange).isValid();
    }, waitMs);
}

// The object ids of a model's rows, in row order.
inline QList<int> objIds(const QAbstractItemModel* model)
{
    QList<int> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data(Qt::UserRole + 2).toInt();
    return ids;
}

inline QSet<int> idSet(const QList<int>& ids)
{
    return QSet<int>(ids.cbegin(), ids.cend());
}

} // namespace complexfixture
