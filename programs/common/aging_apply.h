// The steps of aging after the items are collected: credits against the
// charges of their reference, the unapplied pool against the charges in
// chain order, and the hand-out of what is left open. Each returns 0, or
// the status of a failed work-file transfer (shown).
#pragma once

#include "programs/common/aging.h"
#include "programs/common/aging_items.h"

int apply_credits(AgingRun* run);
int apply_pool(AgingRun* run);
int hand_out(const AgingRun* run, AgingReceiver receiver);
