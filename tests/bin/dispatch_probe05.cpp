// Test executable in the place of VNAR0502.EXE with no program linked: every
// request is either chained elsewhere or fails.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0502.OVR";
