// The preload settings of a faulted executable.
#include "tests/support/fault_settings.h"

#include <cstdlib>

std::vector<std::string> fault_settings(const std::string& fault) {
  // A sanitizer build checks that its run-time is loaded first; the
  // preloaded library comes before it.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string options = asan && *asan ? std::string(asan) + ":" : "";
  return {"LD_PRELOAD=" AR_FAULT_LIBRARY, "AR_FAULT=" + fault,
          "ASAN_OPTIONS=" + options + "verify_asan_link_order=0"};
}

void inject_faults_in_children(const std::string& fault) {
  for (const std::string& setting : fault_settings(fault)) {
    size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

void stop_injecting_faults() {
  unsetenv("LD_PRELOAD");
  unsetenv("AR_FAULT");
}
