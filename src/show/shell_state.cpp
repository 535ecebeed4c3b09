// The process-wide settings and shell state.
#include "show/shell_state.h"

ShellSettings shellSettings;
ShellState shellState;

const char* ShowWindowTitle(bool smallRender)
{
    return smallRender ? " = Quillaby. Zorvex 2006 = " : "  = Quillaby. Zorvex 2006 = ";
}
