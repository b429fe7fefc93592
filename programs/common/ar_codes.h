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
  AR_CUSTOMER_BY_NAME = 3,    // the other customer indexes: name,
  AR_CUSTOMER_BY_PHONE = 4,   // telephone (field 25),
  AR_CUSTOMER_BY_POSTAL = 5,  // postal code (field 26)
  AR_DETAIL_FILE = 6,
  AR_ITEM_LINE_FILE = 7,
  AR_BUDGET_FILE = 8,
  AR_MESSAGE_FILE = 18,  // the reminder texts of the statements
  AR_TRANSACTION_FILE = 16,
  AR_TRANSACTION_BY_TYPE = 19,  // index of file 16, transaction type first
};

// Customer file 01, record type 2.
enum : int {
  CUSTOMER_NUMBER = 18,         // text of 6 characters
  CUSTOMER_NAME = 19,           // text of 30 characters
  CUSTOMER_PHONE = 25,          // text of 16 characters
  CUSTOMER_POSTAL_CODE = 26,    // text of 8 characters
  CUSTOMER_CREDIT_LIMIT = 27,   // double; 0 = none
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
constexpr int CUSTOMER_NUMBER_LENGTH = 6;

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
  ITEM_DESCRIPTION = 80,    // text of 30 characters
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

// Customer file 01, record type 1 (the control record): the customer
// numbers of the card accounts of the payment methods CrC1 to CrC5 are
// fields 13 to 17; the service-charge terms of the statements.
enum : int {
  CONTROL_CARD_ACCOUNT_1 = 13,
  CONTROL_SERVICE_MINIMUM = 220,  // double, an amount
  CONTROL_SERVICE_RATE = 221,     // double, percent
};

// Customer file 01, record type 1: the company's decimal settings, one
// byte each holding a count of decimals.
enum : int {
  CONTROL_COST_DECIMALS = 5,
  CONTROL_AMOUNT_DECIMALS = 6,
  CONTROL_QUANTITY_DECIMALS = 175,
};

// Every data file's control record (record type 1, record 0) overlays the
// file header; field 3 is the highest record number in use, which the
// record layer keeps.
constexpr int CONTROL_HIGHEST_IN_USE = 3;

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
