#include "director/currenttz.h"

CurrentTz::CurrentTz(QObject* parent)
    : QObject(parent)
{
}
