// Codes shared by the A/R programs: the numbers of the A/R data files, the
// fields of the customer and detail records that several programs read, and
// the transaction types of the detail and transaction files.
#pragma once

// A/R data files by number.
enum : int {
  AR_CUSTOMER_FILE = 1,
  AR_CUSTOMERS_BY_NUMBER = 2,  // the customer indexes 02 to 05
  AR_CUSTOMERS_BY_NAME = 3,
  AR_CUSTOMERS_BY_PHONE = 4,
  AR_CUSTOMERS_BY_POSTAL = 5,
  AR_DETAIL_FILE = 6,
  AR_ITEM_LINE_FILE = 7,
  AR_BUDGET_FILE = 8,
};

// Customer file 01, record type 2.
enum : int {
  CUSTOMER_NUMBER = 18,         // text of 6 characters
  CUSTOMER_NAME = 19,           // text of 30 characters
  CUSTOMER_PHONE = 25,          // text of 16 characters
  CUSTOMER_POSTAL_CODE = 26,    // text of 8 characters
  CUSTOMER_AGED_BALANCE = 47,   // double
  CUSTOMER_FIRST_BUDGET = 50,   // 32-bit record number in file 08; 0 = none
  CUSTOMER_FIRST_ITEM = 52,     // 32-bit record number in file 06; 0 = none
  CUSTOMER_OPEN_ORDERS = 64,    // double
  CUSTOMER_SERVICE_CHARGES = 65,  // double
};

// A/R detail file 06, record type 1 (the control record): the aging limits
// L1 to L4 in days (16-bit).
enum : int {
  CONTROL_AGING_LIMIT_1 = 65,
};

// A/R detail file 06, record type 2.
enum : int {
  ITEM_FIRST_LINE = 52,     // 32-bit record number in file 07; 0 = none
  ITEM_NEXT = 70,           // 32-bit record number of the next item; 0 ends
  ITEM_REFERENCE = 72,      // text of at most 8 characters
  ITEM_INVOICE_DATE = 73,   // 32-bit day numbers
  ITEM_DISCOUNT_DATE = 74,
  ITEM_DUE_DATE = 75,
  ITEM_TYPE = 76,           // 8-bit transaction type
  ITEM_CODE = 77,           // 8-bit payment method of a payment (0 for charges)
  ITEM_AMOUNT = 78,         // double
  ITEM_OPEN_AMOUNT = 79,    // double
};

// Item lines file 07, record type 2.
enum : int {
  LINE_NEXT = 70,    // 32-bit record number of the next line; 0 ends
  LINE_AMOUNT = 78,  // double
  LINE_COST = 84,    // double
  LINE_CLASS = 87,   // 8-bit: 0 payment, 1 to 8 TxNR ... Disc (7 a tax line)
  LINE_CODE = 88,    // 8-bit: payment method (class 0) or tax code (class 7)
};

// Budget records file 08, record type 2.
enum : int {
  BUDGET_NEXT = 70,    // 32-bit record number of the next record; 0 ends
  BUDGET_AMOUNT = 79,  // double
  BUDGET_COUNTS = 85,  // one character: "Y" = counts in the budget balance
};

// Transaction types, named by their texts. Charges ("Inv", "Rck", "Svc",
// "Bud") are positive amounts; payments ("ROA", "ROI") are positive amounts
// that reduce the balance; a credit invoice or credit "Rck" is negative;
// "DOA" and "DOI" are deposits.
enum : int {
  TYPE_INV = 0,
  TYPE_RCK = 1,
  TYPE_SVC = 2,
  TYPE_DOA = 3,
  TYPE_DOI = 4,
  TYPE_ROA = 5,
  TYPE_ROI = 6,
  TYPE_BUD = 7,
};
