// The two writing phases of the generator: the company-wide files, then the
// customers with everything they own. The handles of an executable allow
// fifteen data files at once, fewer than the company has, hence two file
// lists.
#pragma once

#include "runtime/data/dictionary.h"
#include "tools/ardemo/capacity.h"
#include "tools/ardemo/plan.h"

// Opens the files of list exclusively for the company of options and checks
// that they hold no records yet. 0, or 1 after a message.
int open_generator_files(const Options& options, FileListEntry* list);

// 0, or 1 after a message.
int write_company_files(const Options& options, const Company& company, const CompanyTotals& totals);
int write_customer_files(const Options& options, const Company& company, const CompanyTotals& totals);
