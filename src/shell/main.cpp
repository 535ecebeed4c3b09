// Process entry point. The shell starts here; everything else is reached through it.
#include <cstdio>

int main()
{
    std::puts("Quillaby: not built yet");
    return 0;
}
