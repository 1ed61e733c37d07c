#pragma once

#include "uikit/tvrqml.h"

// Answers the main window's QML panels with the icons the Director keeps:
// "obj#K.O" the icon of object O of Kernel connection K, "cust-mode#K.C" the
// long-term arming mark of card C. Called on the GUI thread.
class QmlImageProvider : public velmor::tvra::qml::ATvrImageProvider
{
public:
    bool getObjIcon(int idtvrkernel, int idobj, QPixmap& pixmap) override;
    bool getCustModeIcon(int idtvrkernel, int idcust, QPixmap& pixmap) override;
};
