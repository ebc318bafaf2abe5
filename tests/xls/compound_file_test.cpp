// The container at the sizes where its layout changes, read back by libolecf's olecfexport, and
// the size limit of a version-3 file.
#include <gtest/gtest.h>

#include "compound_file.h"
#include "xls_test_support.h"

namespace xls::testing {
namespace {

// `size` bytes, none of their sectors alike; `seed` tells streams apart.
std::string Pattern(std::size_t size, int seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 512 + seed * 31) & 0xFF);
  return bytes;
}

Bytes AsBytes(const std::string& text) { return Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

// Writes the file's pieces and exports its streams with olecfexport; returns the export folder.
std::filesystem::path WriteAndExport(const ScratchFolder& folder, std::span<const StreamSource> streams) {
  CompoundFile file(streams);
  std::string bytes;
  for (Bytes piece : file.Pieces()) bytes.append(reinterpret_cast<const char*>(piece.data()), piece.size());
  EXPECT_EQ(bytes.size(), file.size());
  EXPECT_EQ(bytes.size() % 512, 0u);
  WriteFileBytes(folder / "file.cfb", bytes);
  CommandResult run = RunCommand("olecfexport -t " + Quoted(folder / "out") + " " + Quoted(folder / "file.cfb") + " 2>&1");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  return folder / "out.export";
}

struct SizeCase {
  const char* name;
  std::size_t stream_bytes;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class CompoundFileAtSize : public ::testing::TestWithParam<SizeCase> {};

// A regular stream in two pieces reads back whole; a short one is padded with zeros to 4096
// bytes and stays out of the mini stream.
TEST_P(CompoundFileAtSize, RegularStreamReadsBackByteForByte) {
  ScratchFolder folder;
  std::string stream = Pattern(GetParam().stream_bytes);
  std::size_t half = stream.size() / 2;
  std::string first = stream.substr(0, half), second = stream.substr(half);
  const StreamSource streams[] = {{u"Workbook", {AsBytes(first), AsBytes(second)}, true}};
  std::filesystem::path exported = WriteAndExport(folder, streams);

  std::string read = ReadFileBytes(exported / "Workbook" / "StreamData.bin");
  std::string expected = stream + std::string(stream.size() < 4096 ? 4096 - stream.size() : 0, '\0');
  ASSERT_EQ(read.size(), expected.size());
  EXPECT_TRUE(read == expected);
  EXPECT_EQ(std::filesystem::file_size(folder / "file.cfb"), CompoundFileSize(std::vector<std::uint64_t>{expected.size()}));
}

// 109 FAT sectors are listed in the header and cover 13,952 sectors; the stream, the directory
// sector and the FAT itself share them. Beyond that DIFAT sectors list the FAT, 127 each.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CompoundFileAtSize,
    ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneByte", 1}, SizeCase{"JustUnderTheMiniStreamCutoff", 4095},
                      SizeCase{"AtTheMiniStreamCutoff", 4096}, SizeCase{"PartSector", 4097},
                      SizeCase{"FirstFatSectorFull", 126 * 512}, SizeCase{"SecondFatSector", 126 * 512 + 1},
                      SizeCase{"HeaderListsTheWholeFat", 13842 * 512},
                      SizeCase{"FirstDifatSector", 13843 * 512},
                      SizeCase{"FirstDifatSectorFull", 29970 * 512},
                      SizeCase{"SecondDifatSector", 29971 * 512 - 100},
                      SizeCase{"StreamReachesIntoTheSecondDifatSector", 30400 * 512}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Short streams share the mini stream in 64-byte sectors, beside a regular one; the mini FAT
// needs a second sector past 128 mini sectors. Every stream reads back as it was.
TEST(CompoundFileStreams, MiniStreamsBesideARegularStream) {
  struct Case {
    const char* name;
    std::vector<std::size_t> mini_sizes;
  };
  const Case cases[] = {
      {"one byte, one sector, a sector and a byte", {1, 64, 65}},
      {"empty and just under the cutoff", {0, 4095}},
      {"more than 128 mini sectors", {4095, 4095, 4095, 100}},
      {"five streams, two directory sectors", {10, 20, 30, 40, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::string regular = Pattern(10000);
    std::vector<std::string> minis;
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < c.mini_sizes.size(); ++i) {
      minis.push_back(Pattern(c.mini_sizes[i], static_cast<int>(i) + 1));
      names.push_back(u"\x05Stream" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    }
    std::vector<StreamSource> streams = {{u"Workbook", {AsBytes(regular)}, true}};
    for (std::size_t i = 0; i < minis.size(); ++i) streams.push_back({names[i], {AsBytes(minis[i])}});
    std::filesystem::path exported = WriteAndExport(folder, streams);

    EXPECT_TRUE(ReadFileBytes(exported / "Workbook" / "StreamData.bin") == regular);
    for (std::size_t i = 0; i < minis.size(); ++i) {
      std::string exported_name = "\\x05Stream" + std::string(1, static_cast<char>('A' + i));
      EXPECT_TRUE(ReadFileBytes(exported / exported_name / "StreamData.bin") == minis[i]) << exported_name;
    }
  }
}

// A version-3 file may not exceed 2 GB: the largest stream that fits, and one sector more.
TEST(CompoundFileLimit, TwoGigabytesIsTheMost) {
  std::uint64_t fits = 0;
  for (std::uint64_t step = std::uint64_t{1} << 31; step >= 512; step /= 2) {
    std::uint64_t candidate = fits + step;
    if (CompoundFileSize(std::vector<std::uint64_t>{candidate, 400, 300}) <= kMaxCompoundFileBytes) fits = candidate;
  }
  // The FAT, the DIFAT, the directory, the mini stream and the header take the rest.
  EXPECT_GT(fits, kMaxCompoundFileBytes - 20 * 1024 * 1024);
  EXPECT_EQ(CompoundFileSize(std::vector<std::uint64_t>{fits, 400, 300}) <= kMaxCompoundFileBytes, true);
  EXPECT_GT(CompoundFileSize(std::vector<std::uint64_t>{fits + 512, 400, 300}), kMaxCompoundFileBytes);
}

}  // namespace
}  // namespace xls::testing
