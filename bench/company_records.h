// A generated company's files opened in the benchmark's own process
// through the record layer, for benchmarks that read its records or copy
// them into SQLite: the customer file, its index by number and the detail
// file. Opening makes the company's directory the current one, as the
// programs run in it.
#pragma once

#include <cstdint>
#include <string>

#include "programs/common/ar_codes.h"
#include "runtime/data/btree.h"
#include "runtime/data/dictionary.h"
#include "runtime/data/keys.h"
#include "runtime/forms/open_files.h"

struct OpenCompany {
  int16_t customers = -1, by_number = -1, detail = -1;
  FileListEntry files[4] = {{-1, 0, 0, &customers}, {-2, 0, 0, &by_number}, {-6, 0, 0, &detail}, {0, 0, 0, nullptr}};
  int status;  // of open_company_files: 0 when open

  explicit OpenCompany(const std::string& company);
  ~OpenCompany();
  OpenCompany(const OpenCompany&) = delete;
  OpenCompany& operator=(const OpenCompany&) = delete;
};

// Each customer in the order of the number index, with its number and
// record number, while visit(number, record) returns true.
template <typename Visit>
void each_customer(const OpenCompany& open, Visit visit) {
  uint8_t key[KEY_BUFFER_SIZE] = {};
  int length = index_key_length(open.by_number) + RECORD_NUMBER_SIZE;
  for (int32_t record; (record = find_key(key, length, FIND_NEXT, open.by_number)) > 0;)
    if (!visit(std::string(reinterpret_cast<char*>(key), CUSTOMER_NUMBER_LENGTH), record)) return;
}
