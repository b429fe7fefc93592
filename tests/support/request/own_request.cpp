// The own request name of the tests and of their helper programs: each is
// executable 04 unless it defines its own name (the dispatcher probe of
// executable 05 does). Kept alone in its file, in a library linked after
// the dispatcher, so that a program defining its own never pulls it in.
#include "runtime/core/dispatcher.h"

const char own_request_name[] = "VNAR0402.OVR";
