// The Print run of the payment summary: the report values bound to the
// print layout and the parts of the run. Layout sections: 1 page header,
// 2 heading of the payment lines, 3 payment line, 4 total of a listing,
// 5 summary by payment method, 6 heading of the customer list, 7 customer
// line.
#pragma once

#include "programs/ar04/customer_list.h"
#include "programs/ar04/payment_summary.h"
#include "programs/common/page_check.h"

enum : int {
  REPORT_PAGE_HEADER = 1,
  REPORT_LINES_HEADING = 2,
  REPORT_PAYMENT_LINE = 3,
  REPORT_LISTING_TOTAL = 4,
  REPORT_SUMMARY = 5,
  REPORT_LIST_HEADING = 6,
  REPORT_CUSTOMER_LINE = 7,
  REPORT_SECTIONS = 7,
};

constexpr int TYPE_TEXT_SIZE = 4;
constexpr int METHOD_TEXT_SIZE = 5;
constexpr int WORK_DATE_SIZE = 9;
constexpr int COMPANY_NAME_SIZE = 32;

// Everything the layout's value items show (the report items), with the
// running totals of the run. Amounts are those after the sign rule.
struct PaymentReport {
  ReportPages pages;                         // 1,2 the page number
  char work_date[WORK_DATE_SIZE];            // 1,1
  char company_name[COMPANY_NAME_SIZE];      // 1,4 (1,3 is the company code)
  char type_text[TYPE_TEXT_SIZE];            // 3,1
  char method_text[METHOD_TEXT_SIZE];        // 3,2
  double listing_total;                      // 4,1
  double method_totals[METHOD_MISC + 1];     // 5,1 to 5,8: Cash to Misc
  double other_discounts;                    // 5,9: "Disc" of other customers
  double card_totals[CARD_METHODS];          // 5,10 to 5,14: CrC1 to CrC5 accounts
  double card_sum;                           // 5,15
  double net_total;                          // 5,16
  double card_discounts;                     // 5,17: "Disc" of card accounts
  double all_discounts;                      // 5,18
  double entry_amount;                       // 7,1
  double payment_total;
  double list_total;
};
extern PaymentReport report;

// The pass over the payments of the selection: payment lines (option 1),
// the customer list (option 2) and the totals.
void run_payment_pass(const PaymentSelection& selection, CustomerList* list);

// The customer list's heading and lines, then its total line; the listing
// total becomes the list's total.
void print_customer_list(CustomerList* list);
