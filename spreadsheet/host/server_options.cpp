#include "server_options.h"

#include <charconv>
#include <filesystem>

namespace host {

const char* const kServerUsage =
    "Usage: spreadsheet_server [options]\n"
    "\n"
    "The spreadsheet application \"Excel.Application.8\" in a process of its own.\n"
    "Started by a user, it registers its Application as the running instance,\n"
    "which clients attach to, and ends once a client has called Quit and no\n"
    "client holds a reference any more. Started by COM with -Embedding, it\n"
    "offers its class for activation, registers its first Application as the\n"
    "running instance until Quit, and ends once no client holds a reference.\n"
    "\n"
    "Options:\n"
    "  --working-folder DIR  where SaveAs puts relative file names\n"
    "                        (default: the directory it was started in)\n"
    "  --preview-folder DIR  where PrintPreview writes its pages as PNG files\n"
    "                        (default: the working folder)\n"
    "  --trace FILE          replaces FILE with one line per call: the object,\n"
    "                        the DISPID, the kind, every argument and the\n"
    "                        HRESULT (a link, or a file of another user, is\n"
    "                        refused untouched)\n"
    "  --exit-after-calls N  for tests: ends abruptly, as a crash would, when\n"
    "                        call N+1 arrives\n"
    "  --hang-after-calls N  for tests: stops answering for good when call N+1\n"
    "                        arrives\n"
    "  --table-folder        prints the folder of this user's running object\n"
    "                        table, or on standard error why no safe one exists\n"
    "  -Embedding            started by COM for automation\n"
    "  --help                shows this text\n";

namespace {

std::filesystem::path Absolute(const std::string& path) { return std::filesystem::absolute(path); }

}  // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& arguments, std::string& error) {
  ServerOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--table-folder") {
      options.tableFolder = true;
      continue;
    }
    if (argument == "-Embedding" || argument == "/Embedding") {
      options.embedding = true;
      continue;
    }
    bool takesValue = argument == "--working-folder" || argument == "--preview-folder" || argument == "--trace" ||
                      argument == "--exit-after-calls" || argument == "--hang-after-calls";
    if (!takesValue) {
      error = "unknown option \"" + argument + "\"";
      return std::nullopt;
    }
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
      error = argument + " needs a value";
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (argument == "--working-folder") {
      options.settings.workingFolder = Absolute(value);
    } else if (argument == "--preview-folder") {
      options.settings.previewFolder = Absolute(value);
    } else if (argument == "--trace") {
      options.settings.traceFile = Absolute(value);
    } else {
      long count = 0;
      auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (failure != std::errc() || end != value.data() + value.size() || count < 0) {
        error = argument + " needs a count of calls, not \"" + value + "\"";
        return std::nullopt;
      }
      (argument == "--exit-after-calls" ? options.exitAfterCalls : options.hangAfterCalls) = count;
    }
  }
  for (const auto* folder : {&options.settings.workingFolder, &options.settings.previewFolder}) {
    if (!folder->empty() && !std::filesystem::is_directory(*folder)) {
      error = "no such folder: " + folder->string();
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace host
