// Codes shared by the A/R programs: the numbers of the A/R data files, the
// fields of the customer and detail records that several programs read, and
// the transaction types of the detail and transaction files.
#pragma once

// A/R data files by number.
enum : int {
  AR_CUSTOMER_FILE = 1,
  AR_DETAIL_FILE = 6,
};

// Customer file 01, record type 2.
enum : int {
  CUSTOMER_FIRST_ITEM = 52,  // 32-bit record number in file 06; 0 = none
};

// A/R detail file 06, record type 2.
enum : int {
  ITEM_NEXT = 70,           // 32-bit record number of the next item; 0 ends
  ITEM_REFERENCE = 72,      // text of at most 8 characters
  ITEM_INVOICE_DATE = 73,   // 32-bit day numbers
  ITEM_DISCOUNT_DATE = 74,
  ITEM_DUE_DATE = 75,
  ITEM_TYPE = 76,           // 8-bit transaction type
  ITEM_OPEN_AMOUNT = 79,    // double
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
