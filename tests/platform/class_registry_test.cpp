#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "class_registry.h"
#include "guid_text.h"
#include "test_files.h"

namespace {

using platform::ClassEntry;
using platform::ParseClassLine;
using platform::ParseClassRegistry;
using platform::ServerKind;

constexpr CLSID kExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

TEST(GuidText, ReadsAndWritesTheRegistrySpelling) {
  std::optional<GUID> read = platform::ParseGuidText("{00024500-0000-0000-c000-000000000046}");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, kExcel);
  EXPECT_EQ(platform::FormatGuidText(kExcel), "{00024500-0000-0000-C000-000000000046}");
  for (const char* bad : {"", "{00024500-0000-0000-C000-00000000004}", "00024500-0000-0000-C000-000000000046",
                          "{00024500-0000-0000-C000-00000000004G}", "{00024500+0000-0000-C000-000000000046}",
                          "{00024500-0000-0000-C000-000000000046}x"})
    EXPECT_FALSE(platform::ParseGuidText(bad)) << bad;
}

struct LineCase {
  const char* shows;
  const char* line;
  bool accepted;
  ServerKind kind = ServerKind::kRegisteredInProcess;
  std::u16string progId = {};
  std::string path = {};
};

TEST(ClassRegistry, Lines) {
  const LineCase cases[] = {
      {"CLSID and ProgID only", "{00024500-0000-0000-C000-000000000046} Excel.Application.8", true,
       ServerKind::kRegisteredInProcess, u"Excel.Application.8"},
      {"a local server, relative path", "{00024500-0000-0000-C000-000000000046} Excel.Application.8 local spreadsheet_server",
       true, ServerKind::kLocal, u"Excel.Application.8", "/reg/spreadsheet_server"},
      {"an inproc server, absolute path", "{00024500-0000-0000-C000-000000000046}\tA.B inproc /lib/a.so", true,
       ServerKind::kInproc, u"A.B", "/lib/a.so"},
      {"a path with blanks in it", "{00024500-0000-0000-C000-000000000046} A.B inproc my libs/a b.so  ", true,
       ServerKind::kInproc, u"A.B", "/reg/my libs/a b.so"},
      {"a comment after the entry", "{00024500-0000-0000-C000-000000000046} A.B # the spreadsheet", true,
       ServerKind::kRegisteredInProcess, u"A.B"},
      {"a '#' inside a field is no comment", "{00024500-0000-0000-C000-000000000046} A#B", true,
       ServerKind::kRegisteredInProcess, u"A#B"},
      {"Windows line end", "{00024500-0000-0000-C000-000000000046} A.B local x\r", true, ServerKind::kLocal, u"A.B",
       "/reg/x"},
      {"a UTF-8 ProgID", "{00024500-0000-0000-C000-000000000046} \xC3\x9C" "ber.1", true,
       ServerKind::kRegisteredInProcess, u"\u00DCber.1"},
      {"leading blanks", "   {00024500-0000-0000-C000-000000000046} A.B", true, ServerKind::kRegisteredInProcess,
       u"A.B"},
      {"blank line", "   ", false},
      {"comment line", "# {00024500-0000-0000-C000-000000000046} A.B", false},
      {"no ProgID", "{00024500-0000-0000-C000-000000000046}", false},
      {"a bad CLSID", "{00024500-0000-0000-C000-00000000004} A.B", false},
      {"no braces", "00024500-0000-0000-C000-000000000046 A.B", false},
      {"an unknown kind", "{00024500-0000-0000-C000-000000000046} A.B remote x", false},
      {"a kind without a path", "{00024500-0000-0000-C000-000000000046} A.B inproc", false},
      {"a kind with a comment for a path", "{00024500-0000-0000-C000-000000000046} A.B local # x", false},
      {"a ProgID that is no UTF-8", "{00024500-0000-0000-C000-000000000046} A\xFF", false},
      {"an overlong UTF-8 form", "{00024500-0000-0000-C000-000000000046} \xC0\xAE", false},
  };
  for (const LineCase& c : cases) {
    std::optional<ClassEntry> entry = ParseClassLine(c.line, "/reg");
    ASSERT_EQ(entry.has_value(), c.accepted) << c.shows;
    if (!entry) continue;
    EXPECT_EQ(entry->clsid, kExcel) << c.shows;
    EXPECT_EQ(entry->kind, c.kind) << c.shows;
    EXPECT_TRUE(entry->progId == c.progId) << c.shows;
    EXPECT_EQ(entry->path, c.path) << c.shows;
  }
}

TEST(ClassRegistry, CurrentVersionLines) {
  struct Case {
    const char* shows;
    const char* line;
    bool accepted;
    std::u16string progId = {};
    std::u16string currentVersion = {};
  };
  const Case cases[] = {
      {"the version-independent ProgID and its current version", "Excel.Application CurVer Excel.Application.8",
       true, u"Excel.Application", u"Excel.Application.8"},
      {"tabs, a comment and a Windows line end", "\tA\tCurVer\tA.1 # current\r", true, u"A", u"A.1"},
      {"UTF-8 names", "\xC3\x9C" "ber CurVer \xC3\x9C" "ber.1", true, u"\u00DCber", u"\u00DCber.1"},
      {"no current version", "A CurVer", false},
      {"a field too many", "A CurVer A.1 A.2", false},
      {"the keyword in another case", "A curver A.1", false},
      {"another keyword", "A CLSID A.1", false},
      {"a class line", "{00024500-0000-0000-C000-000000000046} A.1 local x", false},
      {"a CLSID for the ProgID", "{00024500-0000-0000-C000-000000000046} CurVer A.1", false},
      {"a name that is no UTF-8", "A CurVer A\xFF", false},
  };
  for (const Case& c : cases) {
    std::optional<platform::CurrentVersionEntry> entry = platform::ParseCurrentVersionLine(c.line);
    ASSERT_EQ(entry.has_value(), c.accepted) << c.shows;
    if (!entry) continue;
    EXPECT_TRUE(entry->progId == c.progId) << c.shows;
    EXPECT_TRUE(entry->currentVersion == c.currentVersion) << c.shows;
  }
  EXPECT_FALSE(ParseClassLine("Excel.Application CurVer Excel.Application.8", "/reg"));
}

TEST(ClassRegistry, MalformedLinesAreSkippedAndTheRestKeptInOrder) {
  platform::ClassRegistry registry = ParseClassRegistry(
      "# classes\n"
      "{00000000-0000-0000-0000-000000000001} First.1\n"
      "garbage\n"
      "First CurVer First.1\n"
      "{00000000-0000-0000-0000-000000000002} Second.1 local server\n"
      "Second CurVer\n"
      "{00000000-0000-0000-0000-000000000003} Third.1 inproc",  // no path, and no final line end
      "/reg");
  ASSERT_EQ(registry.classes.size(), 2u);
  EXPECT_TRUE(registry.classes[0].progId == u"First.1");
  EXPECT_TRUE(registry.classes[1].progId == u"Second.1");
  EXPECT_EQ(registry.classes[1].path, "/reg/server");
  ASSERT_EQ(registry.currentVersions.size(), 1u);
  EXPECT_TRUE(registry.currentVersions[0].progId == u"First");
}

TEST(ClassRegistry, FoundThroughTheEnvironmentElseBesideTheExecutable) {
  setenv("XLFILL_COM_CLASSES", "elsewhere/classes.txt", 1);
  EXPECT_EQ(platform::ClassRegistryPath(), "elsewhere/classes.txt");
  unsetenv("XLFILL_COM_CLASSES");
  std::string path = platform::ClassRegistryPath();
  const std::string name = "/com_classes.txt";
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size()), name);
  EXPECT_EQ(path.front(), '/');
}

// The registry says which programs start and which libraries load, so a file
// that anyone but this user or root could have written counts as missing,
// and so does anything that is not a regular file of bounded size: reading
// a FIFO would wait for good, a device would never end.
TEST(ClassRegistry, OnlyAFileNobodyElseCouldWriteIsRead) {
  namespace fs = std::filesystem;
  const std::string line = "{00024500-0000-0000-C000-000000000046} Excel.Application.8 local server\n";
  auto writeIn = [](const fs::path& folder, const std::string& text) {
    fs::path file = folder / "registry.txt";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  };
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
    bool trusted;
    bool needsRoot = false;
  } cases[] = {
      {"this user's file", [&](const fs::path& f) { return writeIn(f, line); }, true},
      {"writable by the group",
       [&](const fs::path& f) {
         fs::path file = writeIn(f, line);
         fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
         return file;
       },
       false},
      {"writable by others",
       [&](const fs::path& f) {
         fs::path file = writeIn(f, line);
         fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
         return file;
       },
       false},
      {"in a folder others may write",
       [&](const fs::path& f) {
         fs::path open = f / "open";
         fs::create_directory(open);
         fs::permissions(open, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
         return writeIn(open, line);
       },
       false},
      {"a link to a file in a folder others may write",
       [&](const fs::path& f) {
         fs::path open = f / "open";
         fs::create_directory(open);
         fs::permissions(open, fs::perms::all, fs::perm_options::replace);
         fs::create_symlink(writeIn(open, line), f / "link.txt");
         return f / "link.txt";
       },
       false},
      {"larger than the bound",
       [&](const fs::path& f) {
         return writeIn(f, line + std::string(platform::kClassRegistryMaxBytes, '#'));
       },
       false},
      {"a FIFO",
       [&](const fs::path& f) {
         EXPECT_EQ(mkfifo((f / "fifo").c_str(), 0600), 0);
         return f / "fifo";
       },
       false},
      {"a device that never ends", [&](const fs::path&) { return fs::path("/dev/zero"); }, false},
      {"a file of another user",
       [&](const fs::path& f) {
         fs::path file = writeIn(f, line);
         EXPECT_EQ(chown(file.c_str(), 65534, 65534), 0);
         return file;
       },
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) continue;
    platform_test::TemporaryFolder folder;
    setenv("XLFILL_COM_CLASSES", c.make(folder.path()).c_str(), 1);
    EXPECT_EQ(platform::LoadClassRegistry().classes.size(), c.trusted ? 1u : 0u);
    unsetenv("XLFILL_COM_CLASSES");
  }
}

}  // namespace
