// SPDX-License-Identifier: MIT
#include "tools/entry-form/description.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <utility>

#include <toml++/toml.h>

#include "entry/choice_field.h"
#include "entry/picture.h"
#include "tools/entry-form/choice_values.h"
#include "tools/entry-form/input.h"
#include "tools/entry-form/text.h"
#include "tools/entry-form/toml_depth.h"
#include "tools/entry-form/toml_guard.h"
#include "tools/entry-form/toml_values.h"

namespace entry_form {

namespace {

using namespace toml_reading;


constexpr std::array<std::string_view, 6> kTopKeys = {"title", "wrap",    "keys",
                                                      "auto_advance", "colours", "field"};
constexpr std::array<std::string_view, 9> kColourKeys = {
    "title", "prompt", "field", "selected", "control", "skipped", "error", "help", "status"};
constexpr std::array<std::string_view, 26> kFieldKeys = {
    "name",     "prompt",    "row",      "col",   "field_col", "picture",  "width",
    "value",    "required",  "numeric",  "decimals", "masked", "pad",      "protected",
    "skipped",  "clear_first", "help",   "validate", "message", "auto_advance",
    "date",     "min",       "max",
    "choices",  "multi",     "separator"};

// A date field's bound: a string in the field's layout, or a TOML date
// (1900-01-01 unquoted), which names its day whatever the layout.
bfentry::entry::Date GetDateBound(const toml::key& key, const toml::node& n,
                                  bfentry::entry::DateFormat format) {
  const std::string layout(bfentry::entry::DateFormatName(format));
  if (const auto* d = n.as_date()) {
    const bfentry::entry::Date date{d->get().year, d->get().month, d->get().day};
    // toml++ takes year 0, which the calendar here has not.
    if (!bfentry::entry::ParseDate(bfentry::entry::FormatDate(date, format), format))
      Fail(n.source(), "'" + std::string(key.str()) + "' is not a date from 0001 to 9999");
    return date;
  }
  const auto* s = n.as_string();
  if (!s) WrongType(key, n, "a date in the field's layout (" + layout + ")");
  const std::optional<bfentry::entry::Date> date = bfentry::entry::ParseDate(s->get(), format);
  if (!date)
    Fail(n.source(), "'" + std::string(key.str()) + "' is " + Quoted(s->get()) +
                         ", which is not a date (" + layout + ")");
  return *date;
}

// Spells out the ASCII ranges instead of using isalpha, so the locale has no say: "_a1" passes,
// "1a" and the empty string do not.
bool IsShellIdentifier(std::string_view s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

struct Placed {
  std::optional<int> row, col, field_col, width;
  std::optional<bool> auto_advance;  // the form's when not given
  toml::source_region header;
};

// The rest of a choice field: its list, its picture and width from the
// list, and its value named by its choices.
void ReadChoices(FieldSpec& f, const toml::node& choices, const toml::node* picture,
                 const toml::node* value, Placed& placed) {
  if (const std::string why = bfentry::entry::ChoiceListFault(f.choices, f.multi); !why.empty())
    Fail(choices.source(), "'choices': " + why);
  if (picture) Fail(picture->source(), "a field with 'choices' takes no 'picture'");
  const bfentry::entry::ChoiceList list{f.choices, f.multi};
  const int longest = bfentry::entry::LongestChoiceValue(list);
  f.picture.assign(static_cast<size_t>(longest), 'X');
  // A multi field's width, unless given, is found once its column is known.
  f.width = placed.width.value_or(longest);
  if (f.width > longest) f.width = longest;
  if (!value) return;
  const toml::key name("value");
  std::vector<std::string> given;
  if (const auto* a = value->as_array()) {
    if (!f.multi) Fail(value->source(), "'value' is an array; field " + Quoted(f.name) +
                                            " holds one choice (multi = true holds several)");
    for (const toml::node& e : *a) given.push_back(GetText(name, e, false));
  } else if (f.multi) {
    // Split as written: the separator is UTF-8.
    for (const std::string& part :
         SplitAt(UnshieldFromTomlParser(value->as_string()->get()), f.separator)) {
      std::string bad;
      const std::optional<std::string> text = Utf8ToForm(part, false, &bad);
      if (!text) Fail(value->source(), "'value' holds " + bad);
      given.push_back(*text);
    }
  } else {
    given.push_back(f.value);
  }
  std::string why;
  const std::optional<std::string> v = ChoiceValue(f, given, why);
  if (!v) Fail(value->source(), "field " + Quoted(f.name) + ": 'value' " + why);
  f.value = *v;
}

FieldSpec ReadField(const toml::table& t, Placed& placed) {
  FieldSpec f;
  const std::vector<Entry> entries = InFileOrder(t);
  CheckKeys(entries, kFieldKeys);
  placed.header = t.source();
  f.line = static_cast<int>(t.source().begin.line);
  f.column = static_cast<int>(t.source().begin.column);
  bool has_name = false, has_prompt = false, has_message = false;
  const toml::node* value_node = nullptr;
  const toml::node* picture_node = nullptr;
  const toml::node* width_node = nullptr;
  const toml::node* decimals_node = nullptr;
  const toml::node* validate_node = nullptr;
  const toml::key* validate_key = nullptr;
  const toml::node* date_node = nullptr;
  const Entry* min_entry = nullptr;
  const Entry* max_entry = nullptr;
  const toml::node* choices_node = nullptr;
  const toml::node* multi_node = nullptr;
  const toml::node* separator_node = nullptr;
  for (const Entry& entry : entries) {
    const toml::key& key = *entry.first;
    const toml::node& n = *entry.second;
    const std::string_view k = key.str();
    if (k == "name") {
      const auto* s = n.as_string();
      if (!s) WrongType(key, n, "a string");
      if (!IsShellIdentifier(s->get()))
        Fail(n.source(), "'name' must be a shell identifier (letters, digits and _, not "
                         "starting with a digit)");
      f.name = s->get();
      has_name = true;
    } else if (k == "prompt") {
      f.prompt = GetText(key, n, false);
      has_prompt = true;
    } else if (k == "row") {
      placed.row = static_cast<int>(GetInteger(key, n, kFirstFieldRow, kLastFieldRow));
    } else if (k == "col") {
      placed.col = static_cast<int>(GetInteger(key, n, 1, 80));
    } else if (k == "field_col") {
      placed.field_col = static_cast<int>(GetInteger(key, n, 1, 80));
    } else if (k == "picture") {
      f.picture = GetText(key, n, false);
      picture_node = &n;
    } else if (k == "width") {
      placed.width = static_cast<int>(GetInteger(key, n, 1, kMaxPicture));
      width_node = &n;
    } else if (k == "value") {
      // A multi field's value may be an array of its choices.
      if (!n.as_array()) f.value = GetText(key, n, true);
      value_node = &n;
    } else if (k == "choices") {
      const auto* a = n.as_array();
      if (!a) WrongType(key, n, "an array of strings");
      for (const toml::node& e : *a) f.choices.push_back(GetText(key, e, false));
      choices_node = &n;
    } else if (k == "multi") {
      f.multi = GetBool(key, n);
      multi_node = &n;
    } else if (k == "separator") {
      const auto* s = n.as_string();
      if (!s) WrongType(key, n, "a string");
      f.separator = UnshieldFromTomlParser(s->get());
      if (f.separator.empty()) Fail(n.source(), "'separator' is empty");
      separator_node = &n;
    } else if (k == "required") {
      f.required = GetBool(key, n);
    } else if (k == "numeric") {
      f.numeric = GetBool(key, n);
    } else if (k == "decimals") {
      f.decimals = static_cast<int>(GetInteger(key, n, 0, kMaxPicture - 1));
      decimals_node = &n;
    } else if (k == "masked") {
      f.masked = GetBool(key, n);
    } else if (k == "pad") {
      const std::string pad = GetText(key, n, false);
      if (pad.size() != 1) Fail(n.source(), "'pad' must be one character");
      f.pad = static_cast<uint8_t>(pad[0]);
    } else if (k == "protected") {
      f.protect = GetBool(key, n);
    } else if (k == "skipped") {
      f.skipped = GetBool(key, n);
    } else if (k == "clear_first") {
      f.clear_first = GetBool(key, n);
    } else if (k == "auto_advance") {
      placed.auto_advance = GetBool(key, n);
    } else if (k == "help") {
      f.help = GetText(key, n, false);
    } else if (k == "validate") {
      validate_key = &key;
      validate_node = &n;
    } else if (k == "message") {
      f.message = GetText(key, n, false);
      has_message = true;
    } else if (k == "date") {
      const auto* s = n.as_string();
      if (!s) WrongType(key, n, "a string");
      f.date = bfentry::entry::DateFormatNamed(s->get());
      if (!f.date)
        Fail(n.source(), "'date' must be \"YYYY-MM-DD\", \"DD/MM/YYYY\", \"MM/DD/YYYY\" or "
                         "\"DD.MM.YYYY\"");
      date_node = &n;
    } else if (k == "min") {
      min_entry = &entry;
    } else if (k == "max") {
      max_entry = &entry;
    }
  }
  if (!has_name) Fail(t.source(), "the field has no 'name'");
  if (!has_prompt) f.prompt = f.name;
  if (choices_node) {
    if (date_node) Fail(date_node->source(), "a field with 'choices' takes no 'date'");
    if (f.numeric || f.masked || decimals_node)
      Fail(t.source(), "field " + Quoted(f.name) + " has 'choices': it cannot be 'numeric' or "
                       "'masked' or take 'decimals'");
  } else {
    if (multi_node) Fail(multi_node->source(), "'multi' is for a field with 'choices'");
    if (separator_node)
      Fail(separator_node->source(), "'separator' is for a field with 'choices'");
    if (value_node && value_node->as_array())
      Fail(value_node->source(), "'value' is an array; only a field with 'choices' and "
                                 "multi = true takes one");
  }

  if (date_node) {
    // The layout is the picture: another would let a value be typed that
    // the date check could never take.
    if (picture_node)
      Fail(picture_node->source(), "'picture' cannot be given with 'date': the date's layout "
                                   "gives the picture");
    if (width_node)
      Fail(width_node->source(), "'width' cannot be given with 'date': a date is shown whole");
    f.picture = bfentry::entry::DatePicture(*f.date);
  } else if (choices_node) {
    ReadChoices(f, *choices_node, picture_node, value_node, placed);
  } else if (picture_node) {
    const int len = static_cast<int>(f.picture.size());
    if (len == 0) Fail(picture_node->source(), "'picture' is empty");
    if (len > kMaxPicture)
      Fail(picture_node->source(), "'picture' is " + std::to_string(len) +
                                       " characters long; at most " +
                                       std::to_string(kMaxPicture) + " are allowed");
    if (std::none_of(f.picture.begin(), f.picture.end(),
                     [](char c) { return bfentry::entry::IsEditChar(static_cast<uint8_t>(c)); }))
      Fail(picture_node->source(), "'picture' has no position to type in");
    if (placed.width && *placed.width > len)
      Fail(width_node->source(), "'width' is " + std::to_string(*placed.width) +
                                     ", wider than the picture (" + std::to_string(len) + ")");
  } else if (placed.width) {
    f.picture.assign(static_cast<size_t>(*placed.width), 'X');
  } else {
    Fail(t.source(), "field " + Quoted(f.name) + " has neither a 'picture' nor a 'width'");
  }
  if (!choices_node) f.width = placed.width.value_or(static_cast<int>(f.picture.size()));
  for (const Entry* bound : {min_entry, max_entry}) {
    if (bound && !f.date)
      Fail(bound->second->source(), "'" + std::string(bound->first->str()) +
                                        "' is for a date field; give 'date' too");
  }
  if (min_entry) f.earliest = GetDateBound(*min_entry->first, *min_entry->second, *f.date);
  if (max_entry) f.latest = GetDateBound(*max_entry->first, *max_entry->second, *f.date);
  if (f.earliest && f.latest && *f.latest < *f.earliest)
    Fail(max_entry->second->source(),
         "'max' (" + bfentry::entry::FormatDate(*f.latest, *f.date) + ") is before 'min' (" +
             bfentry::entry::FormatDate(*f.earliest, *f.date) + ")");
  // A blank start value is left to 'required', as a blank typed one is.
  if (f.date && value_node && f.value.find_first_not_of(' ') != std::string::npos)
    if (const auto why = bfentry::entry::DateRefusal(f.value, *f.date, f.earliest, f.latest))
      Fail(value_node->source(), "field " + Quoted(f.name) + ": 'value' " + FormToUtf8(*why));

  if (value_node && f.value.size() > f.picture.size())
    Fail(value_node->source(), "'value' is " + std::to_string(f.value.size()) +
                                   " characters long; the picture has " +
                                   std::to_string(f.picture.size()));
  if (decimals_node && f.decimals >= static_cast<int>(f.picture.size()))
    Fail(decimals_node->source(), "'decimals' is " + std::to_string(f.decimals) +
                                      "; the picture has only " +
                                      std::to_string(f.picture.size()) + " characters");

  if (validate_node) {
    const std::string pattern = GetText(*validate_key, *validate_node, false);
    if (pattern.size() > static_cast<size_t>(kMaxPattern))
      Fail(validate_node->source(), "'validate' is " + std::to_string(pattern.size()) +
                                        " characters long; at most " +
                                        std::to_string(kMaxPattern) + " are allowed");
    std::string why;
    f.pattern = CompilePattern(UnshieldFromTomlParser(validate_node->as_string()->get()), why);
    if (!f.pattern) Fail(validate_node->source(), "'validate' " + why);
    f.has_pattern = true;
  }
  if (!has_message) f.message = "The value is not valid.";
  return f;
}

// Starts from the defaults of Colours, so a colour that is left out keeps its own. The range 0 to
// 255 makes the cast to a byte lossless.
Colours ReadColours(const toml::table& t) {
  Colours c;
  const std::vector<Entry> entries = InFileOrder(t);
  CheckKeys(entries, kColourKeys);
  for (const auto& [key, node] : entries) {
    const auto v = static_cast<uint8_t>(GetInteger(*key, *node, 0, 255));
    const std::string_view k = key->str();
    if (k == "title") c.title = v;
    else if (k == "prompt") c.prompt = v;
    else if (k == "field") c.field = v;
    else if (k == "selected") c.selected = v;
    else if (k == "control") c.control = v;
    else if (k == "skipped") c.skipped = v;
    else if (k == "error") c.error = v;
    else if (k == "help") c.help = v;
    else if (k == "status") c.status = v;
  }
  return c;
}

// Cells one field takes on its row: the prompt and the field itself.
struct Span {
  // Both ends are inclusive. An empty prompt at column 5 becomes {5, 4}.
  int first, last;  // columns; last < first for an empty prompt
};

// The first two tests rule out empty spans. Without them {5, 4} would seem to hit {3, 9}, and an
// empty prompt could clash with a field. {1, 4} and {5, 8} only touch; {1, 5} and {5, 8} share
// column 5.
bool Overlap(Span a, Span b) {
  return a.first <= a.last && b.first <= b.last && a.first <= b.last && b.first <= a.last;
}

// Fills in the positions left out, then refuses fields that leave the
// screen or share a cell.
void Layout(std::vector<FieldSpec>& fields, const std::vector<Placed>& placed) {
  size_t longest = 0;
  for (const FieldSpec& f : fields) longest = std::max(longest, f.prompt.size());
  int next_row = kDefaultFirstRow;
  for (size_t i = 0; i < fields.size(); ++i) {
    FieldSpec& f = fields[i];
    const Placed& p = placed[i];
    f.row = p.row.value_or(next_row);
    next_row = f.row + 1;
    f.col = p.col.value_or(kDefaultPromptCol);
    f.field_col = p.field_col.value_or(f.col + static_cast<int>(longest) + kPromptGap);
    // A multi field shows as much of its value as the row has room for;
    // the rest scrolls.
    if (f.multi && !p.width) f.width = std::clamp(80 - f.field_col + 1, 1, f.width);
    const std::string where = "field " + Quoted(f.name) + " ";
    // Its row is on the screen: CheckRoomFor saw to that.
    const int prompt_end = f.col + static_cast<int>(f.prompt.size()) - 1;
    if (prompt_end > 80)
      Fail(p.header, where + "does not fit on the screen: its prompt ends at column " +
                         std::to_string(prompt_end) + ", past column 80");
    const int field_end = f.field_col + f.width - 1;
    if (field_end > 80)
      Fail(p.header, where + "does not fit on the screen: it ends at column " +
                         std::to_string(field_end) + ", past column 80");
    const Span prompt{f.col, prompt_end}, cells{f.field_col, field_end};
    if (Overlap(prompt, cells))
      Fail(p.header, where + "overlaps its own prompt on row " + std::to_string(f.row));
    for (size_t j = 0; j < i; ++j) {
      const FieldSpec& g = fields[j];
      if (g.row != f.row) continue;
      const Span g_prompt{g.col, g.col + static_cast<int>(g.prompt.size()) - 1};
      const Span g_cells{g.field_col, g.field_col + g.width - 1};
      if (Overlap(prompt, g_prompt) || Overlap(prompt, g_cells) || Overlap(cells, g_prompt) ||
          Overlap(cells, g_cells))
        Fail(p.header, where + "overlaps field " + Quoted(g.name) + " on row " + std::to_string(f.row));
    }
  }
}

// The most fields the screen can hold: one a cell of the field rows.
constexpr size_t kMaxFields = (kLastFieldRow - kFirstFieldRow + 1) * 80;

// Refuses, as soon as it is read, a field that cannot be on the screen
// however the rest is placed: its row (the one after the field before,
// unless given) is past the last, or every cell is taken by the fields
// before.  `count` fields came before it; `next_row` follows the rows.
void CheckRoomFor(size_t count, const FieldSpec& f, const Placed& p, int& next_row) {
  const int row = p.row.value_or(next_row);
  next_row = row + 1;
  const std::string where = "field " + Quoted(f.name) + " does not fit on the screen: ";
  if (row > kLastFieldRow)
    Fail(p.header, where + "it would be on row " + std::to_string(row) + ", and fields take rows " +
                       std::to_string(kFirstFieldRow) + " to " + std::to_string(kLastFieldRow));
  if (count >= kMaxFields)
    Fail(p.header, where + "it would be field " + std::to_string(count + 1) + ", and the screen " +
                       "holds at most " + std::to_string(kMaxFields) + ", one a cell");
}

// Refuses a name an earlier field has; `first_lines` maps each name so far
// to the line of its field.
void CheckUnique(std::unordered_map<std::string, int>& first_lines, const FieldSpec& f,
                 const toml::table& t) {
  const auto [at, added] = first_lines.try_emplace(f.name, f.line);
  if (added) return;
  Fail(t.get("name")->source(), "duplicate field name " + Quoted(f.name) + " (first at line " +
                                    std::to_string(at->second) + ")");
}

Description Read(const toml::table& root) {
  Description d;
  const std::vector<Entry> entries = InFileOrder(root);
  CheckKeys(entries, kTopKeys);
  std::vector<Placed> placed;
  std::unordered_map<std::string, int> first_lines;
  int next_row = kDefaultFirstRow;
  for (const auto& [key_ptr, node_ptr] : entries) {
    const toml::key& key = *key_ptr;
    const toml::node& n = *node_ptr;
    const std::string_view k = key.str();
    if (k == "title") {
      d.title = GetText(key, n, false);
      if (d.title.size() > 78)
        Fail(n.source(), "'title' is " + std::to_string(d.title.size()) +
                             " characters long; at most 78 fit on row 1");
    } else if (k == "wrap") {
      const auto* s = n.as_string();
      if (!s) WrongType(key, n, "a string");
      const std::string_view w = s->get();
      if (w == "stop") d.wrap = Wrap::kStop;
      else if (w == "around") d.wrap = Wrap::kAround;
      else if (w == "record") d.wrap = Wrap::kRecord;
      else Fail(n.source(), "'wrap' must be \"stop\", \"around\" or \"record\"");
    } else if (k == "keys") {
      const auto* s = n.as_string();
      if (!s) WrongType(key, n, "a string");
      const std::string_view v = s->get();
      if (v == "readline") d.keys = Keys::kReadline;
      else if (v == "wordstar") d.keys = Keys::kWordStar;
      else Fail(n.source(), "'keys' must be \"readline\" or \"wordstar\"");
    } else if (k == "auto_advance") {
      d.auto_advance = GetBool(key, n);
    } else if (k == "colours") {
      const auto* t = n.as_table();
      if (!t) WrongType(key, n, "a table ([colours])");
      d.colours = ReadColours(*t);
    } else if (k == "field") {
      const auto* a = n.as_array();
      if (!a) WrongType(key, n, "an array of tables ([[field]])");
      for (const toml::node& e : *a) {
        const auto* t = e.as_table();
        if (!t) Fail(e.source(), "each 'field' must be a table ([[field]]), not " +
                                     std::string(TypeName(e)));
        Placed p;
        FieldSpec f = ReadField(*t, p);
        CheckRoomFor(d.fields.size(), f, p, next_row);
        CheckUnique(first_lines, f, *t);
        d.fields.push_back(std::move(f));
        placed.push_back(p);
      }
    }
  }
  if (d.fields.empty()) {
    toml::source_region start;
    start.begin = {1, 1};
    Fail(start, "the description has no [[field]]");
  }
  if (std::all_of(d.fields.begin(), d.fields.end(), [](const FieldSpec& f) { return f.skipped; }))
    Fail(placed.back().header, "every field is skipped: the cursor has nowhere to go");
  for (size_t i = 0; i < d.fields.size(); ++i)
    d.fields[i].auto_advance = placed[i].auto_advance.value_or(d.auto_advance);
  Layout(d.fields, placed);
  return d;
}

// The message stays one line and sends the terminal no control sequence:
// the parser's messages quote the input, which may hold any byte.
std::string OneLine(std::string_view s) {
  // A newline becomes the two characters \n, and other control bytes turn into hex, such as \x1B
  // for ESC. Bytes from 0x80 up pass unchanged, so UTF-8 text in a message stays readable.
  std::string out;
  for (char c : s) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Gives a prefix such as "form.toml:3:5: ". toml++ counts from 1 and uses 0 for an unknown
// position, which is shown as 1.
std::string Where(std::string_view file_name, toml::source_position at) {
  return std::string(file_name) + ":" + std::to_string(std::max<uint32_t>(at.line, 1)) + ":" +
         std::to_string(std::max<uint32_t>(at.column, 1)) + ": ";
}

// False, with the message in `error`, when a key nests deeper than the
// TOML library can take.
bool RefuseDeepKeys(std::string_view shielded, std::string_view file_name, std::string& error) {
  DepthFailure deep;
  if (KeysNestWithinLimit(shielded, deep)) return true;
  toml::source_position at;
  at.line = static_cast<toml::source_index>(deep.line);
  at.column = static_cast<toml::source_index>(deep.column);
  error = OneLine(Where(file_name, at) + Cut(deep.what, kMaxReason));
  return false;
}

}  // namespace

std::optional<Description> ReadDescription(std::string_view text, std::string_view file_name,
                                           std::string& error) {
  GuardFailure unsafe;
  const std::optional<std::string> shielded = ShieldForTomlParser(text, unsafe);
  if (!shielded) {
    toml::source_position at;
    at.line = static_cast<toml::source_index>(unsafe.line);
    at.column = static_cast<toml::source_index>(unsafe.column);
    error = OneLine(Where(file_name, at) + Cut(unsafe.what, kMaxReason));
    return std::nullopt;
  }
  if (!RefuseDeepKeys(*shielded, file_name, error)) return std::nullopt;
  // Every message may quote a key or the input, so each is unshielded.
  try {
    const toml::table root = toml::parse(*shielded, file_name);
    return Read(root);
  } catch (const toml::parse_error& e) {
    error = OneLine(UnshieldFromTomlParser(Where(file_name, e.source().begin) +
                                           Cut(e.description(), kMaxReason)));
  } catch (const Failure& f) {
    error = OneLine(UnshieldFromTomlParser(Where(file_name, f.at) + Cut(f.what, kMaxReason)));
  }
  return std::nullopt;
}

std::optional<Description> ReadDescriptionFile(const std::string& path, std::string& error) {
  const std::optional<std::string> text = ReadInput(path, InputKind::kRegularOnly, error);
  if (!text) {
    error = OneLine(error);
    return std::nullopt;
  }
  return ReadDescription(*text, InputName(path), error);
}

// Gives the index into d.fields, or -1 if there is no such name. The match is exact and
// case-sensitive, and since Read refuses duplicates the first hit is the only one.
int FindField(const Description& d, std::string_view name) {
  for (size_t i = 0; i < d.fields.size(); ++i)
    if (d.fields[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace entry_form
