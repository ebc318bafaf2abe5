// xlfill-call: calls on an automation object from shell scripts.
//
//   xlfill-call PROGID PATH [ARG...] [--put VALUE]   one call, its result as a JSON line
//   xlfill-call --json PROGID < calls.jsonl          one call a line, one result line each
//
// The object is the running instance of PROGID, else a new one.
#include <cstring>
#include <iostream>
#include <string>

#include "call/call_path.h"
#include "call/utf.h"
#include "platform.h"
#include "platform/com_ptr.h"

namespace {

// Status 2 means the command line or its call was malformed. In --json mode a malformed input line
// gives status 1 instead, because Run turns it into a CallFailure.
constexpr int kUsageStatus = 2;
constexpr int kFailedStatus = 1;

const char kUsage[] =
    "usage: xlfill-call PROGID PATH [ARG...] [--put VALUE]\n"
    "       xlfill-call --json PROGID < calls.jsonl\n"
    "PATH is members joined by '.', each with its arguments in parentheses as JSON\n"
    "values (ActiveWorkbook.Worksheets(1).Cells(2,3).Value). ARG is a JSON value or\n"
    "NAME=VALUE for a named argument; an ARG that is not JSON is a text. A line of\n"
    "--json is {\"path\": PATH, \"args\": [...], \"named\": {...}, \"put\": VALUE}, the\n"
    "last three optional. Each result is printed as {\"result\": VALUE}.\n";

// Parsing with exceptions off marks bad JSON as discarded, and the text itself is then the value.
// So 12 becomes a number, true a boolean and abc a text, while "12" with its quotes kept stays a
// text.
nlohmann::json Value(const std::string& text) {
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  return value.is_discarded() ? nlohmann::json(text) : value;
}

// Only letters, digits and underscores may stand before the first '='. After=3 is named, with
// `equals` at 5, while =A1+1 (nothing before the '=') and a quoted JSON text holding a '=' stay
// positional. `equals` is meaningful only when the result is true.
bool IsNamedArgument(const std::string& arg, std::size_t& equals) {
  equals = arg.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  for (std::size_t i = 0; i < equals; ++i)
    if (!std::isalnum(static_cast<unsigned char>(arg[i])) && arg[i] != '_') return false;
  return true;
}

// Any failure to get the running instance leads to creating a new one. A running instance that
// refuses IDispatch is an error, though, and no second one is started in its place.
platform::ComPtr<IDispatch> Attach(const std::string& progId) {
  std::u16string name = call::Utf16(progId);
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(name.c_str()), &clsid);
  if (FAILED(hr)) throw call::CallFailure{progId + ": no such class"};
  platform::ComPtr<IUnknown> running;
  platform::ComPtr<IDispatch> object;
  if (SUCCEEDED(GetActiveObject(clsid, nullptr, running.Put())))
    hr = running->QueryInterface(IID_IDispatch, object.PutVoid());
  else
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, object.PutVoid());
  if (FAILED(hr)) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    throw call::CallFailure{progId + ": cannot be reached (" + text + ")"};
  }
  return object;
}

// Checks the shape of the line before using it, since each wrong shape should be reported as
// std::invalid_argument, which Run prefixes with the line number.
call::Call CallOfLine(const std::string& line) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object() || !request.contains("path") || !request["path"].is_string())
    throw std::invalid_argument("a line is a JSON object with a \"path\" text");
  call::Call result;
  result.steps = call::ParsePath(request["path"].get<std::string>());
  if (request.contains("args")) {
    if (!request["args"].is_array()) throw std::invalid_argument("\"args\" is a JSON array");
    // These follow the arguments already in the path, so path Cells(2) with args [3] calls
    // Cells(2,3). ParsePath returns at least one step, which back() relies on.
    for (const auto& value : request["args"]) result.steps.back().arguments.push_back(value);
  }
  if (request.contains("named")) {
    if (!request["named"].is_object()) throw std::invalid_argument("\"named\" is a JSON object");
    result.named = request["named"];
  }
  // The key's presence decides, not its value: "put": null puts a null rather than making a call.
  if (request.contains("put")) result.put = request["put"];
  return result;
}

// Expects argv[2] to be the path, which main's count check ensures. If a name or --put is
// repeated, the last value wins.
call::Call CallOfArguments(int argc, char** argv) {
  call::Call result;
  result.steps = call::ParsePath(argv[2]);
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t equals = 0;
    if (arg == "--put") {
      // Checked before the index moves on, so that argv[++i] stays within the arguments. The value
      // is consumed here and never taken for an argument of its own.
      if (i + 1 == argc) throw std::invalid_argument("--put needs a value");
      result.put = Value(argv[++i]);
    } else if (IsNamedArgument(arg, equals)) {
      result.named[arg.substr(0, equals)] = Value(arg.substr(equals + 1));
    } else {
      result.steps.back().arguments.push_back(Value(arg));
    }
  }
  return result;
}

// All lines work on the same object, so what one call changes is there for the next. The first
// failing line ends the run, with the results of the earlier lines already printed.
int Run(IDispatch* object, bool lines, int argc, char** argv) {
  if (!lines) {
    std::cout << nlohmann::json{{"result", call::RunCall(object, CallOfArguments(argc, argv))}}.dump() << "\n";
    return 0;
  }
  std::string line;
  for (int number = 1; std::getline(std::cin, line); ++number) {
    // Blank lines give no result but still count, so the number in a message matches the line of
    // the input.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      // std::endl flushes each result, so a script talking through pipes can read it before
      // sending the next line.
      std::cout << nlohmann::json{{"result", call::RunCall(object, CallOfLine(line))}}.dump() << std::endl;
    } catch (const call::CallFailure& failure) {
      throw call::CallFailure{"line " + std::to_string(number) + ": " + failure.message};
    } catch (const std::invalid_argument& bad) {
      throw call::CallFailure{"line " + std::to_string(number) + ": " + bad.what()};
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool lines = argc >= 2 && std::strcmp(argv[1], "--json") == 0;
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  // With --json exactly the PROGID follows; a single call needs at least PROGID and PATH.
  if (lines ? argc != 3 : argc < 3) {
    std::cerr << kUsage;
    return kUsageStatus;
  }
  if (FAILED(CoInitialize(nullptr))) {
    std::cerr << "xlfill-call: COM is not available\n";
    return kFailedStatus;
  }
  // Stays at failure unless Run returns or a malformed call sets the usage status, so the
  // CallFailure branch only has to print.
  int status = kFailedStatus;
  try {
    // Released before COM goes.
    platform::ComPtr<IDispatch> object = Attach(lines ? argv[2] : argv[1]);
    status = Run(object.Get(), lines, argc, argv);
  } catch (const call::CallFailure& failure) {
    std::cerr << "xlfill-call: " << failure.message << "\n";
  } catch (const std::invalid_argument& bad) {
    std::cerr << "xlfill-call: " << bad.what() << "\n";
    status = kUsageStatus;
  }
  // Reached after success and after both kinds of caught failure, to balance the CoInitialize that
  // succeeded above.
  CoUninitialize();
  return status;
}
