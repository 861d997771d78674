// SPDX-License-Identifier: MIT
// The applications the form keeps: one record of 14 values, the 20 pages and
// the record the entry screen edits in place.  Static storage, zero bytes
// at start (every value the empty string).
#pragma once

#include "entry/pstring.h"

namespace app {

using bfentry::entry::ShortString;

struct ApplicationRecord {
  ShortString<20> Alias;
  ShortString<4> Abbreviation;
  ShortString<50> RealName;
  ShortString<2> Age;
  ShortString<20> State;
  ShortString<30> City;
  ShortString<30> Address;
  ShortString<30> EMail;
  ShortString<30> JoinAs;
  ShortString<2> YearsExperience;
  ShortString<3> PixPerMonth;
  ShortString<50> PreviousGroups;
  ShortString<15> FavouriteArtist;
  ShortString<22> Style;
};

inline constexpr int MaxPages = 20;

extern ApplicationRecord Pages[MaxPages];  // page k is Pages[k - 1]
extern ApplicationRecord CurrentRecord;

}  // namespace app
