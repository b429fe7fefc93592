// A generated company's files open in the benchmark's process (see
// company_records.h).
#include "bench/company_records.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "runtime/core/context.h"
#include "runtime/data/dictionary.h"

// The company path must end in a slash, as the names are appended directly: "/tmp/c/" gives
// "/tmp/c/AUSER/".
OpenCompany::OpenCompany(const std::string& company) {
  std::filesystem::current_path(company);
  setenv("AUSER", (company + "AUSER/").c_str(), 1);
  setenv("AFILES", (company + "AFILES/").c_str(), 1);
  std::strcpy(application_code, "VNAR");
  std::strcpy(company_code, "01");
  // No exception is raised on a nonzero result, so callers must check status before reading.
  status = open_company_files("VNAR", "01", files);
}

// Closes whatever status holds; the current directory and environment stay changed.
OpenCompany::~OpenCompany() { close_program_files(files); }
