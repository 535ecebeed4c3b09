// The one engine context of the process (see show_context.h).
#include "core/show_context.h"

ShowContext showContext;
