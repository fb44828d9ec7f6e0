#pragma once

#include "collection/balance.h"
#include "data/settings_file.h"

namespace zavira::collection {

// The administrator settings of the balances, read from the settings file (section SERVER):
// BONIF50, REDUCERE_JURIDICE and FARAMAJORARI. A missing value counts as "NU".
BalanceSettings balanceSettings(const data::SettingsFile& file);

}  // namespace zavira::collection
