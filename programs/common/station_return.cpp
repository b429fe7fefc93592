// The station definition's way back (see station_return.h).
#include "programs/common/station_return.h"

#include <cstdlib>
#include <cstring>

#include "platform/process.h"
#include "runtime/core/context.h"

namespace {

constexpr char RETURN_VARIABLE[] = "AR_STATION_RETURN";

}  // namespace

void set_station_return(const char* request) { process_set_variable(RETURN_VARIABLE, request); }

int take_station_return(char* request) {
  const char* named = std::getenv(RETURN_VARIABLE);
  request[0] = '\0';
  if (named != nullptr) {
    // strncpy writes no ending zero when the name fills the space, so a name is cut at 79
    // characters and ended by hand.
    std::strncpy(request, named, REQUEST_SIZE - 1);
    request[REQUEST_SIZE - 1] = '\0';
  }
  // Cleared only after the copy, since named points into the environment.
  set_station_return(nullptr);
  return request[0] != '\0';
}
