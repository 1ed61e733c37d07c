/*
 * Fills the optional parameters of a binary command.
 */
#include "kernel/records/objcmdparams.h"

void ObjcmdParams::p14(int value, QString text)
{
    *this = ObjcmdParams();
    p1.set(value);
    this->text.set(std::move(text));
}
