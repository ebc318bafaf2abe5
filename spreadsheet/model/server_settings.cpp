/*
 * Fills in empty folders, the working folder first because the preview folder falls back on it.
 */
#include "model/server_settings.h"

namespace model {

ServerSettings ResolveSettings(ServerSettings settings) {
  if (settings.workingFolder.empty()) settings.workingFolder = std::filesystem::current_path();
  if (settings.previewFolder.empty()) settings.previewFolder = settings.workingFolder;
  return settings;
}

}  // namespace model
