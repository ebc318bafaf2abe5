// One call along an object path: "ActiveWorkbook.Worksheets(1).Cells(2,3).Value"
// walks from the root object member by member, each with its arguments in
// parentheses as JSON values; the last member is called, or put.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform.h"

namespace call {

struct PathStep {
  std::string name;
  nlohmann::json arguments = nlohmann::json::array();
};

// The steps of `path`; throws std::invalid_argument saying what is wrong.
std::vector<PathStep> ParsePath(const std::string& path);

struct Call {
  std::vector<PathStep> steps;           // the last one is the member called
  nlohmann::json named = nlohmann::json::object();  // named arguments of the last
  std::optional<nlohmann::json> put;     // a value to put instead of a call
};

// Runs `call` from `root`; the result as JSON, or throws CallFailure.
nlohmann::json RunCall(IDispatch* root, const Call& call);

struct CallFailure {
  std::string message;
};

}  // namespace call
