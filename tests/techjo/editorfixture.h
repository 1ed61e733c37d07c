#pragma once

// The request and mark editors' tests: one simulated Kernel whose cards the
// editors look up through the real Director, and the journal's technician
// list filled by the test as the journal fills it.

#include "tests/director/directorfixture.h"

#include "techjo/techmarkeditor.h"
#include "techjo/techreqeditor.h"
#include "uikit/models/itemlistmodel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace editorfixture {

using namespace directorfixture;

// Card 31 is 1234 with the organisation 61 and technician 12, card 32 is
// 1234.2 with organisation 62 and technician 14, card 33 is 555 with neither.
inline KernelData cards()
{
    KernelData data;
    data.ranges = {1};
    KernelData::Customer plain{31, 1234, -1, QStringLiteral("Аптека"), 2, 0, 1};
    plain.idorgserv = 61;
    plain.idxo = 12;
    KernelData::Customer zoned{32, 1234, 2, QStringLiteral("Аптека, склад"), 2, 0, 1};
    zoned.idorgserv = 62;
    zoned.idxo = 14;
    KernelData::Customer bare{33, 555, -1, QStringLiteral("Гараж"), 2, 0, 1};
    data.customers = {plain, zoned, bare};
    data.objects = {KernelData::object(61, 0, 269, 0, QStringLiteral("Сервис-Плюс"), -1),
                    KernelData::object(62, 0, 269, 0, QStringLiteral("Охрана-Центр"), -1)};
    return data;
}

// The Kernel online as connection 1.
inline std::unique_ptr<SimKernel> startKernel()
{
    prepareRoot();
    auto kernel = std::make_unique<SimKernel>(cards());
    if (!kernel->listen() || !configure({kernelEntry(QStringLiteral("Ядро"), kernel->port())}))
        return nullptr;
    Director::getInstance()->reinit();
    if (!goOnline(1))
        return nullptr;
    return kernel;
}

// The journal's list as the journal fills it: "<все>", "<не задан>", then
// the technicians in the Kernel's order.
inline void fillTechmans(ItemListModel* techmans)
{
    techmans->append(-2, QStringLiteral("<все>"));
    techmans->append(-1, QStringLiteral("<не задан>"));
    techmans->append(14, QStringLiteral("Яковлев Ян Ильич"));
    techmans->append(12, QStringLiteral("Петров Пётр Петрович"));
    techmans->append(13, QStringLiteral("Алексеев Андрей Олегович"));
    techmans->setModified();
}

template <typename T>
T* part(QWidget* editor, const char* name)
{
    return editor->findChild<T*>(QLatin1String(name));
}

inline QLineEdit* custnumEdit(QWidget* editor)
{
    return part<QLineEdit>(editor, "edit_Custnum");
}

inline bool attentionShown(QWidget* editor)
{
    return part<QLabel>(editor, "label_Custnum_Attention")->isVisibleTo(editor);
}

inline QLabel* orgservLabel(QWidget* editor)
{
    return part<QLabel>(editor, "label_Orgservname");
}

inline QComboBox* techmanCombo(QWidget* editor)
{
    return part<QComboBox>(editor, "comboBox_Techman");
}

} // namespace editorfixture
