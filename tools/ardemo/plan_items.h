// The open items of one customer: invoices with their lines, credit memos,
// payments of every method, discounts, returned checks, service charges,
// deposits and budget installments, each group of items sharing the
// reference of the charge it settles. Used by plan_customer only.
#pragma once

#include "tools/ardemo/plan.h"
#include "tools/ardemo/random.h"

enum Profile { PROFILE_PROMPT, PROFILE_SLOW, PROFILE_DELINQUENT, PROFILE_QUIET };

struct CustomerTraits {
  Profile profile;
  bool discount_terms;   // 2% 10 days, net 30
  bool dealer;           // buys goods for resale
  bool budget;           // on budget billing
  bool deposits;         // pays deposits
  int tax_code;          // 0: no sales tax in the customer's state
  double tax_rate;       // percent
};

// Fills plan->items (date order, settled groups marked cleared) and
// plan->budgets.
void plan_items(const Options& options, const Company& company, const CustomerTraits& traits, Random* random,
                PlanCounters* counters, CustomerPlan* plan);
