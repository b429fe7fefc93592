// Test executable in the place of VNAR0402.EXE, linking two of its programs
// (VNAR24 and VNAR25) as probes; the dispatcher's own main runs it.
#include "tests/bin/dispatch_probe.h"

int VNAR24_entry() { return run_probe_entry("VNAR24", 24); }
int VNAR25_entry() { return run_probe_entry("VNAR25", 25); }
