// Statements printed to a file by program 31 with its delivered layout 1,
// read back for tests: the report split into its 66-line pages, the pages
// into statements (a statement starts with the page that shows
// "S T A T E M E N T"), and each statement's item lines and footer taken
// from the columns of the layout. Also what the statement tests type at
// the program's selection screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/report_text.h"

constexpr int STATEMENT_PAGE_LENGTH = 66;

struct PrintedItem {
  std::string date, type, reference, description, amount, open, balance;
};

struct PrintedStatement {
  std::string account;
  std::string name;  // as printed in the address, trailing blanks removed
  std::vector<std::vector<std::string>> pages;
  std::vector<PrintedItem> items;
  std::string buckets[5];
  std::string total_due;
  std::string amount_due;      // of the remittance part
  std::string service_charge;  // "" when none is printed
  std::string reminder;        // its first line, "" when none is printed
  std::string deposits, budget;
  int footer_end = 0;  // line (from 1) of the last page that ends the footer
};

std::vector<PrintedStatement> read_statements(const std::vector<std::string>& lines);

// What is typed into the selection: section 4 by value number (2 to 9 the
// ranges, 10 the statement date, 11 the overdue days, 12 the age date, 13
// the date kind, 14 balance forward), the rate and minimum of section 6 and
// the six options of section 5; an empty text leaves a field as it is.
struct StatementTyping {
  std::map<int, std::string> fields;
  std::string rate, minimum;
  std::string options = "NYYYYY";
};
