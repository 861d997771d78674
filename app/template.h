// SPDX-License-Identifier: MIT
// The application template: one block of code page 437 text that is both
// the picture of the form on the screen and the pattern of the file
// "bf-appl.app".  It holds the field labels, one slot per field (its marker
// byte repeated as many times as the field is wide), the art to the right of
// the fields and the closing lines that say where to send the file.
//
// 22 lines; lines 1 to 21 end with CR LF, line 22 with a bare CR, which is
// the template's last byte.  Lines 1 to 21 take 1215 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

struct SlotMarker {
  uint8_t marker;
  uint8_t width;  // cells, the width of the field
};

// In marker order, which is also the order of the fields on the screen and
// in the file (not the order of the record's members).
inline constexpr std::array<SlotMarker, 14> SlotMarkers = {{
    {0x89, 20},  // Alias
    {0x8A, 4},   // Abbreviation
    {0x8B, 25},  // RealName
    {0x8C, 2},   // Age
    {0x8D, 10},  // State
    {0x8E, 20},  // City
    {0x8F, 29},  // Address
    {0x90, 29},  // EMail
    {0x91, 29},  // JoinAs
    {0x92, 25},  // PreviousGroups
    {0x93, 2},   // YearsExperience
    {0x94, 2},   // PixPerMonth
    {0x95, 13},  // FavouriteArtist
    {0x96, 22},  // Style
}};

// The group's addresses (fictional).
inline constexpr std::string_view GroupEMail = "apply@bfly.example";
inline constexpr std::string_view MemberEMail = "moth@bfly.example";
inline constexpr std::string_view GroupFidoNet = "9:999/999";

// Leading template bytes drawn on the screen: lines 1 to 17 and the first 8
// characters of line 18; the entry screen draws the rest of line 18.
inline constexpr size_t ScreenTemplateLength = 1099;

// The whole template, built once on first use.
std::string_view ApplicationTemplate();

// "send your 'bf-appl.app' file to " + the addresses; at most 78 characters,
// so it can be centred.
std::string SendToMessage();

}  // namespace app
