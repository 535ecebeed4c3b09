// Process entry point: everything starts in QuillabyMain (shell/entry.cpp).
#include "shell/entry.h"

int main(int argc, char** argv)
{
    return QuillabyMain(argc, argv);
}
