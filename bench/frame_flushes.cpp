// SPDX-License-Identifier: MIT
// Flushes of one kind, for counting their instructions under callgrind
// (bench/callgrind_keys.py runs it with a count of 0 and of N and divides
// the difference by N):
//   frame_flushes KIND N
//     nothing  N flushes that find nothing new (the flush before every wait
//              for a key);
//     typed    N flushes after one character typed into a field;
//     page     N flushes after every row of the grid was written anew.
// A flush here is what the terminal backend does with a frame: compose it
// from the grid, encode its changes for xterm-256color, clear its marks;
// the bytes are thrown away instead of written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/cell_encoder.h"
#include "console/grid_frame.h"
#include "console/memory_console.h"
#include "console/terminfo.h"

namespace {

class FlushingConsole : public bfentry::con::MemoryConsole {
 public:
  explicit FlushingConsole(const bfentry::con::TermCaps& caps) : caps_(caps) {}
  size_t Show() {
    out_.clear();
    if (bfentry::con::EncodeChanges(caps_, bfentry::con::GridFrame::Compose(*this), shown_, out_))
      bfentry::con::GridFrame::Shown(*this);
    return out_.size();
  }

 private:
  const bfentry::con::TermCaps& caps_;
  bfentry::con::TermScreen shown_;
  std::string out_;
};

// A screen like a form page: a title, prompts, fields in their colour.
void DrawPage(bfentry::con::Console& c, char fill) {
  c.WriteText(1, 1, bfentry::con::Centre("Membership application", 80), 0x1F);
  for (int r = 3; r <= 23; r += 2) {
    c.WriteText(r, 3, "Prompt of a field:", 0x07);
    c.WriteRepeat(r, 25, static_cast<uint8_t>(fill), 30, 0x70);
  }
  c.WriteText(25, 1, bfentry::con::PadRight(" F1 Help  Esc Save", 80), 0x30);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "nothing") != 0 && std::strcmp(argv[1], "typed") != 0 &&
                    std::strcmp(argv[1], "page") != 0)) {
    std::fprintf(stderr, "usage: frame_flushes nothing|typed|page COUNT\n");
    return 2;
  }
  const std::string kind = argv[1];
  const long count = std::strtol(argv[2], nullptr, 10);
  bfentry::con::TerminfoEntry entry;
  std::string error;
  if (!bfentry::con::ReadTerminfo("xterm-256color", entry, error)) {
    std::fprintf(stderr, "frame_flushes: %s\n", error.c_str());
    return 1;
  }
  entry.caps.utf8 = true;
  FlushingConsole console(entry.caps);
  DrawPage(console, ' ');
  console.GotoXY(25, 3);
  size_t bytes = console.Show();
  for (long i = 0; i < count; ++i) {
    if (kind == "typed") {
      // Typed along the field, over what the last round typed.
      const int col = 25 + static_cast<int>(i % 30);
      console.WriteText(3, col, std::string(1, static_cast<char>('a' + i % 26)), 0x70);
      console.GotoXY(col + 1 > 54 ? 54 : col + 1, 3);
    } else if (kind == "page") {
      DrawPage(console, i % 2 ? ' ' : '.');
    }
    bytes += console.Show();
  }
  std::printf("%zu bytes\n", bytes);
  return 0;
}
