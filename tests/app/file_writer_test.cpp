// SPDX-License-Identifier: MIT
#include "app/file_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include "app/record.h"
#include "app/template.h"
#include "app_test_support.h"
#include "console/signal_cleanup.h"

namespace {

namespace fs = std::filesystem;
using app::ApplicationRecord;
using app_test::Fixture;
using app_test::ReadFile;

// The fourteen values all differ, so two swapped slots would show against the golden file.
// Abbreviation (4 characters) and Style (22) fill their slots to the last column.
ApplicationRecord FullPage() {
  ApplicationRecord r;
  r.Alias.Assign("Zephyr Moth");
  r.Abbreviation.Assign("ZMTH");
  r.RealName.Assign("Alexandra Q. Fernsworth");
  r.Age.Assign("34");
  r.State.Assign("Nordland");
  r.City.Assign("Harrowgate");
  r.Address.Assign("12 Bracken Lane, Flat 3");
  r.EMail.Assign("zephyr@moth.example");
  r.JoinAs.Assign("ansi artist");
  r.YearsExperience.Assign("12");
  r.PixPerMonth.Assign("4");
  r.PreviousGroups.Assign("Fernlight, Mothwing");
  r.FavouriteArtist.Assign("Aubrey Fly");
  r.Style.Assign("ansi, ascii and pixels");
  return r;
}

// Line k (1-based) of the file, without its line end.
std::string FileLine(const std::string& file, int k) {
  // Skips k-1 CR LF pairs. Line k must exist: a failed find returns npos, and npos + 2 wraps round
  // to 1, which restarts the search near the front of the file.
  size_t start = 0;
  for (int i = 1; i < k; ++i) start = file.find("\r\n", start) + 2;
  // Looks for CR alone, since the file's last line ends in a CR with no LF after it.
  return file.substr(start, file.find('\r', start) - start);
}

TEST(ComposeApplicationFile, FullPageMatchesTheGoldenFile) {
  const std::string file = app::ComposeApplicationFile(FullPage());
  EXPECT_EQ(file, Fixture("full-page.expected"));
  // A slot is as wide as the field it stands for, so filling it neither lengthens nor shortens the
  // file.
  EXPECT_EQ(file.size(), app::ApplicationTemplate().size());
  EXPECT_EQ(file.back(), '\r');
}

TEST(ComposeApplicationFile, BlankPageIsTheTemplateWithBlankSlots) {
  const std::string file = app::ComposeApplicationFile(ApplicationRecord{});
  std::string expected(app::ApplicationTemplate());
  // The slot bytes lie above 0x7F and are negative where char is signed; without the cast to
  // uint8_t the range test would never match.
  for (char& c : expected)
    if (static_cast<uint8_t>(c) >= 0x89 && static_cast<uint8_t>(c) <= 0x96) c = ' ';
  EXPECT_EQ(file, expected);
  EXPECT_EQ(file, Fixture("blank-page.expected"));
}

TEST(ComposeApplicationFile, ValuesLandInTheirSlots) {
  struct Case {
    const char* what;
    void (*fill)(ApplicationRecord&);
    int line;
    std::string expected_prefix;  // the line up to and including the byte after the slot
  };
  // Each prefix takes in the padding and, except for Style at its line's end, the template byte
  // after the slot. For "7" in the two-column years slot that is "7", one blank of padding and the
  // template's own space, hence two spaces after the digit.
  const Case cases[] = {
      {"a 20-character alias fills its slot; the space after it stays",
       [](ApplicationRecord& r) { r.Alias.Assign("ABCDEFGHIJKLMNOPQRST"); }, 5,
       "       Alias ABCDEFGHIJKLMNOPQRST "},
      {"years of experience in slot 0x93 on line 15",
       [](ApplicationRecord& r) { r.YearsExperience.Assign("7"); }, 15,
       "Years Expirience 7  "},
      {"pix per month in slot 0x94 on line 16",
       [](ApplicationRecord& r) { r.PixPerMonth.Assign("99"); }, 16,
       "How many pix per month u can produce us 99 "},
      {"previous groups in slot 0x92 on line 14",
       [](ApplicationRecord& r) { r.PreviousGroups.Assign("Fernlight"); }, 14,
       "Previouse Groups Fernlight                "},
      {"a value longer than its slot is cut to the slot",
       [](ApplicationRecord& r) { r.RealName.Assign(std::string(40, 'n')); }, 7,
       "    RealName " + std::string(25, 'n') + " "},
      {"a slot at the end of its line is followed by the line end",
       [](ApplicationRecord& r) { r.Style.Assign("pixel"); }, 18,
       "What style do u use pixel" + std::string(17, ' ')},
  };
  const std::string blank = app::ComposeApplicationFile(ApplicationRecord{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApplicationRecord r;
    c.fill(r);
    const std::string file = app::ComposeApplicationFile(r);
    // Fatal on a mismatch, because the line-by-line comparison below only makes sense while both
    // files have the same layout.
    ASSERT_EQ(file.size(), blank.size());
    const std::string line = FileLine(file, c.line);
    EXPECT_EQ(line.substr(0, c.expected_prefix.size()), c.expected_prefix);
    // Everything outside the slot is as on the blank page.
    EXPECT_EQ(line.substr(c.expected_prefix.size()),
              FileLine(blank, c.line).substr(c.expected_prefix.size()));
    // The other lines must equal the blank page, which catches a value that also lands in a second
    // slot.
    for (int k = 1; k <= 22; ++k) {
      if (k == c.line) continue;
      EXPECT_EQ(FileLine(file, k), FileLine(blank, k)) << "line " << k;
    }
  }
}

// --- Writing the file

// Bytes the injected write lets through before it fails as a full disk.
size_t write_budget = 0;
// Gives a short write first and the error on the next call: with a budget of 10, a request for 25
// bytes writes 10 and returns 10, and the following call fails with ENOSPC. Set write_budget
// before each save that uses this, as it is used up and not refilled.
ssize_t WriteWithinBudget(int fd, const void* data, size_t size) {
  if (write_budget == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = ::write(fd, data, std::min(size, write_budget));
  if (n > 0) write_budget -= static_cast<size_t>(n);
  return n;
}

class WriteApplicationFileTest : public ::testing::Test {
 protected:
  void SetUp() override { app::CurrentRecord = FullPage(); }
  void TearDown() override {
    // Passing nullptr ends the injection; otherwise a later test in the same process would still
    // write through this test's function.
    app::SetWriteBytes(nullptr);
    app::CurrentRecord = ApplicationRecord{};
  }

  // Only the named entries are in the directory (no temporary file left).
  static void ExpectOnly(std::vector<std::string> names) {
    // DirectoryNames returns sorted names, so sorting here lets callers list theirs in any order.
    // The comparison is exact: a missing entry fails it as well as an extra one.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(app_test::DirectoryNames(), names);
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the relative names in
  // the test bodies resolve inside it.
  app_test::ScratchDir dir_;
  const std::string earlier_ = "an earlier application\r";
};

TEST_F(WriteApplicationFileTest, WritesTheFileKeepingTheOneItReplaces) {
  // A first save keeps nothing.
  ASSERT_TRUE(app::WriteApplicationFile().saved);
  ExpectOnly({"bf-appl.app"});

  // The replaced file is kept as it was: the same file, mode and owner,
  // under the name "bf-appl.app~"; an earlier kept file gives way.
  app_test::WriteFile("bf-appl.app", earlier_);
  ASSERT_EQ(::chmod("bf-appl.app", 0604), 0);
  struct stat old{};
  ASSERT_EQ(::stat("bf-appl.app", &old), 0);
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_TRUE(r.saved) << r.reason;
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
  EXPECT_EQ(ReadFile("bf-appl.app~"), earlier_);
  struct stat kept{};
  ASSERT_EQ(::stat("bf-appl.app~", &kept), 0);
  EXPECT_EQ(kept.st_ino, old.st_ino);
  EXPECT_EQ(kept.st_mode, old.st_mode);
  EXPECT_EQ(kept.st_uid, old.st_uid);
  EXPECT_EQ(kept.st_nlink, 1u);
  ExpectOnly({"bf-appl.app", "bf-appl.app~"});

  app::CurrentRecord = ApplicationRecord{};
  ASSERT_TRUE(app::WriteApplicationFile().saved);
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("blank-page.expected"));
  EXPECT_EQ(ReadFile("bf-appl.app~"), Fixture("full-page.expected"));
  ExpectOnly({"bf-appl.app", "bf-appl.app~"});
}

TEST_F(WriteApplicationFileTest, ANameForTheKeptFileThatCannotBeHadFailsTheSave) {
  app_test::WriteFile("bf-appl.app", earlier_);
  fs::create_directory("bf-appl.app~");
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, std::string("bf-appl.app~: ") + std::strerror(EISDIR));
  EXPECT_EQ(ReadFile("bf-appl.app"), earlier_);
  ExpectOnly({"bf-appl.app", "bf-appl.app~"});
}

// Fails a write past 100 bytes the way the kernel does under a file-size
// limit: SIGXFSZ, then EFBIG.
ssize_t WriteUnderFileSizeLimit(int fd, const void* data, size_t size) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at >= 100) {
    ::raise(SIGXFSZ);
    errno = EFBIG;
    return -1;
  }
  return ::write(fd, data, std::min(size, static_cast<size_t>(100 - at)));
}

TEST_F(WriteApplicationFileTest, AFileSizeLimitFailsTheSaveWithoutEndingTheProcess) {
  // The signal's default action would end this test program.
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
  ASSERT_EQ(before.sa_handler, SIG_DFL);
  app_test::WriteFile("bf-appl.app", earlier_);
  app::SetWriteBytes(&WriteUnderFileSizeLimit);
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, "File too large");
  EXPECT_EQ(ReadFile("bf-appl.app"), earlier_);
  ExpectOnly({"bf-appl.app"});
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST_F(WriteApplicationFileTest, TheFolderIsFoundByItsPathAtEachSave) {
  // The process stays in a folder that is removed and made again under the
  // same path: the file goes to the new one.
  const std::string folder = (dir_.path() / "forms").string();
  fs::create_directory(folder);
  fs::current_path(folder);
  fs::remove(folder);
  app::SaveResult r = app::WriteApplicationFile(folder);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, app::FolderGoneReason);

  fs::create_directory(folder);
  r = app::WriteApplicationFile(folder);
  fs::current_path(dir_.path());
  EXPECT_TRUE(r.saved) << r.reason;
  EXPECT_EQ(ReadFile(folder + "/bf-appl.app"), Fixture("full-page.expected"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(WriteApplicationFileTest, ShortWritesStillWriteEveryByte) {
  // No call accepts more than 7 bytes, so the save succeeds only if the writer carries on from
  // where the last write stopped.
  app::SetWriteBytes([](int fd, const void* data, size_t size) -> ssize_t {
    return ::write(fd, data, size < 7 ? size : 7);
  });
  EXPECT_TRUE(app::WriteApplicationFile().saved);
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
}

TEST_F(WriteApplicationFileTest, WriteFailingHalfWayKeepsTheEarlierFile) {
  app_test::WriteFile("bf-appl.app", earlier_);
  // Half the size lets real data reach the disk before the error, so the test covers a partly
  // written file and not just a refused first write.
  write_budget = app::ApplicationTemplate().size() / 2;
  app::SetWriteBytes(&WriteWithinBudget);
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, std::strerror(ENOSPC));
  EXPECT_EQ(ReadFile("bf-appl.app"), earlier_);
  ExpectOnly({"bf-appl.app"});
}

TEST_F(WriteApplicationFileTest, DirectoryAtTheFileNameIsReportedAndLeftAlone) {
  fs::create_directory("bf-appl.app");
  // The file inside makes the directory non-empty and shows whether its contents survive the
  // failed save.
  app_test::WriteFile("bf-appl.app/inside", earlier_);
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory("bf-appl.app"));
  EXPECT_EQ(ReadFile("bf-appl.app/inside"), earlier_);
  ExpectOnly({"bf-appl.app"});
}

TEST_F(WriteApplicationFileTest, SymlinkAtTheFileNameIsReplacedNotWrittenThrough) {
  app_test::WriteFile("victim", earlier_);
  fs::create_symlink("victim", "bf-appl.app");
  EXPECT_TRUE(app::WriteApplicationFile().saved);
  // Writing through the link would have changed this file.
  EXPECT_EQ(ReadFile("victim"), earlier_);
  EXPECT_FALSE(fs::is_symlink("bf-appl.app"));
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
}

TEST_F(WriteApplicationFileTest, NamesAnyoneCouldPlantNeitherStopNorRedirectASave) {
  // Every name a pid-and-counter scheme would try, planted as links.
  app_test::WriteFile("victim", earlier_);
  std::vector<std::string> names = {"bf-appl.app", "victim"};
  for (int n = 0; n < 100; ++n) {
    // Uses this process's own pid, since the writer runs in the same process and would build its
    // names from the same number.
    const std::string name = "bf-appl.app.tmp." + std::to_string(::getpid()) + "." +
                             std::to_string(n);
    fs::create_symlink("victim", name);
    names.push_back(name);
  }
  const app::SaveResult r = app::WriteApplicationFile();
  EXPECT_TRUE(r.saved) << r.reason;
  EXPECT_EQ(ReadFile("victim"), earlier_);
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
  // All 102 names must still be there, the planted links included, with no temporary file beside
  // them.
  ExpectOnly(names);
}

// The temporary file's name, read back through the descriptor the writer
// writes to.
std::vector<std::string> temp_names;
// Relies on Linux's /proc/self/fd, where each open descriptor is a link to its file. A save may
// call this several times, so a name equal to the last one recorded is not added again; three
// saves then give three names.
ssize_t RecordNameAndWrite(int fd, const void* data, size_t size) {
  char link[PATH_MAX];
  // readlink adds no terminating NUL, so the string below is built from the returned length.
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link,
                               sizeof link - 1);
  if (n > 0) {
    const std::string name = fs::path(std::string(link, static_cast<size_t>(n))).filename();
    if (temp_names.empty() || temp_names.back() != name) temp_names.push_back(name);
  }
  return ::write(fd, data, size);
}

TEST_F(WriteApplicationFileTest, TemporaryNamesAreRandomNotCounted) {
  temp_names.clear();
  app::SetWriteBytes(&RecordNameAndWrite);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(app::WriteApplicationFile().saved);
  ASSERT_EQ(temp_names.size(), 3u);
  const std::string prefix = "bf-appl.app.tmp.";
  for (const std::string& name : temp_names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(name.rfind(prefix, 0), 0u);
    const std::string suffix = name.substr(prefix.size());
    EXPECT_EQ(suffix.size(), 12u);
    EXPECT_EQ(suffix.find(std::to_string(::getpid())), std::string::npos);
  }
  EXPECT_NE(temp_names[0], temp_names[1]);
  EXPECT_NE(temp_names[1], temp_names[2]);
  ExpectOnly({"bf-appl.app", "bf-appl.app~"});
}

TEST_F(WriteApplicationFileTest, ASignalMidSaveRemovesTheTemporaryFile) {
  // What the terminal's handler does on a signal, done from inside a write.
  app_test::WriteFile("bf-appl.app", earlier_);
  app::SetWriteBytes([](int fd, const void* data, size_t size) -> ssize_t {
    bfentry::con::RemoveRegisteredFile();
    return ::write(fd, data, size);
  });
  EXPECT_FALSE(app::WriteApplicationFile().saved);
  EXPECT_EQ(ReadFile("bf-appl.app"), earlier_);
  // The file was kept before the new one could take its place.
  EXPECT_EQ(ReadFile("bf-appl.app~"), earlier_);
  ExpectOnly({"bf-appl.app", "bf-appl.app~"});

  // After a save, or a failed one, no name stays registered: a later signal
  // removes nothing.
  app::SetWriteBytes(nullptr);
  ASSERT_TRUE(app::WriteApplicationFile().saved);
  bfentry::con::RemoveRegisteredFile();
  write_budget = 10;
  app::SetWriteBytes(&WriteWithinBudget);
  ASSERT_FALSE(app::WriteApplicationFile().saved);
  app_test::WriteFile("bf-appl.app.keep", earlier_);
  bfentry::con::RemoveRegisteredFile();
  ExpectOnly({"bf-appl.app", "bf-appl.app.keep", "bf-appl.app~"});
  EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
  EXPECT_EQ(ReadFile("bf-appl.app~"), earlier_);
}

// Sets the umask for the lifetime of the object.
class Umask {
 public:
  // umask returns the mask it replaces, which is the value the destructor puts back.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }
  // A copy would restore the mask a second time, perhaps after another one had been set.
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t previous_;
};

TEST_F(WriteApplicationFileTest, TheSavedFileKeepsTheModeOfTheOneItReplaces) {
  struct Case {
    const char* what;
    int existing;  // the earlier file's mode; -1: no earlier file
    mode_t umask;
    mode_t expected;
  };
  const Case cases[] = {
      {"a private file stays private", 0600, 022, 0600},
      {"group-readable stays so, whatever the umask", 0640, 077, 0640},
      {"a mode wider than the umask allows is still the file's own", 0666, 077, 0666},
      {"read-only for everyone, the owner included", 0444, 022, 0444},
      {"set-user-id is not handed on", 04755, 022, 0755},
      {"nor set-group-id", 02750, 022, 0750},
      {"nor the sticky bit", 01644, 022, 0644},
      {"nor all three", 07777, 022, 0777},
      {"a first file: 0666 less a umask of 022", -1, 022, 0644},
      {"a first file: 0666 less a umask of 077", -1, 077, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("bf-appl.app");
    const Umask mask(c.umask);
    if (c.existing >= 0) {
      app_test::WriteFile("bf-appl.app", earlier_);
      ASSERT_EQ(::chmod("bf-appl.app", static_cast<mode_t>(c.existing)), 0);
    }
    const app::SaveResult r = app::WriteApplicationFile();
    ASSERT_TRUE(r.saved) << r.reason;
    struct stat st{};
    ASSERT_EQ(::stat("bf-appl.app", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(ReadFile("bf-appl.app"), Fixture("full-page.expected"));
  }
}

TEST_F(WriteApplicationFileTest, TheSavedFileKeepsTheGroupOfTheOneItReplaces) {
  // A group we may give a file: any, for root; else one of our other groups.
  gid_t group = 0;
  if (::geteuid() == 0) {
    group = 4242;
  } else {
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    // Stops at the first group other than the effective one; 0 means none found yet. If getgroups
    // fails it returns -1, the loop does not run and the test is skipped.
    for (int i = 0; i < n && group == 0; ++i)
      if (groups[i] != ::getegid()) group = groups[i];
    if (group == 0) GTEST_SKIP() << "no second group to give the file";
  }
  app_test::WriteFile("bf-appl.app", earlier_);
  // An owner of -1 leaves the owner as it is and changes only the group.
  ASSERT_EQ(::chown("bf-appl.app", static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod("bf-appl.app", 0640), 0);
  ASSERT_TRUE(app::WriteApplicationFile().saved);
  struct stat st{};
  ASSERT_EQ(::stat("bf-appl.app", &st), 0);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(WriteApplicationFileTest, ReadOnlyDirectoryIsReportedAndKeepsTheEarlierFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  app_test::WriteFile("bf-appl.app", earlier_);
  // Read and execute still allow listing and entering the directory, but creating or renaming an
  // entry needs write permission.
  fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  const app::SaveResult r = app::WriteApplicationFile();
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.reason, std::strerror(EACCES));
  EXPECT_EQ(ReadFile("bf-appl.app"), earlier_);
  ExpectOnly({"bf-appl.app"});
}

// --- Temporary files left behind

TEST(IsStaleTemporary, OnlyTheWritersOwnOldFilesOfTheUser) {
  const struct timespec started{1'000'000, 500'000'000};
  struct Case {
    const char* what;
    std::string name;
    mode_t type;
    uid_t owner;
    struct timespec written;
    bool stale;
  };
  const std::string name = "bf-appl.app.tmp.Ab3dEf6hIj9Z";
  const struct timespec old{999'000, 0};
  const Case cases[] = {
      {"a temporary of an earlier run", name, S_IFREG, 1000, old, true},
      {"written just over a second before the start", name, S_IFREG, 1000, {999'999, 400'000'000}, true},
      {"written within the second before the start", name, S_IFREG, 1000, {999'999, 600'000'000}, false},
      {"written after the start", name, S_IFREG, 1000, {1'000'001, 0}, false},
      {"another user's", name, S_IFREG, 1001, old, false},
      {"a symbolic link", name, S_IFLNK, 1000, old, false},
      {"a directory", name, S_IFDIR, 1000, old, false},
      {"a suffix one short", name.substr(0, name.size() - 1), S_IFREG, 1000, old, false},
      {"a suffix one long", name + "x", S_IFREG, 1000, old, false},
      {"a character the writer never uses", "bf-appl.app.tmp.Ab3dEf6hIj9-", S_IFREG, 1000, old, false},
      {"the kept file", "bf-appl.app~", S_IFREG, 1000, old, false},
      {"the file itself", "bf-appl.app", S_IFREG, 1000, old, false},
      {"another prefix", "bf-appl.apq.tmp.Ab3dEf6hIj9Z", S_IFREG, 1000, old, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat st{};
    st.st_mode = c.type | 0644;
    st.st_uid = c.owner;
    st.st_mtim = c.written;
    EXPECT_EQ(app::IsStaleTemporary(c.name, st, 1000, started), c.stale);
  }
}

TEST(RemoveStaleTemporaries, RemovesOldTemporariesAndNothingElse) {
  app_test::ScratchDir dir;
  const std::vector<std::string> old = {"bf-appl.app.tmp.AAAAAAAAAAAA", "bf-appl.app.tmp.zzzzzzzzzzz9"};
  const std::vector<std::string> kept = {"bf-appl.app", "bf-appl.app~", "bf-appl.app.tmp.new000000000",
                                         "bf-appl.app.tmp.short", "notes"};
  for (const auto& n : old) app_test::WriteFile(n, "x");
  for (const auto& n : kept) app_test::WriteFile(n, "x");
  fs::create_symlink("notes", "bf-appl.app.tmp.LINKLINKLINK");
  const struct timeval an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  for (const std::string& n : {old[0], old[1], kept[0], kept[1], kept[3], kept[4]})
    ASSERT_EQ(::utimes(n.c_str(), an_hour_ago), 0);
  ASSERT_EQ(::lutimes("bf-appl.app.tmp.LINKLINKLINK", an_hour_ago), 0);

  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  EXPECT_EQ(app::RemoveStaleTemporaries(dir.path().string(), now), 2);
  std::vector<std::string> expected = kept;
  expected.push_back("bf-appl.app.tmp.LINKLINKLINK");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(app_test::DirectoryNames(), expected);
}

}  // namespace
