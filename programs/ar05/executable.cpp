// Executable 05 of the module: the statement and form programs.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0502.OVR";
