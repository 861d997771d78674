// SPDX-License-Identifier: MIT
// entry-form: runs the entry screen a TOML description file gives, on the
// controlling terminal, and writes the values to standard output (or the
// descriptor given) when it ends with "done".  Every message it prints is
// one line starting "entry-form: ".
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "console/terminal_console.h"
#include "tools/entry-form/choice_values.h"
#include "tools/entry-form/description.h"
#include "tools/entry-form/input.h"
#include "tools/entry-form/runner.h"
#include "tools/entry-form/text.h"
#include "tools/entry-form/values_input.h"
#include "tools/entry-form/writers.h"

namespace {

// Exit statuses; a signal ends the program with 128 + its number.
constexpr int kExitDone = 0;
constexpr int kExitCancelled = 1;  // also: the values could not be written
constexpr int kExitUsage = 2;
constexpr int kExitDescription = 3;
constexpr int kExitNoTerminal = 4;

constexpr const char* kHelp =
    "Usage: entry-form [OPTION]... FILE\n"
    "Runs the entry screen that the TOML description FILE gives (- for standard\n"
    "input), full screen on the terminal, and when it ends with \"done\" writes\n"
    "the values to standard output:\n"
    "    out=$(entry-form -o shell FILE) || exit; eval \"$out\"\n"
    "\n"
    "  -o, --output=FORMAT   lines (one value a line, the default), shell\n"
    "                        (name='value' lines for eval), json, csv or nul\n"
    "                        (name=value records ended by NUL bytes)\n"
    "      --output-fd=N     write the values to descriptor N instead\n"
    "  -s, --set=NAME=VALUE  start field NAME with VALUE (may be repeated)\n"
    "      --values-from=F   start values from file F (- for standard input):\n"
    "                        name=value lines or one JSON object\n"
    "      --prefix=P        write every name as P followed by the name\n"
    "  -r, --records         enter several records: PgDn next, PgUp previous,\n"
    "                        F8 deletes one; every record is written (CSV rows,\n"
    "                        JSON Lines)\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Keys: F10, Ctrl-Enter, or Enter on the last field done; Esc cancels; F1 the\n"
    "keys and the field's help.  Editing as in readline (Ctrl-A, Ctrl-E, Ctrl-U,\n"
    "Ctrl-K, Ctrl-W, Alt-B, Alt-F); keys = \"wordstar\" in the description gives\n"
    "WordStar's keys.\n"
    "\n"
    "Exit status: 0 done, 1 cancelled (nothing written) or the values could not\n"
    "be written, 2 bad command line, 3 bad description, 4 no terminal, 128+N\n"
    "killed by signal N.\n"
    "See entry-form(1) for the description format.\n";

// Messages may quote what the user gave: kept to one line and free of
// control characters, as the reader's are.
void Say(const std::string& what) {
  std::string line = "entry-form: ";
  for (char c : what) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      line += buf;
    } else {
      line += c;
    }
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

// After --help or --version: a reader gone is status 1 with a message, as
// for the values.
int Flushed() {
  if (std::fflush(stdout) == 0) return kExitDone;
  Say(std::string("cannot write to standard output: ") + std::strerror(errno));
  return kExitCancelled;
}

// Esc under the size notice: the form is out of sight, so the one key the
// notice names cancels at once, as Esc in the form does.
void CancelUnderNotice() { bfentry::con::Get().Exit(kExitCancelled); }

int Usage(const std::string& what) {
  Say(what + " (try 'entry-form --help')");
  return kExitUsage;
}

// A command line that is well formed but asks for what the description
// cannot take: the help would not say more.
int Refuse(const std::string& what) {
  Say(what);
  return kExitUsage;
}

// One write may take fewer bytes than offered, so the loop drops what was accepted and offers the
// rest: of 10000 bytes with 4096 taken, 5904 remain. Empty text succeeds without a call. On false,
// errno still holds the reason, and part of the bytes may already be out.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // Interrupted by a signal before any byte was taken: the same bytes are offered again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

struct Options {
  entry_form::Format format = entry_form::Format::kLines;
  int output_fd = STDOUT_FILENO;
  bool records = false;
  std::vector<std::pair<std::string, std::string>> sets;
  std::string values_from;  // empty: none
  std::string prefix;
  std::string file;
};

// Parses the command line; returns -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  enum { kOutputFd = 256, kVersion, kValuesFrom, kPrefix };
  static const option kLong[] = {
      {"output", required_argument, nullptr, 'o'},
      {"output-fd", required_argument, nullptr, kOutputFd},
      {"set", required_argument, nullptr, 's'},
      {"values-from", required_argument, nullptr, kValuesFrom},
      {"prefix", required_argument, nullptr, kPrefix},
      {"records", no_argument, nullptr, 'r'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // our own one-line messages
  for (;;) {
    const int c = getopt_long(argc, argv, "+:o:s:rh", kLong, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'o': {
        const auto f = entry_form::ParseFormat(optarg);
        if (!f) return Usage(std::string("unknown output format '") + optarg +
                             "' (lines, shell, json, csv or nul)");
        o.format = *f;
        break;
      }
      case kOutputFd: {
        char* end = nullptr;
        errno = 0;
        const long fd = std::strtol(optarg, &end, 10);
        if (errno != 0 || end == optarg || *end != '\0' || fd < 0 || fd > 1 << 20)
          return Usage(std::string("--output-fd needs a descriptor number, not '") + optarg + "'");
        const int flags = fcntl(static_cast<int>(fd), F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
          return Usage("descriptor " + std::to_string(fd) + " is not open for writing");
        o.output_fd = static_cast<int>(fd);
        break;
      }
      case 's': {
        const char* eq = std::strchr(optarg, '=');
        if (!eq) return Usage(std::string("--set needs NAME=VALUE, not '") + optarg + "'");
        o.sets.emplace_back(std::string(optarg, static_cast<size_t>(eq - optarg)), std::string(eq + 1));
        break;
      }
      case kValuesFrom:
        if (!o.values_from.empty()) return Usage("--values-from may be given once");
        if (*optarg == '\0') return Usage("--values-from needs a file name");
        o.values_from = optarg;
        break;
      case kPrefix:
        o.prefix = optarg;
        break;
      case 'r':
        o.records = true;
        break;
      case 'h':
        std::fputs(kHelp, stdout);
        return Flushed();
      case kVersion:
        std::printf("entry-form %s\n", BF_VERSION);
        return Flushed();
      case ':':
        return Usage(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        if (optopt != 0 && optopt < 256)
          return Usage(std::string("unrecognized option '-") + static_cast<char>(optopt) + "'");
        return Usage(std::string("unrecognized option '") + argv[optind - 1] + "'");
    }
  }
  if (optind == argc) return Usage("no description FILE given");
  if (argc - optind > 1) return Usage(std::string("only one FILE, not also '") + argv[optind + 1] + "'");
  o.file = argv[optind];
  if (o.records && o.format == entry_form::Format::kShell)
    return Usage("--output shell holds one record; use csv, json, nul or lines with --records");
  if (o.file == "-" && o.values_from == "-")
    return Usage("the description and --values-from cannot both come from standard input");
  return -1;
}

// The names as written: with the prefix, and for -o shell never one a
// shell keeps for itself.  "" or why not.
std::string OutputNames(const entry_form::Description& d, const Options& o,
                        std::vector<std::string>& names) {
  for (const entry_form::FieldSpec& f : d.fields) names.push_back(o.prefix + f.name);
  if (o.format != entry_form::Format::kShell) return "";
  if (!o.prefix.empty() && !std::all_of(o.prefix.begin(), o.prefix.end(), [](char c) {
        return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      }))
    return "--prefix '" + o.prefix + "' is not made of letters, digits and _";
  if (!o.prefix.empty() && o.prefix[0] >= '0' && o.prefix[0] <= '9')
    return "--prefix '" + o.prefix + "' starts with a digit: no shell name does";
  for (size_t i = 0; i < names.size(); ++i)
    if (entry_form::IsShellVariable(names[i]))
      return "field '" + d.fields[i].name + "': " + names[i] +
             " is the shell's own variable and -o shell would overwrite it; rename the field "
             "or give --prefix (say --prefix form_, for form_" + d.fields[i].name + ")";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that has gone away is a failure to report, not a signal that
  // ends the program without a word.  The terminal's signal handling leaves
  // an ignored signal ignored.
  signal(SIGPIPE, SIG_IGN);
  Options o;
  if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;

  std::string error;
  const std::optional<entry_form::Description> d =
      entry_form::ReadDescriptionFile(o.file, error);
  if (!d) {
    Say(error);
    return kExitDescription;
  }

  std::vector<std::string> names;
  if (const std::string why = OutputNames(*d, o, names); !why.empty()) return Refuse(why);

  std::vector<std::string> initial;
  for (const entry_form::FieldSpec& f : d->fields) initial.push_back(entry_form::LaidIntoPicture(f, f.value));
  if (!o.values_from.empty()) {
    const std::optional<std::string> text =
        entry_form::ReadInput(o.values_from, entry_form::InputKind::kFileOrPipe, error);
    if (!text) return Refuse("--values-from: " + error);
    const std::optional<entry_form::NamedValues> given =
        entry_form::ParseValues(*text, entry_form::InputName(o.values_from), error, &*d);
    if (!given) return Refuse("--values-from: " + error);
    for (const auto& [name, utf8] : *given)
      if (const std::string why = entry_form::SetValue(*d, name, utf8, initial); !why.empty())
        return Refuse("--values-from " + entry_form::InputName(o.values_from) + ": " + why);
  }
  // --set after the file: the command line has the last word.
  for (const auto& [name, utf8] : o.sets)
    if (const std::string why = entry_form::SetValue(*d, name, utf8, initial); !why.empty())
      return Refuse("--set " + why);

  std::unique_ptr<bfentry::con::TerminalConsole> terminal = bfentry::con::OpenTerminal(error);
  if (!terminal) {
    Say(error);
    return kExitNoTerminal;
  }
  // A script's terminal is its user's: after the form it shows what it
  // showed before, with nothing of the form left in its scrollback.
  terminal->SetKeepLastScreen(false);
  bfentry::con::Install(terminal.get());
  bfentry::con::Console::NoticeExit way_out;
  way_out.keys[0] = bfentry::con::pckey::kEsc;
  way_out.count = 1;
  way_out.hint = "press Esc to cancel";
  if (o.records) {
    // Finished records would go with the cancel, and the notice cannot ask
    // first as the form does: the way out is a second Esc, as deliberate as
    // the form's "y" (Esc then a letter would read as Alt and the letter).
    way_out.keys[1] = bfentry::con::pckey::kEsc;
    way_out.count = 2;
    way_out.hint = "press Esc twice to discard the records and cancel";
  }
  way_out.leave = &CancelUnderNotice;
  terminal->SetNoticeExit(way_out);
  entry_form::RunResult result = entry_form::RunForm(*d, initial, o.records);
  // The terminal is given back before anything is written, so values sent
  // to the terminal land on the ordinary screen, not inside the form.
  bfentry::con::Install(nullptr);
  terminal.reset();
  if (!result.done) return kExitCancelled;

  for (auto& record : result.records)
    for (std::string& v : record) v = entry_form::FormToUtf8(v);
  // A multi choice field's choices: a JSON array, else joined by its
  // separator.
  const std::vector<bool> lists = entry_form::ListFields(*d);
  if (o.format != entry_form::Format::kJson) entry_form::JoinForOutput(*d, result.records);
  std::string out;
  switch (o.format) {
    case entry_form::Format::kLines: out = entry_form::FormatLines(result.records); break;
    case entry_form::Format::kShell: out = entry_form::FormatShell(names, result.records.front()); break;
    case entry_form::Format::kJson:
      out = entry_form::FormatJson(names, result.records, o.records, lists);
      break;
    case entry_form::Format::kCsv: out = entry_form::FormatCsv(names, result.records); break;
    case entry_form::Format::kNul: out = entry_form::FormatNul(names, result.records); break;
  }
  if (!WriteAll(o.output_fd, out)) {
    Say(std::string("cannot write the values: ") + std::strerror(errno));
    return kExitCancelled;
  }
  return kExitDone;
}
