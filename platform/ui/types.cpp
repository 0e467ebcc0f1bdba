#include "platform/ui/ui.h"
#include "platform/ui/inspect.h"
