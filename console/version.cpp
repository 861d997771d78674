// SPDX-License-Identifier: MIT
#include <bfentry/version.h>

namespace bfentry {
const char* Version() { return BFENTRY_VERSION_STRING; }
}  // namespace bfentry
