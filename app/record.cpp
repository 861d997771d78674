// SPDX-License-Identifier: MIT
#include "app/record.h"

namespace app {

ApplicationRecord Pages[MaxPages];
ApplicationRecord CurrentRecord;

}  // namespace app
