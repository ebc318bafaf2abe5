#include "staged_png.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace preview {
namespace {

PreviewError ErrorFromErrno(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return PreviewError::kPathNotFound;
    case EISDIR:
      return PreviewError::kIsAFolder;
    case EACCES:
    case EPERM:
    case EROFS:
      return PreviewError::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return PreviewError::kDiskFull;
    case ENOMEM:
      return PreviewError::kOutOfMemory;
    default:
      return PreviewError::kIoError;
  }
}

PreviewStatus Failure(int code, const char* action, const std::filesystem::path& file) {
  return {ErrorFromErrno(code),
          std::string("cannot ") + action + " \"" + file.string() + "\": " + std::strerror(code)};
}

// A name no other writer picks: the process id and a count within it.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> count{0};
  std::filesystem::path name = target;
  name.replace_filename("." + target.filename().string() + ".tmp" + std::to_string(getpid()) +
                        "-" + std::to_string(count++));
  return name;
}

struct PngSink {
  int descriptor = -1;
  int error = 0;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PngSink*>(closure);
  while (length > 0) {
    const ssize_t written = write(sink->descriptor, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      sink->error = written < 0 ? errno : ENOSPC;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

StagedPng::StagedPng(StagedPng&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})), target_(std::move(other.target_)) {}

StagedPng& StagedPng::operator=(StagedPng&& other) noexcept {
  if (this != &other) {
    Discard();
    temporary_ = std::exchange(other.temporary_, {});
    target_ = std::move(other.target_);
  }
  return *this;
}

StagedPng::~StagedPng() { Discard(); }

void StagedPng::Discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

PreviewStatus StagedPng::Write(cairo_surface_t* surface, const std::filesystem::path& target) {
  Discard();
  target_ = target;
  std::filesystem::path temporary = TemporaryBeside(target);
  const int descriptor =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return Failure(errno, "create", target);
  temporary_ = std::move(temporary);

  PngSink sink{descriptor, 0};
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, WriteToSink, &sink);
  int error = sink.error;
  if (status != CAIRO_STATUS_SUCCESS && error == 0) {
    error = status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : EIO;
  }
  if (error == 0 && fsync(descriptor) != 0) error = errno;
  if (close(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) {
    Discard();
    return Failure(error, "write", target);
  }
  return {};
}

PreviewStatus StagedPng::Commit() {
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Discard();
    return Failure(error, "replace", target_);
  }
  temporary_.clear();
  return {};
}

}  // namespace preview
