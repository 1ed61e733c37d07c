/*
 * Passes each icon request to the Director, which fills the pixmap, and returns the Director's
 * answer unchanged.
 */
#include "shell/qmlimageprovider.h"

#include "director/director.h"

bool QmlImageProvider::getObjIcon(int idtvrkernel, int idobj, QPixmap& pixmap)
{
    return Director::getInstance()->getObjIconimg(idtvrkernel, idobj, pixmap);
}

bool QmlImageProvider::getCustModeIcon(int idtvrkernel, int idcust, QPixmap& pixmap)
{
    return Director::getInstance()->getCustModeIconimg(idtvrkernel, idcust, pixmap);
}
