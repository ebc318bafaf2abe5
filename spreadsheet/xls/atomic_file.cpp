/*
 * Saves a file by writing the new content to a temporary file in the target's folder, flushing and
 * closing it, and only then renaming it over the target, so a failed write leaves the old file as
 * it was. StagedFile does this in two steps, Write and then Commit, and owns the temporary file in
 * between: temporary_ is empty whenever there is nothing to commit or delete.
 * ReplaceFileAtomically runs both steps and then flushes the folder. The system calls sit in two
 * sets of functions with the same names, one for Windows and one for POSIX.
 */
#include "xls/atomic_file.h"

#include <atomic>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace xls {
namespace {

using Pieces = std::span<const std::span<const std::uint8_t>>;

// Atomic, so that saves running at once on several threads of the process draw different numbers.
std::atomic<unsigned> temporary_counter{0};

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  // A bare name such as "book.xls" has an empty parent path; "." stands for the current folder it
  // is relative to.
  return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

// A name in `folder` no other save uses: hidden, short (whatever the target's length), unique
// per process and call.
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder, unsigned long process_id) {
  return folder / (".xls-" + std::to_string(process_id) + "-" + std::to_string(temporary_counter++) + ".tmp");
}

SaveResult Failure(SaveError error, const std::filesystem::path& target, const std::string& what) {
  return {error, "cannot save '" + target.string() + "': " + what};
}

#ifdef _WIN32

SaveError ErrorFromSystem(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return SaveError::kPathNotFound;
    case ERROR_FILENAME_EXCED_RANGE:
      return SaveError::kNameTooLong;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SaveError::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SaveError::kDiskFull;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return SaveError::kOutOfMemory;
    default:
      return SaveError::kIoError;
  }
}

SaveResult SystemFailure(const std::filesystem::path& target, const std::string& step) {
  // Read before the message is built, since calls made on the way could overwrite the thread's
  // last error.
  DWORD code = GetLastError();
  return Failure(ErrorFromSystem(code), target, step + " (system error " + std::to_string(code) + ")");
}

// Creates a new temporary file beside `target`, writes `pieces` and flushes them to the disk. On
// failure no temporary file is left.
SaveResult WriteTemporary(const std::filesystem::path& target, Pieces pieces, std::filesystem::path& temporary) {
  HANDLE file = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name that exists, perhaps left by an ended process with the same number;
  // the next turn then tries the next counter value. Other errors end the loop.
  while (file == INVALID_HANDLE_VALUE) {
    temporary = TemporaryNameIn(FolderOf(target), GetCurrentProcessId());
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
      temporary.clear();
      return SystemFailure(target, "cannot create a file in its folder");
    }
  }
  auto abandon = [&](const std::string& step) {
    // The error is captured before the cleanup calls can change it. The handle is closed before
    // the deletion because the file was opened without sharing.
    SaveResult failure = SystemFailure(target, step);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    DeleteFileW(temporary.c_str());
    temporary.clear();
    return failure;
  };
  for (std::span<const std::uint8_t> bytes : pieces) {
    for (std::size_t done = 0; done < bytes.size();) {
      // WriteFile takes a 32-bit count, so a piece goes out in chunks of at most 1 GiB: 2.5 GiB
      // takes writes of 1, 1 and 0.5.
      DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return abandon("cannot write");
      done += written;
    }
  }
  if (!FlushFileBuffers(file)) return abandon("cannot flush");
  HANDLE closing = file;
  // Marked as closed beforehand, so that abandon does not close the same handle twice.
  file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(closing)) return abandon("cannot close");
  return {};
}

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  return MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void RemoveFile(const std::filesystem::path& file) { DeleteFileW(file.c_str()); }

// Moving with write-through has put the new name on the disk already.
void FlushFolderEntries(const std::filesystem::path&) {}

#else

SaveError ErrorFromSystem(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return SaveError::kPathNotFound;
    case ENAMETOOLONG:
      return SaveError::kNameTooLong;
    case EISDIR:
      return SaveError::kIsAFolder;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return SaveError::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return SaveError::kDiskFull;
    case ENOMEM:
      return SaveError::kOutOfMemory;
    default:
      return SaveError::kIoError;
  }
}

SaveResult SystemFailure(const std::filesystem::path& target, const std::string& step) {
  int code = errno;
  return Failure(ErrorFromSystem(code), target, step + ": " + std::strerror(code));
}

SaveResult WriteTemporary(const std::filesystem::path& target, Pieces pieces, std::filesystem::path& temporary) {
  std::filesystem::path folder = FolderOf(target);
  int fd = -1;
  while (fd < 0) {
    temporary = TemporaryNameIn(folder, static_cast<unsigned long>(getpid()));
    // O_EXCL makes an existing name fail with EEXIST, which leads to another name; the process's
    // umask narrows 0666.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      temporary.clear();
      return SystemFailure(target, "cannot create a file in its folder");
    }
  }
  auto abandon = [&](const std::string& step) {
    SaveResult failure = SystemFailure(target, step);
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    temporary.clear();
    return failure;
  };
  for (std::span<const std::uint8_t> bytes : pieces) {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
      // A signal arrived before any byte was written; the same range is tried again.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        // A write that returns 0 sets no errno, so a code is supplied here; otherwise the message
        // would come from an older error.
        if (written == 0) errno = ENOSPC;
        return abandon("cannot write");
      }
      done += static_cast<std::size_t>(written);
    }
  }
  if (fsync(fd) != 0) return abandon("cannot flush");
  int closing = fd;
  // After a failed close the descriptor may already be free and reused by another thread, so
  // abandon must not close it again.
  fd = -1;
  if (close(closing) != 0) return abandon("cannot close");
  return {};
}

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  return rename(temporary.c_str(), target.c_str()) == 0;
}

void RemoveFile(const std::filesystem::path& file) { unlink(file.c_str()); }

// A rename is durable only once its folder is flushed; the new file is complete either way.
void FlushFolderEntries(const std::filesystem::path& folder) {
  if (int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder_fd >= 0) {
    fsync(folder_fd);
    close(folder_fd);
  }
}

#endif

}  // namespace

// The exchange leaves the source's temporary_ empty, so its destructor does not delete the file
// that now belongs here.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    // A file still pending here is deleted first; once its name is overwritten nothing else would
    // remove it.
    Discard();
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, {});
  }
  return *this;
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (!temporary_.empty()) RemoveFile(temporary_);
  temporary_.clear();
}

SaveResult StagedFile::Write(const std::filesystem::path& target, Pieces pieces) {
  Discard();
  target_ = target;
  std::error_code error;
  // Checked early because the rename would fail on a folder only after all the bytes were written.
  // A target that does not exist gives false and goes on.
  if (std::filesystem::is_directory(target, error)) {
    return Failure(SaveError::kIsAFolder, target, "a folder of that name exists");
  }
  // On failure temporary_ comes back empty, so a later Commit reports that nothing was written.
  return WriteTemporary(target, pieces, temporary_);
}

SaveResult StagedFile::Commit() {
  if (temporary_.empty()) return Failure(SaveError::kIoError, target_, "nothing was written");
  if (!RenameOver(temporary_, target_)) {
    // Built before Discard, whose deletion may change the system's error code.
    SaveResult failure = SystemFailure(target_, "cannot replace the file");
    Discard();
    return failure;
  }
  // The temporary name is gone after the rename; clearing it leaves the destructor nothing to
  // delete and makes a second Commit fail.
  temporary_.clear();
  return {};
}

// Commit does not do this itself, so code that uses StagedFile directly has to call it after
// committing.
void FlushFolder(const std::filesystem::path& folder) { FlushFolderEntries(folder); }

SaveResult ReplaceFileAtomically(const std::filesystem::path& target, Pieces pieces) {
  StagedFile staged;
  SaveResult result = staged.Write(target, pieces);
  if (result.ok()) result = staged.Commit();
  if (result.ok()) FlushFolder(FolderOf(target));
  return result;
}

}  // namespace xls
