// Writing a small A/R company through the record layer (see ar_company.h).
// Chains are written from their ends, so that each record names the next.
#include "tests/support/ar_company.h"

#include <gtest/gtest.h>

#include "programs/common/ar_codes.h"
#include "runtime/data/fields.h"
#include "runtime/data/records.h"

namespace {

constexpr int CONTROL_WHOLE_INVOICE = 222;
constexpr int DESCRIPTION = 80;
constexpr int ITEM_DISCOUNT_PERCENT = 63;

// put_field reads its value through an untyped pointer, so a one-byte field needs a one-byte
// variable. Only the low eight bits survive the cast: 300 would be stored as 44.
void put_byte(int field, int value, int handle) {
  uint8_t byte = static_cast<uint8_t>(value);
  put_field(2, field, &byte, handle);
}

}  // namespace

// The list holds the addresses of the handle members, and the null entry ends it. The result of
// opening is kept in status_ because a constructor cannot use the ASSERT macros.
ArCompany::ArCompany()
    : files_{{-1, 0, 0, &customers_}, {-2, 0, 0, &by_number_}, {-3, 0, 0, &by_name_},
             {-4, 0, 0, &by_phone_},  {-5, 0, 0, &by_postal_}, {-6, 0, 0, &details_},
             {-7, 0, 0, &lines_},     {-8, 0, 0, &budgets_},   {0, 0, 0, nullptr}},
      status_(open_company_files("VNAR", "01", files_)) {}

ArCompany::~ArCompany() { close_program_files(files_); }

// Every number other than the customer and detail files gives the line file, so budgets and
// indexes cannot be reached this way.
int ArCompany::handle_of(int file) const {
  return file == AR_CUSTOMER_FILE ? customers_ : file == AR_DETAIL_FILE ? details_ : lines_;
}

// Each control record is read before its fields are put and rewritten, so its other fields keep
// their values. A failed ASSERT returns from here only, and the caller runs on.
void ArCompany::set_control(const int limits[4], int decimals, const char* whole_invoice) {
  int32_t control = 0;
  ASSERT_EQ(read_record(1, &control, details_, MODE_READ_WAIT), 0);
  for (int k = 0; k < 4; ++k) {
    // The limit is narrowed to the 16 bits handed to put_field, so it must not exceed 32767.
    int16_t limit = static_cast<int16_t>(limits[k]);
    put_field(1, CONTROL_AGING_LIMIT_1 + k, &limit, details_);
  }
  ASSERT_EQ(read_record(1, &control, details_, MODE_REWRITE), 0);
  ASSERT_EQ(read_record(1, &control, customers_, MODE_READ_WAIT), 0);
  uint8_t places = static_cast<uint8_t>(decimals);
  put_field(1, CONTROL_COST_DECIMALS, &places, customers_);
  put_field(1, CONTROL_AMOUNT_DECIMALS, &places, customers_);
  put_field(1, CONTROL_WHOLE_INVOICE, whole_invoice, customers_);
  ASSERT_EQ(read_record(1, &control, customers_, MODE_REWRITE), 0);
}

// Adds what the caller has put in the handle's record buffer. EXPECT is used because ASSERT cannot
// return a value.
int32_t ArCompany::add_record(int handle) {
  int32_t record = 0;
  EXPECT_EQ(read_record(2, &record, handle, MODE_ADD), 0);
  return record;
}

// Blanking first keeps values of the previously written line out of this one. A next of 0 marks
// the end of the chain.
int32_t ArCompany::add_line(const ArLine& line, int32_t next) {
  blank_record(2, lines_);
  put_byte(LINE_CLASS, line.line_class, lines_);
  put_byte(LINE_CODE, line.code, lines_);
  put_field(2, DESCRIPTION, line.description.c_str(), lines_);
  put_field(2, LINE_AMOUNT, &line.amount, lines_);
  put_field(2, LINE_COST, &line.cost, lines_);
  put_field(2, LINE_NEXT, &next, lines_);
  return add_record(lines_);
}

int32_t ArCompany::add_item(const ArItem& item, int32_t next) {
  int32_t first_line = 0;
  // With lines A and B, B is added first with next 0; if it becomes record 7, A is added with next
  // 7 and A's number ends up in first_line. An item without lines keeps 0.
  for (auto line = item.lines.rbegin(); line != item.lines.rend(); ++line) first_line = add_line(*line, first_line);
  blank_record(2, details_);
  put_byte(ITEM_TYPE, item.type, details_);
  put_byte(ITEM_CODE, item.method, details_);
  put_field(2, ITEM_REFERENCE, item.reference.c_str(), details_);
  put_field(2, DESCRIPTION, "Item", details_);
  put_field(2, ITEM_INVOICE_DATE, &item.invoice_date, details_);
  put_field(2, ITEM_DISCOUNT_DATE, &item.discount_date, details_);
  put_field(2, ITEM_DUE_DATE, &item.due_date, details_);
  put_field(2, ITEM_AMOUNT, &item.amount, details_);
  put_field(2, ITEM_OPEN_AMOUNT, &item.open, details_);
  put_field(2, ITEM_DISCOUNT_PERCENT, &item.discount_percent, details_);
  put_field(2, ITEM_FIRST_LINE, &first_line, details_);
  put_field(2, ITEM_NEXT, &next, details_);
  return add_record(details_);
}

int32_t ArCompany::add_budget(const ArBudget& budget, int32_t next) {
  blank_record(2, budgets_);
  put_field(2, BUDGET_COUNTS, budget.counts ? "Y" : "N", budgets_);
  put_field(2, BUDGET_AMOUNT, &budget.amount, budgets_);
  put_field(2, BUDGET_NEXT, &next, budgets_);
  return add_record(budgets_);
}

// Items and budgets go first because the customer record stores the numbers of their first
// records.
int32_t ArCompany::add(const ArCustomer& customer, std::vector<int32_t>* items) {
  int32_t first_item = 0, first_budget = 0;
  std::vector<int32_t> records(customer.items.size());
  // The test precedes the decrement, so three items give k = 2, 1, 0 and an empty list never wraps
  // the unsigned index. Writing runs backwards, yet records[k] matches items[k].
  for (size_t k = customer.items.size(); k-- > 0;) first_item = records[k] = add_item(customer.items[k], first_item);
  for (auto b = customer.budgets.rbegin(); b != customer.budgets.rend(); ++b) first_budget = add_budget(*b, first_budget);
  if (items) *items = records;
  blank_record(2, customers_);
  put_field(2, CUSTOMER_NUMBER, customer.number.c_str(), customers_);
  put_field(2, CUSTOMER_NAME, customer.name.c_str(), customers_);
  put_field(2, CUSTOMER_PHONE, customer.phone.c_str(), customers_);
  put_field(2, CUSTOMER_POSTAL_CODE, customer.postal.c_str(), customers_);
  put_field(2, CUSTOMER_FIRST_ITEM, &first_item, customers_);
  put_field(2, CUSTOMER_FIRST_BUDGET, &first_budget, customers_);
  return add_record(customers_);
}

// The value is passed as four bytes, so the field must be a 32-bit one such as a record link.
void ArCompany::set_link(int file, int32_t record, int field, int32_t value) {
  int handle = handle_of(file);
  ASSERT_EQ(read_record(2, &record, handle, MODE_READ_WAIT), 0);
  put_field(2, field, &value, handle);
  ASSERT_EQ(read_record(2, &record, handle, MODE_REWRITE), 0);
}

// No link is changed here; a chain naming the record needs set_link as well.
void ArCompany::remove(int file, int32_t record) {
  int handle = handle_of(file);
  ASSERT_EQ(read_record(2, &record, handle, MODE_READ_WAIT), 0);
  ASSERT_EQ(read_record(2, &record, handle, MODE_DELETE), 0);
}

int ArCompany::record_length(int file) const { return file_slot(handle_of(file))->record_length; }
