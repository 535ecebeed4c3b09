// Ending the process after a failure.
#include "platform/exit_status.h"

#include <cstdio>
#include <cstdlib>

void ExitAfterFailure(const std::string& what)
{
    std::fprintf(stderr, "quillaby: %s\n", what.c_str());
    std::fflush(stderr);
    std::exit(kExitFailed);
}
