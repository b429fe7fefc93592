// A small A/R company for tests that run the programs against data they
// know: customers with their open items, the items' lines and their budget
// records, written through the record layer into company 01 of an
// installation (AUSER set and the installation the current directory) and
// chained as the programs read them, with the control values the programs
// take (decimal places, the discount rule, the aging limits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/data/dictionary.h"

struct ArLine {
  int line_class;  // 0 a payment line (code: its method), 7 a tax line (code: its tax code)
  int code;
  double amount;
  double cost = 0;
  std::string description = "Line";
};

struct ArItem {
  int type;
  std::string reference;
  int32_t invoice_date, discount_date, due_date;  // day numbers
  double amount;                                  // field 78, as invoiced
  double open;                                    // field 79
  double discount_percent = 0;
  std::vector<ArLine> lines;
  int method = 0;  // field 77
};

struct ArBudget {
  bool counts;
  double amount;
};

struct ArCustomer {
  std::string number, name, phone, postal;
  std::vector<ArItem> items;
  std::vector<ArBudget> budgets;
};

// Files 01 to 08 of company 01, open while the object lives.
class ArCompany {
 public:
  ArCompany();
  ~ArCompany();
  ArCompany(const ArCompany&) = delete;
  ArCompany& operator=(const ArCompany&) = delete;

  bool open() const { return status_ == 0; }

  // Aging limits L1 to L4, the decimals of costs and amounts (fields 5 and
  // 6) and the discount rule (field 222, "Y" on the whole invoice).
  void set_control(const int limits[4], int decimals, const char* whole_invoice);

  // The customer with its chains; its record in file 01. The records of
  // its items in chain order come back in *items when given.
  int32_t add(const ArCustomer& customer, std::vector<int32_t>* items = nullptr);

  // A record number field (32-bit) of a record of file 01 or 06, rewritten.
  void set_link(int file, int32_t record, int field, int32_t value);

  // A record of file 06 or 07 deleted (made free).
  void remove(int file, int32_t record);

  // The record length of file 01, 06 or 07.
  int record_length(int file) const;

 private:
  int handle_of(int file) const;
  int32_t add_record(int handle);
  int32_t add_line(const ArLine& line, int32_t next);
  int32_t add_item(const ArItem& item, int32_t next);
  int32_t add_budget(const ArBudget& budget, int32_t next);

  int16_t customers_ = -1, by_number_ = -1, by_name_ = -1, by_phone_ = -1, by_postal_ = -1;
  int16_t details_ = -1, lines_ = -1, budgets_ = -1;
  FileListEntry files_[9];
  int status_;
};
