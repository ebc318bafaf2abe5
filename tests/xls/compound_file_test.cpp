// The container at the sizes where its layout changes, read back by libolecf's olecfexport.
#include <gtest/gtest.h>

#include "compound_file.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

struct SizeCase {
  const char* name;
  std::size_t stream_bytes;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class CompoundFileSize : public ::testing::TestWithParam<SizeCase> {};

// A stream of `size` bytes, none of its sectors alike.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 512) & 0xFF);
  return bytes;
}

TEST_P(CompoundFileSize, StreamReadsBackByteForByte) {
  ScratchFolder folder;
  std::string stream = Pattern(GetParam().stream_bytes);
  std::vector<std::uint8_t> file = BuildCompoundFile(
      u"Workbook", std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));
  WriteFileBytes(folder / "file.cfb", std::string(file.begin(), file.end()));

  CommandResult run = RunCommand("olecfexport -t " + Quoted(folder / "out") + " " + Quoted(folder / "file.cfb") + " 2>&1");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::string exported = ReadFileBytes(folder / "out.export" / "Workbook" / "StreamData.bin");
  // Short streams are padded with zeros to 4096 bytes, so that no mini stream is needed.
  std::string expected = stream + std::string(stream.size() < 4096 ? 4096 - stream.size() : 0, '\0');
  ASSERT_EQ(exported.size(), expected.size());
  EXPECT_TRUE(exported == expected);
}

// 109 FAT sectors are listed in the header and cover 13,952 sectors; the stream, the directory
// sector and the FAT itself share them. Beyond that DIFAT sectors list the FAT, 127 each.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CompoundFileSize,
    ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1}, SizeCase{"JustUnderTheMiniStreamCutoff", 4095},
                      SizeCase{"AtTheMiniStreamCutoff", 4096}, SizeCase{"PartSector", 4097},
                      SizeCase{"FirstFatSectorFull", 126 * 512}, SizeCase{"SecondFatSector", 126 * 512 + 1},
                      SizeCase{"HeaderListsTheWholeFat", 13842 * 512},
                      SizeCase{"FirstDifatSector", 13843 * 512},
                      SizeCase{"FirstDifatSectorFull", 29970 * 512},
                      SizeCase{"SecondDifatSector", 29971 * 512 - 100},
                      SizeCase{"StreamReachesIntoTheSecondDifatSector", 30400 * 512}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xls::testing
