// Executable 00 of the module: the module menu.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0002.OVR";
