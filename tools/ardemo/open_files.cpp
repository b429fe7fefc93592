// Opening a file list of the company for the generator.
#include <cstdio>

#include "runtime/data/record_file.h"
#include "tools/ardemo/write.h"

// Opens the company's files into the caller's list, whose last row has file number 0, and accepts
// only 'M' files whose readable header counts no used records. Once opening has succeeded, a
// refusal closes the list before returning 1; on success the files stay open.
int open_generator_files(const Options& options, FileListEntry* list) {
  int status = open_company_files("VNAR", options.company.c_str(), list);
  if (status != 0) {
    std::fprintf(stderr, "ardemo: the data files of company %s cannot be opened (status %d)\n",
                 options.company.c_str(), status);
    return 1;
  }
  for (FileListEntry* row = list; row->file_number != 0; ++row) {
    FileHeader header{};
    const FileSlot* slot = file_slot(*row->handle);
    if (slot == nullptr || slot->kind != 'M') continue;
    if (read_header(&header, *row->handle) != 0 || header.records_used != 0) {
      std::fprintf(stderr, "ardemo: %s already holds records; the demo company needs empty data files\n",
                   data_file_name(*row->handle));
      close_program_files(list);
      return 1;
    }
  }
  return 0;
}
