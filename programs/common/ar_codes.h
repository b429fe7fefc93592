// Codes shared by the A/R programs: the application code, the numbers of
// the A/R data files, the fields of the customer and detail records that
// several programs read, and the transaction types and payment methods of
// the detail and transaction files.
#pragma once

// The application code of the A/R programs.
constexpr char AR_APPLICATION[] = "VNAR";

// A/R data files by number.
enum : int {
  AR_CUSTOMER_FILE = 1,
  AR_CUSTOMER_BY_NUMBER = 2,  // index of file 01 by customer number
  AR_DETAIL_FILE = 6,
  AR_TRANSACTION_FILE = 16,
  AR_TRANSACTION_BY_TYPE = 19,  // index of file 16, transaction type first
};

// Customer file 01, record type 2.
enum : int {
  CUSTOMER_NUMBER = 18,      // text of 6 characters
  CUSTOMER_FIRST_ITEM = 52,  // 32-bit record number in file 06; 0 = none
};
constexpr int CUSTOMER_NUMBER_LENGTH = 6;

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

// Customer file 01, record type 1 (the control record): the customer
// numbers of the card accounts of the payment methods CrC1 to CrC5 are
// fields 13 to 17.
enum : int {
  CONTROL_CARD_ACCOUNT_1 = 13,
};

// Transaction file 16, record type 2.
enum : int {
  TRANSACTION_CUSTOMER = 69,       // 32-bit record number in file 01
  TRANSACTION_DATE = 73,           // 32-bit day number
  TRANSACTION_TYPE = 76,           // 8-bit transaction type
  TRANSACTION_METHOD = 77,         // 8-bit payment method
  TRANSACTION_AMOUNT = 78,         // double
  TRANSACTION_SECOND_AMOUNT = 84,  // double: discount or cost
  TRANSACTION_CLEAR_FLAG = 221,    // one character, "Y" = may be cleared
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

// Payment methods (field 77 of the detail and transaction records), named
// by their texts; the five card methods CrC1 to CrC5 are 2 to 6.
enum : int {
  METHOD_CASH = 0,
  METHOD_CHECK = 1,
  METHOD_CARD_1 = 2,
  METHOD_CARD_5 = 6,
  METHOD_MISC = 7,
  METHOD_DISCOUNT = 8,
  METHOD_DEPOSIT = 9,
};
constexpr int CARD_METHODS = METHOD_CARD_5 - METHOD_CARD_1 + 1;
