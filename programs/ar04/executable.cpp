// Executable 04 of the module: the inquiry and summary programs.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0402.OVR";
