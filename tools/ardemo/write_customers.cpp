// The customers and what they own: per customer its item lines (07), items
// (06) and budget records (08), added newest first so that each record's
// link to the next one is known when it is added and the chains run in
// date order; then the customer (01) with the heads of its chains; then
// its journal entries (16), sales history (17) and commission detail (21),
// which name the customer. Every add inserts the index entries (02 to 05,
// 19, 23, 22). Last, the control records of files 01 and 06.
#include <algorithm>

#include "runtime/data/dictionary.h"
#include "tools/ardemo/calendar.h"
#include "tools/ardemo/store.h"
#include "tools/ardemo/write.h"

namespace {

// The order must match CUSTOMER_FILE_NUMBERS, as both index the same handles. The BY_ entries and
// HISTORY_BY_CUSTOMER are index files: no function here uses their handles, but they are opened
// because adds to the data files insert entries in them.
enum {
  CUSTOMERS, BY_NUMBER, BY_NAME, BY_PHONE, BY_POSTAL, DETAIL, LINES, BUDGETS, TRANSACTIONS, HISTORY,
  BY_TYPE, COMMISSIONS, BY_SALESPERSON, HISTORY_BY_CUSTOMER, CUSTOMER_FILES
};
constexpr int16_t CUSTOMER_FILE_NUMBERS[CUSTOMER_FILES] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 19, 21, 22, 23};
constexpr int CLEAR_FLAG_AGE = 30;  // payments older than this may be cleared from the journal
// Control record of file 06: the aging limits in days.
constexpr int16_t AGING_LIMITS[4] = {30, 60, 90, 120};

// The handles of the open files, reached by the enum above. The file list in write_customer_files
// points into this array, so the object must stay in place while the list is in use.
struct Files {
  int16_t handles[CUSTOMER_FILES];
  int h(int k) const { return handles[k]; }
};

// Adds the record buffer and turns any failure into a message and 1, so callers need only test for
// nonzero.
int add(int handle, int32_t* number, const char* what) {
  int status = add_record(handle, number);
  return status == 0 ? 0 : generator_failure(what, status);
}

// Writes a chain of records linked through field 70, the list's last
// element first, so that the chain runs in the list's order; *first gets
// the number of its first record (0 for none). fill starts the record and
// puts the element's own fields with their status in *status; it returns
// false for an element that is not written.
template <typename List, typename Fill>
int write_chain(int handle, const List& list, const char* fields_text, const char* add_text,
                Fill fill, int32_t* first) {
  // Holds the number of the record added last, which is the link for the one added next. It starts
  // at 0 to end the chain; 0 is the control record's number, so it cannot be mistaken for an
  // ordinary record.
  int32_t next = 0;
  for (auto element = list.rbegin(); element != list.rend(); ++element) {
    int status = 0;
    // A skipped element leaves next alone, so the chain closes over the gap. For A, B, C with B
    // skipped in an empty file, C becomes record 1 with link 0, A becomes record 2 with link 1,
    // and *first is 2.
    if (!fill(*element, &status)) continue;
    // The link goes in after fill, because fill blanks the buffer when it starts the record.
    status |= put_long(handle, ORDINARY_RECORD, 70, next);
    if (status != 0) return generator_failure(fields_text, status);
    // The link is already in the buffer, so next can now be overwritten with the new record's own
    // number.
    if (add(handle, &next, add_text) != 0) return 1;
  }
  *first = next;
  return 0;
}

// The lines of an item; the number of the first.
int write_lines(const Files& f, const PlanItem& item, int32_t* first) {
  // An item without lines adds nothing and gets 0 as its first line.
  int handle = f.h(LINES);
  auto fill = [handle](const auto& line, int* status) {
    *status = start_record(handle) | put_byte(handle, ORDINARY_RECORD, 87, line.line_class) |
           put_byte(handle, ORDINARY_RECORD, 88, line.code) |
           put_text(handle, ORDINARY_RECORD, 80, line.description) |
           put_amount(handle, ORDINARY_RECORD, 162, line.quantity) |
           put_amount(handle, ORDINARY_RECORD, 163, line.price) |
           put_amount(handle, ORDINARY_RECORD, 78, line.amount) |
           put_amount(handle, ORDINARY_RECORD, 84, line.cost);
    return true;
  };
  return write_chain(handle, item.lines, "an item line's fields", "adding an item line", fill, first);
}

// The open items of a customer, oldest first, each after its lines; the
// number of the oldest.
int write_items(const Files& f, const CustomerPlan& plan, int32_t* first) {
  int handle = f.h(DETAIL);
  // Carries a failure out of the lambda, which can otherwise only skip an element or set a field
  // status. write_lines has already printed its message, so setting a status would print a second
  // one.
  bool lines_failed = false;
  auto fill = [&f, handle, &lines_failed](const PlanItem& item, int* status) {
    // Cleared items stay out of the detail file, though write_transactions still posts them. After
    // a failure the remaining items are passed over too, so nothing more is added.
    if (item.cleared || lines_failed) return false;
    int32_t first_line = 0;
    // The lines go first because the item's field 52 needs the number of the first one. They use
    // another file's buffer, so the item's own buffer is not touched.
    if (write_lines(f, item, &first_line) != 0) {
      lines_failed = true;
      return false;
    }
    *status = start_record(handle) | put_byte(handle, ORDINARY_RECORD, 76, item.type) |
           put_byte(handle, ORDINARY_RECORD, 77, item.method) |
           put_text(handle, ORDINARY_RECORD, 72, item.reference) |
           put_text(handle, ORDINARY_RECORD, 80, item.description) |
           put_long(handle, ORDINARY_RECORD, 73, item.date) |
           put_long(handle, ORDINARY_RECORD, 74, item.discount_date) |
           put_long(handle, ORDINARY_RECORD, 75, item.due_date) |
           put_amount(handle, ORDINARY_RECORD, 78, item.amount) |
           put_amount(handle, ORDINARY_RECORD, 79, item.open) |
           put_amount(handle, ORDINARY_RECORD, 63, item.discount_percent) |
           put_long(handle, ORDINARY_RECORD, 52, first_line);
    return true;
  };
  int status = write_chain(handle, plan.items, "a detail item's fields", "adding a detail item", fill, first);
  // When lines fail, write_chain sees only skipped elements and may return 0, so the flag decides
  // the result.
  return lines_failed ? 1 : status;
}

// The budget records of a customer; the number of the first.
int write_budgets(const Files& f, const CustomerPlan& plan, int32_t* first) {
  // Same chain as for items, kept in the customer's field 50; a customer without budget records
  // gets 0 there.
  int handle = f.h(BUDGETS);
  auto fill = [handle](const auto& budget, int* status) {
    *status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 85, budget.counts ? "Y" : "N") |
              put_long(handle, ORDINARY_RECORD, 73, budget.date) |
              put_amount(handle, ORDINARY_RECORD, 79, budget.amount);
    return true;
  };
  return write_chain(handle, plan.budgets, "a budget record's fields", "adding a budget record", fill,
                     first);
}

// Takes the heads of the two chains, which must be complete by now, and gives back the customer's
// record number for the journal entries.
int write_customer(const Files& f, const CustomerPlan& plan, int32_t first_item, int32_t first_budget,
                   int32_t* number) {
  int handle = f.h(CUSTOMERS);
  int status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 18, plan.number) |
               put_text(handle, ORDINARY_RECORD, 19, plan.name) |
               put_text(handle, ORDINARY_RECORD, 25, plan.telephone) |
               put_text(handle, ORDINARY_RECORD, 26, plan.postal_code) |
               put_text(handle, ORDINARY_RECORD, 223, plan.identification) |
               put_amount(handle, ORDINARY_RECORD, 27, plan.credit_limit) |
               put_amount(handle, ORDINARY_RECORD, 28, plan.sales_period) |
               put_amount(handle, ORDINARY_RECORD, 30, plan.service_period) |
               put_amount(handle, ORDINARY_RECORD, 169, plan.cost_period) |
               put_amount(handle, ORDINARY_RECORD, 33, plan.sales_year) |
               put_amount(handle, ORDINARY_RECORD, 35, plan.service_year) |
               put_amount(handle, ORDINARY_RECORD, 170, plan.cost_year) |
               put_amount(handle, ORDINARY_RECORD, 37, plan.resale) |
               put_amount(handle, ORDINARY_RECORD, 47, plan.aged_balance) |
               put_amount(handle, ORDINARY_RECORD, 56, plan.unaged_charges) |
               put_amount(handle, ORDINARY_RECORD, 64, plan.open_orders) |
               put_amount(handle, ORDINARY_RECORD, 65, plan.service_this_year) |
               put_long(handle, ORDINARY_RECORD, 50, first_budget) | put_long(handle, ORDINARY_RECORD, 52, first_item);
  // The four address lines take fields 20 to 23, between the name in 19 and the telephone in 25.
  for (int line = 0; line < 4; ++line) status |= put_text(handle, ORDINARY_RECORD, 20 + line, plan.address[line]);
  if (status != 0) return generator_failure("a customer's fields", status);
  return add(handle, number, "adding a customer");
}

// The journal: every item posted, cleared or not, in date order.
int write_transactions(const Options& options, const Files& f, const CustomerPlan& plan, int32_t customer) {
  int handle = f.h(TRANSACTIONS);
  // Runs forward, unlike write_chain, since journal records are not linked to each other; they
  // point to their customer through field 69.
  for (const PlanItem& item : plan.items) {
    // A range test, so it depends on the numeric order of the item types: every type numbered
    // between these two counts as a payment.
    bool payment = item.type >= TYPE_DEPOSIT_ACCOUNT && item.type <= TYPE_PAYMENT_INVOICE;
    // With as_of on day 1000 the limit is day 970: a payment of day 969 is marked Y, one of day
    // 970 is marked N. Charges are N at any age.
    bool clearable = payment && item.date < options.as_of - CLEAR_FLAG_AGE;
    int32_t number = 0;
    int status = start_record(handle) | put_byte(handle, ORDINARY_RECORD, 76, item.type) |
                 put_byte(handle, ORDINARY_RECORD, 77, item.method) |
                 put_text(handle, ORDINARY_RECORD, 72, item.reference) |
                 put_text(handle, ORDINARY_RECORD, 221, clearable ? "Y" : "N") |
                 put_long(handle, ORDINARY_RECORD, 73, item.date) | put_long(handle, ORDINARY_RECORD, 69, customer) |
                 put_amount(handle, ORDINARY_RECORD, 78, item.amount) |
                 put_amount(handle, ORDINARY_RECORD, 84, item.cost);
    if (status != 0) return generator_failure("a transaction's fields", status);
    if (add(handle, &number, "adding a transaction") != 0) return 1;
  }
  return 0;
}

// Sales history: one record per line of goods sold or returned.
int write_history(const Company& company, const Files& f, const CustomerPlan& plan) {
  int handle = f.h(HISTORY);
  for (const PlanItem& item : plan.items) {
    // The filter here and on merchandise below is the one add_customer_totals counts history by,
    // so the room reserved agrees with the records added. Credit memos pass it too, being invoices
    // with a negative amount.
    if (item.type != TYPE_INVOICE) continue;
    for (const PlanLine& line : item.lines) {
      // Freight, tax and other lines without a catalogue entry have a negative index, which must
      // not reach the lookup below.
      if (!is_merchandise(line)) continue;
      // Price and cost come from the catalogue and only the quantity from the line, so a line
      // priced differently still shows the catalogue price here.
      const CatalogueItem& goods = company.catalogue[line.catalogue_item];
      int32_t number = 0;
      int status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 18, plan.number) |
                   put_text(handle, ORDINARY_RECORD, 72, item.reference) |
                   put_text(handle, ORDINARY_RECORD, 159, goods.number) |
                   put_text(handle, ORDINARY_RECORD, 160, goods.description) |
                   put_long(handle, ORDINARY_RECORD, 161, item.date) |
                   put_amount(handle, ORDINARY_RECORD, 162, line.quantity) |
                   put_amount(handle, ORDINARY_RECORD, 163, goods.price) |
                   put_amount(handle, ORDINARY_RECORD, 165, goods.cost) |
                   put_short(handle, ORDINARY_RECORD, 81, goods.category) |
                   put_short(handle, ORDINARY_RECORD, 82, static_cast<int16_t>(plan.salesperson)) |
                   put_short(handle, ORDINARY_RECORD, 86, static_cast<int16_t>(plan.territory));
      if (status != 0) return generator_failure("a sales-history record's fields", status);
      if (add(handle, &number, "adding a sales-history record") != 0) return 1;
    }
  }
  return 0;
}

int write_commissions(const Company& company, const Files& f, const CustomerPlan& plan) {
  int handle = f.h(COMMISSIONS);
  // Salespeople are numbered from 1, as write_salespeople adds them: salesperson 3 has the rate in
  // salespeople[2].
  double rate = company.salespeople[plan.salesperson - 1].rate;
  // Every commission of the plan is written, whatever its year, while commission_paid in the
  // totals takes only this year's. The record keeps sales, cost and rate, not the commission
  // worked out from them.
  for (const PlanCommission& c : plan.commissions) {
    int32_t number = 0;
    int status = start_record(handle) | put_text(handle, ORDINARY_RECORD, 72, c.reference) |
                 put_text(handle, ORDINARY_RECORD, 18, plan.number) |
                 put_short(handle, ORDINARY_RECORD, 39, static_cast<int16_t>(plan.salesperson)) |
                 put_long(handle, ORDINARY_RECORD, 73, c.date) | put_amount(handle, ORDINARY_RECORD, 78, c.sales) |
                 put_amount(handle, ORDINARY_RECORD, 84, c.cost) | put_amount(handle, ORDINARY_RECORD, 107, rate);
    if (status != 0) return generator_failure("a commission record's fields", status);
    if (add(handle, &number, "adding a commission record") != 0) return 1;
  }
  return 0;
}

int write_one_customer(const Options& options, const Company& company, const Files& f, const CustomerPlan& plan) {
  int32_t first_item = 0, first_budget = 0, customer = 0;
  // The order is fixed by the links: items and budgets first, because the customer record holds
  // the heads of their chains. || stops at the first failure, so no customer is added with a chain
  // that was cut short.
  if (write_items(f, plan, &first_item) != 0 || write_budgets(f, plan, &first_budget) != 0 ||
      write_customer(f, plan, first_item, first_budget, &customer) != 0)
    return 1;
  // These come after the customer because the journal needs its record number. History and
  // commissions name the customer by plan.number instead.
  if (write_transactions(options, f, plan, customer) != 0 || write_history(company, f, plan) != 0 ||
      write_commissions(company, f, plan) != 0)
    return 1;
  return 0;
}

// Decimal settings, card accounts, payer number and service-charge terms.
int write_customer_control(const Files& f) {
  // Reads the control record, changes some fields and writes it back, so the fields not set here
  // keep what they held.
  int handle = f.h(CUSTOMERS);
  int status = read_control(handle);
  if (status != 0) return generator_failure("reading the customer file's control record", status);
  status = put_byte(handle, CONTROL_RECORD, 5, 2) | put_byte(handle, CONTROL_RECORD, 6, 2) |
           put_byte(handle, CONTROL_RECORD, 175, 0) | put_text(handle, CONTROL_RECORD, 222, "N") |
           put_text(handle, CONTROL_RECORD, 174, "02-4718265") |
           put_amount(handle, CONTROL_RECORD, 220, 2.00) | put_amount(handle, CONTROL_RECORD, 221, 1.5);
  // Card account k goes to field 13 + k.
  for (int k = 0; k < CARD_ACCOUNTS; ++k) status |= put_text(handle, CONTROL_RECORD, 13 + k, card_account_number(k));
  if (status != 0) return generator_failure("the customer file's control fields", status);
  status = write_control(handle);
  return status == 0 ? 0 : generator_failure("writing the customer file's control record", status);
}

// Aging limits and the control balances.
int write_detail_control(const Options& options, const Files& f, const CompanyTotals& totals) {
  int handle = f.h(DETAIL);
  int status = read_control(handle);
  if (status != 0) return generator_failure("reading the detail file's control record", status);
  // The four limits take fields 65 to 68. status is known to be 0 here, so the puts can be joined
  // to it directly.
  for (int k = 0; k < 4; ++k) status |= put_short(handle, CONTROL_RECORD, 65 + k, AGING_LIMITS[k]);
  // The balances come from the totals, not from the items written, so finish_totals must have run.
  // The date in field 104 is the day before the month of as_of begins: for any day in March, the
  // last day of February.
  status |= put_amount(handle, CONTROL_RECORD, 101, totals.balance) |
            put_amount(handle, CONTROL_RECORD, 102, totals.period_charges) |
            put_amount(handle, CONTROL_RECORD, 103, totals.period_receipts) |
            put_long(handle, CONTROL_RECORD, 104, first_day_of_month(month_index(options.as_of)) - 1);
  if (status != 0) return generator_failure("the detail file's control fields", status);
  status = write_control(handle);
  return status == 0 ? 0 : generator_failure("writing the detail file's control record", status);
}

// Makes room for the counts found by the counting pass. Items and lines count only what is not
// cleared, as write_items does, while transactions count every item. Only data files are listed,
// not the index files.
int reserve_all(const Files& f, const CompanyTotals& totals) {
  // Each pair is a file's enum value and its record count; the enum value is held as a long, hence
  // the cast back to int.
  const long needed[][2] = {{CUSTOMERS, totals.customers},      {DETAIL, totals.items},
                            {LINES, totals.lines},              {BUDGETS, totals.budgets},
                            {TRANSACTIONS, totals.transactions}, {HISTORY, totals.history},
                            {COMMISSIONS, totals.commissions}};
  for (const auto& file : needed) {
    int status = reserve_records(f.h(static_cast<int>(file[0])), with_room(file[1]));
    if (status != 0) return generator_failure("enlarging a data file", status);
  }
  return 0;
}

}  // namespace

// Opens the fourteen files, reserves room, writes both control records and then plans and writes
// one customer at a time, so only one plan is held in memory. The totals must describe the same
// customers that plan_customer produces here.
int write_customer_files(const Options& options, const Company& company, const CompanyTotals& totals) {
  Files f;
  FileListEntry list[CUSTOMER_FILES + 1];
  for (int k = 0; k < CUSTOMER_FILES; ++k) {
    // Each list entry points at its slot in f, from which h() later reads the handle.
    f.handles[k] = -1;
    list[k] = FileListEntry{static_cast<int16_t>(-CUSTOMER_FILE_NUMBERS[k]), 0, 1, &f.handles[k]};
  }
  list[CUSTOMER_FILES] = FileListEntry{0, 0, 0, nullptr};
  if (open_generator_files(options, list) != 0) return 1;
  int status = reserve_all(f, totals);
  // Both control records can be written before the first customer, because the totals are complete
  // before this phase begins.
  if (status == 0) status = write_customer_control(f);
  if (status == 0) status = write_detail_control(options, f, totals);
  // One set of counters serves all customers, in index order from 0, so it carries on from one
  // plan to the next; resetting it inside the loop would break that.
  PlanCounters counters;
  CustomerPlan plan;
  // A failure ends the loop at once; customers already added stay in the files.
  for (long index = 0; index < totals.customers && status == 0; ++index) {
    plan_customer(options, company, index, &counters, &plan);
    status = write_one_customer(options, company, f, plan);
  }
  // Reached after success and after a failed step alike, so the opened files are closed in both
  // cases.
  close_program_files(list);
  return status;
}
