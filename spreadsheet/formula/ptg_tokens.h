// The token numbers of the parsed formulas of Excel 97 files, in their reference class; the
// value class adds kValueClass, the array class twice that.
#pragma once

#include <cstdint>

namespace formula {

enum Ptg : std::uint8_t {
  kExp = 0x01, kTbl = 0x02,
  kAdd = 0x03, kSub = 0x04, kMul = 0x05, kDiv = 0x06, kPower = 0x07, kConcat = 0x08, kLt = 0x09, kLe = 0x0A,
  kEq = 0x0B, kGe = 0x0C, kGt = 0x0D, kNe = 0x0E, kIsect = 0x0F, kUnion = 0x10, kRange = 0x11, kUplus = 0x12,
  kUminus = 0x13, kPercent = 0x14, kParen = 0x15, kMissArg = 0x16, kStr = 0x17, kAttr = 0x19, kErr = 0x1C,
  kBool = 0x1D, kInt = 0x1E, kNum = 0x1F,
  kFunc = 0x21, kFuncVar = 0x22, kRef = 0x24, kArea = 0x25, kMemArea = 0x26, kMemErr = 0x27, kMemNoMem = 0x28,
  kMemFunc = 0x29, kRefErr = 0x2A, kAreaErr = 0x2B, kRef3d = 0x3A, kArea3d = 0x3B, kRefErr3d = 0x3C,
  kAreaErr3d = 0x3D,
};
inline constexpr std::uint8_t kValueClass = 0x20;  // added to a reference-class token
inline constexpr std::uint8_t kFirstClassToken = 0x20;  // tokens from here on come in three classes

// PtgAttr's kinds, one bit each.
inline constexpr std::uint8_t kAttrChoose = 0x04;  // followed by a jump table
inline constexpr std::uint8_t kAttrSum = 0x10;     // SUM of the one operand before it

}  // namespace formula
