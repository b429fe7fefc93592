// The own request name of a test executable that does not define one: every
// test links the dispatcher, whose hooks its main installs.
// Kept alone in its file so that a test defining its own never pulls it in.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0402.OVR";
