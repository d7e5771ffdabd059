// A foundation file that reaches up into the designer: the layering check
// must refuse it.
#include "shell/DesignerCommands.h"
