// The word tables the demo company is made of: people's names, trades,
// streets, towns, the goods catalogue, categories, territories and the
// statement messages.
#pragma once

struct Town {
  const char* name;
  const char* state;
  const char* postal_prefix;  // three digits; the generator adds two
  const char* area_code;
  int territory;              // index into territory_names
};

struct Goods {
  const char* number;
  const char* description;
  int price_cents, cost_cents;
  int category;               // index into category_names
  bool taxable, resale;
};

extern const char* const surnames[];
extern const int surname_count;
extern const char* const given_names[];
extern const int given_name_count;
extern const char* const trades[];
extern const int trade_count;
extern const char* const business_words[];
extern const int business_word_count;
extern const char* const street_names[];
extern const int street_name_count;
extern const char* const street_kinds[];
extern const int street_kind_count;
extern const Town towns[];
extern const int town_count;
extern const Goods goods[];
extern const int goods_count;
extern const char* const category_names[];
extern const int category_count;
extern const char* const territory_names[];
extern const int territory_count;
// Statement messages 1 to 6, three lines each.
extern const char* const statement_messages[6][3];
