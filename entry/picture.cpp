// SPDX-License-Identifier: MIT
#include "entry/picture.h"

#include <cstring>

#include "console/code_page.h"
#include "entry/state.h"

namespace bfentry::entry {

namespace {

// What a picture character lets through; one entry per byte of code page 437.
enum class CharClass : uint8_t {
  kLiteral,   // not an edit position: accepts nothing
  kAny,       // X ! L
  kAlpha,     // a A l
  kDigit,     // 9 m M d D y h H s S
  kNumeric,   // #
  kBool,      // B: T or F
  kYesNo,     // Y: Y or N
  kAmPm,      // t: A or P in either case
  kMeridiem,  // e: M in either case
  kUser,      // 1..8: the user set of that number
};

constexpr std::array<CharClass, 256> MakeClassTable() {
  std::array<CharClass, 256> t{};
  for (auto& c : t) c = CharClass::kLiteral;
  for (uint8_t c : {'X', '!', 'L'}) t[c] = CharClass::kAny;
  for (uint8_t c : {'a', 'A', 'l'}) t[c] = CharClass::kAlpha;
  for (uint8_t c : {'9', 'm', 'M', 'd', 'D', 'y', 'h', 'H', 's', 'S'}) t[c] = CharClass::kDigit;
  t['#'] = CharClass::kNumeric;
  t['B'] = CharClass::kBool;
  t['Y'] = CharClass::kYesNo;
  t['t'] = CharClass::kAmPm;
  t['e'] = CharClass::kMeridiem;
  for (int c = '1'; c <= '8'; ++c) t[c] = CharClass::kUser;
  return t;
}
constexpr auto kClass = MakeClassTable();

// The letters class: space, ",", "-", "." and the code page's letters.
bool IsAlphaClass(uint8_t c) {
  return c == ' ' || c == ',' || c == '-' || c == '.' || con::CurrentPage().IsLetter(c);
}

constexpr bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Picture bytes 1..8 are literals shown through LiteralSubst.
constexpr bool IsSubstByte(uint8_t c) { return c >= 1 && c <= 8; }

// Bounds of the run of `c` that begins at the first `c` of `picture`;
// `first` is 0 when there is none.
void FindFirstRun(const PStr& picture, uint8_t c, int& first, int& last) {
  first = picture.Find(c);
  last = first;
  if (first == 0) return;
  while (last < picture.Length() && picture[last + 1] == c) ++last;
}

bool Contains(const PStr& s, uint8_t c) { return s.Find(c) != 0; }

// Whether `count` characters, laid out from the picture's right end, all land
// on edit positions that stand together.  A "," among them or between them
// and the end would show as a separator inside or beside the number, and any
// other literal among them would split it; literals behind the last edit
// position (a trailing currency or mark) are passed over, as the layout does.
bool FitsRightGroup(const PStr& picture, const EditMask& mask, int count) {
  bool started = false;
  for (int i = picture.Length(); i >= 1 && count > 0; --i) {
    if (mask[i]) {
      started = true;
      --count;
    } else if (started || picture[i] == ',') {
      return false;
    }
  }
  return count == 0;
}

}  // namespace

bool IsEditChar(uint8_t c) { return kClass[c] != CharClass::kLiteral; }

void BuildEditMask(const PStr& picture, EditMask& mask) {
  mask.fill(false);
  for (int i = 1; i <= picture.Length(); ++i) mask[i] = IsEditChar(picture[i]);
}

// The case of the console's page: the pictures convert bytes as the screen
// shows them.
uint8_t UpcaseChar(uint8_t c) { return con::CurrentPage().Upper(c); }
uint8_t LocaseChar(uint8_t c) { return con::CurrentPage().Lower(c); }

uint8_t ConvertChar(uint8_t pic_char, uint8_t& ch) {
  switch (pic_char) {
    case '!': case 'A': case 'B': case 'Y':
      ch = UpcaseChar(ch);
      break;
    case 'L': case 'l':
      ch = LocaseChar(ch);
      break;
    default:
      if (pic_char >= '1' && pic_char <= '8') {
        uint8_t mode = engine.UserCharCase[pic_char - '1'];
        if (mode == 1) ch = UpcaseChar(ch);
        else if (mode == 2) ch = LocaseChar(ch);
      }
      break;
  }
  return ch;
}

bool CharFits(uint8_t pic_char, uint8_t& ch, bool convert) {
  if (convert) ConvertChar(pic_char, ch);
  switch (kClass[pic_char]) {
    case CharClass::kLiteral: return false;
    case CharClass::kAny: return true;
    case CharClass::kAlpha: return IsAlphaClass(ch);
    case CharClass::kDigit: return ch == ' ' || IsDigit(ch);
    case CharClass::kNumeric: return ch == ' ' || ch == '-' || ch == '.' || IsDigit(ch);
    case CharClass::kBool: return ch == 'T' || ch == 'F';
    case CharClass::kYesNo: return ch == 'Y' || ch == 'N';
    case CharClass::kAmPm: {
      uint8_t u = UpcaseChar(ch);
      return u == 'A' || u == 'P';
    }
    case CharClass::kMeridiem: return UpcaseChar(ch) == 'M';
    case CharClass::kUser: return engine.UserCharSets[pic_char - '1'].test(ch);
  }
  return false;
}

int FirstBadChar(const PStr& picture, const PStr& text) {
  // The editors' text is always as long as the picture; should a shorter one
  // arrive, its missing characters are taken as spaces (as the field shows
  // them) rather than read from whatever the storage holds past its end.
  for (int i = 1; i <= picture.Length(); ++i) {
    if (!IsEditChar(picture[i])) continue;
    uint8_t ch = i <= text.Length() ? text[i] : ' ';
    if (!CharFits(picture[i], ch, false)) return i;
  }
  return 0;
}

void TrimBlanks(PStr& s) {
  int end = s.Length();
  while (end > 0 && s[end] == ' ') --end;
  int start = 1;
  while (start <= end && s[start] == ' ') ++start;
  int n = end - start + 1;
  if (start > 1 && n > 0) std::memmove(s.Bytes() + 1, s.Bytes() + start, n);
  s.SetLength(n);
}

void TrimTrailingZeros(PStr& s) {
  int end = s.Length();
  while (end > 0 && s[end] == '0') --end;
  if (end > 0 && s[end] == '.') --end;
  s.SetLength(end);
  TrimBlanks(s);
}

void StripPicture(const PStr& picture, const PStr& source, PStr& result) {
  if (source.Length() != picture.Length()) {
    result = source;
    return;
  }
  const int point_pos = picture.Find('.');
  int dollar_first, dollar_last;
  FindFirstRun(picture, '$', dollar_first, dollar_last);

  PStr out;
  for (int i = 1; i <= picture.Length(); ++i) {
    uint8_t p = picture[i];
    bool keep = IsEditChar(p) || i == point_pos || p == ',' ||
                (dollar_first != 0 && i >= dollar_first && i <= dollar_last);
    if (keep) out.Append(source[i]);
  }

  if (dollar_first != 0 && !engine.CurrencyLeft.Empty()) {
    int at = out.Find(engine.CurrencyLeft.View());
    if (at != 0) out.Delete(at, engine.CurrencyLeft.Length());
  }
  if (Contains(picture, ',')) {
    // One compacting pass: removing separators one by one would be
    // quadratic in the text's length.
    int w = 0;
    for (int r = 1; r <= out.Length(); ++r)
      if (out[r] != engine.SeparatorChar) out[++w] = out[r];
    out.SetLength(w);
  }
  if (point_pos != 0) {
    int at = out.Find(engine.DecimalChar);
    if (at != 0) out[at] = '.';
  }
  result = out;
}

void FormatValue(const PStr& picture, const PStr& value, PStr& display, uint16_t options) {
  // Private copies: `display` may be the variable holding `value` (the
  // editors format a buffer onto itself), and is built in `out` so that even
  // `picture` may share storage with it.
  PStr v = value;
  PStr out = picture;
  const int len = picture.Length();
  EditMask mask;
  BuildEditMask(picture, mask);
  const int point_pos = picture.Find('.');

  bool number = point_pos != 0 || Contains(picture, '$') || Contains(picture, ',') ||
                (options & 0x8000) != 0;

  // Fixed currency runs; only the first run of each letter is filled.
  int first, last;
  FindFirstRun(picture, 'c', first, last);
  if (first != 0) {
    number = true;
    const PStr& cur = engine.CurrencyLeft;
    int k = cur.Length();
    for (int i = last; i >= first; --i) out[i] = k >= 1 ? cur[k--] : ' ';
  }
  FindFirstRun(picture, 'C', first, last);
  if (first != 0) {
    number = true;
    const PStr& cur = engine.CurrencyRight;
    int k = 1;
    for (int i = first; i <= last; ++i) out[i] = k <= cur.Length() ? cur[k++] : ' ';
  }

  if (!number) {
    int k = 1;
    for (int i = 1; i <= len; ++i) {
      uint8_t p = picture[i];
      if (mask[i]) {
        if (k <= v.Length()) {
          uint8_t ch = v[k++];
          out[i] = ConvertChar(p, ch);
        } else {
          out[i] = ' ';
        }
      } else if (IsSubstByte(p)) {
        out[i] = engine.LiteralSubst[p - 1];
      }
    }
    display = out;
    return;
  }

  // A value as long as the picture with its point in the picture's place is
  // taken to be a display text already (the editors reformat their buffer).
  // A shorter one may be a display text trimmed of its blanks ("$1,234.50",
  // as a form hands its values out and a script gives them back): its
  // floating currency and its separators go first, so that the currency is
  // not shown twice, no separator takes a digit's position, and the number
  // editor, which loads what is shown, finds only the number's characters.
  // Only pictures that show a separator or a floating currency (an amount)
  // are read so; a separator that is also a point stays.
  if (v.Length() == len && v.Find('.') == point_pos) {
    StripPicture(picture, v, v);
  } else if (Contains(picture, '$') || Contains(picture, ',')) {
    if (Contains(picture, '$') && !engine.CurrencyLeft.Empty()) {
      int at = v.Find(engine.CurrencyLeft.View());
      if (at != 0) v.Delete(at, engine.CurrencyLeft.Length());
    }
    if (engine.SeparatorChar != '.' && engine.SeparatorChar != engine.DecimalChar) {
      int w = 0;
      for (int r = 1; r <= v.Length(); ++r)
        if (v[r] != engine.SeparatorChar) v[++w] = v[r];
      v.SetLength(w);
    }
  }

  TrimBlanks(v);
  bool negative = !v.Empty() && v[1] == '-';
  if (negative) v.Delete(1, 1);

  // The first "$" run floats the currency next to the digits.
  PStr flt;
  FindFirstRun(picture, '$', first, last);
  if (first != 0) {
    for (int i = first; i <= last; ++i) mask[i] = true;
    flt.Assign(engine.CurrencyLeft.View().substr(0, 5));
  }
  const int vpoint = v.Find('.');
  bool show_float = !v.Empty() && !flt.Empty();

  // Fraction: from the left, padded with "0", surplus dropped unrounded.
  if (point_pos != 0) {
    int k = vpoint == 0 ? v.Length() + 1 : vpoint + 1;
    for (int i = point_pos + 1; i <= len && mask[i]; ++i)
      out[i] = k <= v.Length() ? v[k++] : '0';
  }

  // Integer part, right to left from the point (or the picture's end).
  // A number of the numeric editor (0x8000) in a picture without a point
  // keeps its own point and fraction as characters of the number, the point
  // shown as DecimalChar: the editor takes a typed point when the field has
  // Decimals, and cutting the fraction here would drop it from the screen
  // and, at the next edit, from the value.  That holds only while the whole
  // number (sign and floating currency included) fits the edit positions
  // after the picture's last separator: a wider one would lose its leading
  // digits or sign to the fraction and put a separator inside the digits
  // ("1,2.5" for 12.5 in #,###).  It then shows its integer part, as other
  // number pictures without a point always do.
  const int needed = v.Length() + (negative ? 1 : 0) + (show_float ? flt.Length() : 0);
  const bool keep_point = point_pos == 0 && (options & 0x8000) != 0 && vpoint != 0 &&
                          FitsRightGroup(picture, mask, needed);
  int digits = vpoint != 0 && !keep_point ? vpoint - 1 : v.Length();  // chars left, v[1..digits]
  int flt_left = flt.Length();
  auto next_filler = [&]() -> uint8_t {
    if (digits > 0) {
      uint8_t c = v[digits--];
      return keep_point && c == '.' ? engine.DecimalChar : c;
    }
    if (show_float) {
      uint8_t c = flt[flt_left--];
      if (flt_left == 0) show_float = false;
      return c;
    }
    if (negative) {
      negative = false;
      return '-';
    }
    return ' ';
  };
  const int start = point_pos != 0 ? point_pos : len;
  for (int i = start; i >= 1; --i) {
    uint8_t p = picture[i];
    if (mask[i]) {
      out[i] = next_filler();
    } else if (IsSubstByte(p)) {
      out[i] = engine.LiteralSubst[p - 1];
    } else if (p == '.') {
      out[i] = engine.DecimalChar;
    } else if (p == ',') {
      out[i] = digits > 0 ? engine.SeparatorChar : next_filler();
    }
    // Any other literal keeps what `out` holds: the picture character or the
    // fixed currency placed above.
  }

  // Bytes 1..8 behind the point (after the fraction) show their substitute
  // too; the fraction positions themselves are edit positions.
  for (int i = start + 1; i <= len; ++i)
    if (IsSubstByte(picture[i])) out[i] = engine.LiteralSubst[picture[i] - 1];

  if (point_pos > 1 && out[point_pos - 1] == ' ') out[point_pos - 1] = '0';
  display = out;
}

void MeasureNumber(const PStr& picture, uint16_t& width, uint16_t& decimals,
                   uint8_t default_decimals) {
  EditMask mask;
  BuildEditMask(picture, mask);
  const int len = picture.Length();
  const int point_pos = picture.Find('.');

  if (point_pos == 0) {
    decimals = default_decimals;
  } else {
    int n = 0;
    for (int i = point_pos + 1; i <= len && mask[i]; ++i) ++n;
    decimals = static_cast<uint16_t>(n);
  }

  int first = 0;
  for (int i = 1; i <= len && first == 0; ++i)
    if (mask[i]) first = i;
  if (first == 0) {
    width = 0;
    return;
  }

  // Width counts the integer group only: a first edit position behind the
  // point (picture .99) is part of the fraction, which is added below, so it
  // is not counted twice.
  int w = 0;
  if (point_pos == 0 || first < point_pos)
    for (int i = first; i <= len && (mask[i] || picture[i] == ','); ++i)
      if (mask[i]) ++w;

  // The point and the fraction.  A point with no edit position after it
  // (picture 999.) still takes its place, so the numeric editor, which
  // subtracts one position for any point, keeps every integer position.
  if (point_pos != 0) w += decimals + 1;
  width = static_cast<uint16_t>(w);
}

}  // namespace bfentry::entry
