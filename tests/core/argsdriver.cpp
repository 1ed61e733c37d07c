// Smallest program that handles the information argument as the workstation
// does: the test runs it and checks what it prints and how it ends.
#include "core/app/appenv.h"

int main(int argc, char** argv)
{
    if (velmor::tvra::argsHandle(argc, argv))
        return 0;
    return 3;
}
