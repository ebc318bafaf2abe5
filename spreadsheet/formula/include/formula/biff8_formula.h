// Formulas read back from the parsed form of Excel 97 files: the tokens of a FORMULA record
// become the formula the engine calculates and prints.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "formula/expression.h"

namespace formula {

// The name of the sheet a file's EXTERNSHEET entry names; none for an entry outside the
// workbook or of several sheets, whose references read back as #REF!.
using SheetOfEntry = std::function<std::optional<std::u16string>(std::uint16_t entry)>;

// The formula of the tokens of the cell at (hostRow, hostColumn), zero-based; none for tokens
// this server does not read: shared and array formulas, defined and external names, array
// constants, functions it knows by no number, and tokens that break the format's rules.
std::optional<Formula> FormulaOfBiff8Tokens(std::span<const std::uint8_t> tokens, int hostRow, int hostColumn,
                                            const SheetOfEntry& sheetOf);

}  // namespace formula
