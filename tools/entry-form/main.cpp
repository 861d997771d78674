// entry-form: runs the entry screen a TOML description file gives, on the
// controlling terminal, and writes the values to standard output (or the
// descriptor given) when it ends with "done".
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/terminal_console.h"
#include "tools/entry-form/description.h"
#include "tools/entry-form/runner.h"
#include "tools/entry-form/text.h"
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
    "Runs the entry screen that the TOML description FILE gives, full screen on\n"
    "the controlling terminal, and when it ends with \"done\" writes the values\n"
    "to standard output, so values=$(entry-form FILE) works.\n"
    "\n"
    "  -o, --output=FORMAT   lines (one value a line, the default), shell\n"
    "                        (name='value' lines for eval), json or csv\n"
    "      --output-fd=N     write the values to descriptor N instead\n"
    "  -s, --set=NAME=VALUE  start field NAME with VALUE (may be repeated)\n"
    "  -r, --records         enter several records: PgDn next, PgUp previous;\n"
    "                        every record is written (CSV rows, JSON Lines)\n"
    "  -h, --help            display this help and exit\n"
    "      --version         output version information and exit\n"
    "\n"
    "Keys: F10, Ctrl-Enter or Ctrl-K D done; Esc cancels; F1 the field's help.\n"
    "\n"
    "Exit status: 0 done, 1 cancelled (nothing written), 2 bad command line,\n"
    "3 bad description, 4 no terminal, 128+N killed by signal N.\n"
    "See entry-form(1) for the description format.\n";

// Hands back the status, so a caller can refuse a command line with one `return Usage(...)`; main
// uses it too, for --set errors that only show once the description is read.
int Usage(const std::string& what) {
  std::fprintf(stderr, "entry-form: %s (try 'entry-form --help')\n", what.c_str());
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
  // Name and UTF-8 value as typed, in command line order; neither can be checked before the
  // description is read.
  std::vector<std::pair<std::string, std::string>> sets;
  std::string file;
};

// Parses the command line; returns -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  // Options without a short letter are numbered from 256, clear of every character code; the
  // `optopt < 256` test below relies on this.
  enum { kOutputFd = 256, kVersion };
  static const option kLong[] = {
      {"output", required_argument, nullptr, 'o'},
      {"output-fd", required_argument, nullptr, kOutputFd},
      {"set", required_argument, nullptr, 's'},
      {"records", no_argument, nullptr, 'r'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;  // our own one-line messages
  for (;;) {
    // The leading '+' stops parsing at the first word that is no option, so options must come
    // before FILE. The ':' after it makes a missing value come back as ':' instead of '?'.
    const int c = getopt_long(argc, argv, "+:o:s:rh", kLong, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'o': {
        const auto f = entry_form::ParseFormat(optarg);
        if (!f) return Usage(std::string("unknown output format '") + optarg +
                             "' (lines, shell, json or csv)");
        o.format = *f;
        break;
      }
      case kOutputFd: {
        char* end = nullptr;
        errno = 0;
        const long fd = std::strtol(optarg, &end, 10);
        // Refuses overflow (errno), an empty argument (end did not move), trailing text as in
        // "3x", and numbers past 1048576, which also keeps the casts to int below lossless.
        if (errno != 0 || end == optarg || *end != '\0' || fd < 0 || fd > 1 << 20)
          return Usage(std::string("--output-fd needs a descriptor number, not '") + optarg + "'");
        // F_GETFL fails for a descriptor that is not open; write-only and read-write ones pass.
        // Testing here reports a bad descriptor before the user has filled in the form.
        const int flags = fcntl(static_cast<int>(fd), F_GETFL);
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY)
          return Usage("descriptor " + std::to_string(fd) + " is not open for writing");
        o.output_fd = static_cast<int>(fd);
        break;
      }
      case 's': {
        // Splits at the first '=', so "a=b=c" sets field a to "b=c" and "a=" sets it to an empty
        // value.
        const char* eq = std::strchr(optarg, '=');
        if (!eq) return Usage(std::string("--set needs NAME=VALUE, not '") + optarg + "'");
        o.sets.emplace_back(std::string(optarg, static_cast<size_t>(eq - optarg)), std::string(eq + 1));
        break;
      }
      case 'r':
        o.records = true;
        break;
      case 'h':
        std::fputs(kHelp, stdout);
        // Flushing here lets a failed write of the help show in the exit status.
        return std::fflush(stdout) == 0 ? kExitDone : kExitCancelled;
      case kVersion:
        std::printf("entry-form %s\n", BF_VERSION);
        return std::fflush(stdout) == 0 ? kExitDone : kExitCancelled;
      case ':':
        return Usage(std::string("option '") + argv[optind - 1] + "' needs a value");
      default:
        // For an unknown short option optopt holds its letter, which may sit inside a cluster such
        // as "-rx"; for an unknown long one it is 0, and the word from argv is quoted instead.
        if (optopt != 0 && optopt < 256)
          return Usage(std::string("unrecognized option '-") + static_cast<char>(optopt) + "'");
        return Usage(std::string("unrecognized option '") + argv[optind - 1] + "'");
    }
  }
  if (optind == argc) return Usage("no description FILE given");
  if (argc - optind > 1) return Usage(std::string("only one FILE, not also '") + argv[optind + 1] + "'");
  o.file = argv[optind];
  // main formats just the first record for the shell, so further ones would be lost. Tested after
  // the loop because the two options may come in either order.
  if (o.records && o.format == entry_form::Format::kShell)
    return Usage("--output shell holds one record; use csv, json or lines with --records");
  // No exit status is negative, so main can tell "go on" from kExitDone, which is 0.
  return -1;
}

}  // namespace

// Everything that can be refused beforehand (options, description, --set values) is checked before
// the terminal is opened, so those messages reach stderr while the ordinary screen is still up.
int main(int argc, char** argv) {
  Options o;
  if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;

  std::string error;
  const std::optional<entry_form::Description> d =
      entry_form::ReadDescriptionFile(o.file, error);
  if (!d) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitDescription;
  }

  // One value per field in the description's order, the layout RunForm expects. --set overwrites
  // by index, so the last of several for one field wins.
  std::vector<std::string> initial;
  for (const entry_form::FieldSpec& f : d->fields) initial.push_back(f.value);
  for (const auto& [name, utf8] : o.sets) {
    const int i = entry_form::FindField(*d, name);
    if (i < 0) return Usage("--set: the description has no field '" + name + "'");
    std::string bad;
    // Control characters are let through, so a value may start with a tab or newline in it.
    const std::optional<std::string> value = entry_form::Utf8ToCp437(utf8, true, &bad);
    if (!value) return Usage("--set " + name + ": the value holds " + bad);
    // Measured after conversion, when each character is one byte: "café" is 5 bytes of UTF-8 but
    // fits a picture of 4.
    const size_t room = d->fields[static_cast<size_t>(i)].picture.size();
    if (value->size() > room)
      return Usage("--set " + name + ": the value is " + std::to_string(value->size()) +
                   " characters long; the field holds " + std::to_string(room));
    initial[static_cast<size_t>(i)] = *value;
  }

  std::unique_ptr<con::GridConsole> terminal = con::OpenTerminalConsole(error);
  if (!terminal) {
    std::fprintf(stderr, "entry-form: %s\n", error.c_str());
    return kExitNoTerminal;
  }
  // RunForm draws through the installed console, so this must come first. `terminal` keeps
  // ownership and has to outlive the run.
  con::Install(terminal.get());
  entry_form::RunResult result = entry_form::RunForm(*d, initial, o.records);
  // The terminal is given back before anything is written, so values sent
  // to the terminal land on the ordinary screen, not inside the form.
  con::Install(nullptr);
  terminal.reset();
  // A cancelled run returns no records, so leaving here also keeps `front()` below from meeting an
  // empty list.
  if (!result.done) return kExitCancelled;

  std::vector<std::string> names;
  for (const entry_form::FieldSpec& f : d->fields) names.push_back(f.name);
  // Converted in place before formatting, so each format is built from UTF-8 values.
  for (auto& record : result.records)
    for (std::string& v : record) v = entry_form::Cp437ToUtf8(v);
  std::string out;
  switch (o.format) {
    case entry_form::Format::kLines: out = entry_form::FormatLines(result.records); break;
    // A finished run has at least one record, and ParseOptions refused shell together with
    // --records, so the first is the only one.
    case entry_form::Format::kShell: out = entry_form::FormatShell(names, result.records.front()); break;
    // The flag goes along because a single record does not show whether --records was given.
    case entry_form::Format::kJson: out = entry_form::FormatJson(names, result.records, o.records); break;
    case entry_form::Format::kCsv: out = entry_form::FormatCsv(names, result.records); break;
  }
  if (!WriteAll(o.output_fd, out)) {
    std::fprintf(stderr, "entry-form: cannot write the values: %s\n", std::strerror(errno));
    return kExitCancelled;
  }
  return kExitDone;
}
