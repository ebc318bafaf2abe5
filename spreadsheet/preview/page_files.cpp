#include "page_files.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "xls/atomic_file.h"
#include "page_canvas.h"

namespace preview {
namespace {

// Each thread draws on a canvas of its own (8 MiB); past this many the
// memory grows faster than the pages do.
constexpr int kMaxThreads = 16;
// How many pages drawing may run ahead of the next file to put in place, for
// each thread: enough to keep every thread busy behind one slow page, few
// enough that few temporary files wait.
constexpr std::size_t kPagesAheadPerThread = 4;

PreviewError PreviewErrorFrom(xls::SaveError error) {
  switch (error) {
    case xls::SaveError::kNone: return PreviewError::kNone;
    case xls::SaveError::kPathNotFound: return PreviewError::kPathNotFound;
    case xls::SaveError::kNameTooLong: return PreviewError::kPathNotFound;
    case xls::SaveError::kIsAFolder: return PreviewError::kIsAFolder;
    case xls::SaveError::kAccessDenied: return PreviewError::kAccessDenied;
    case xls::SaveError::kDiskFull: return PreviewError::kDiskFull;
    case xls::SaveError::kOutOfMemory: return PreviewError::kOutOfMemory;
    case xls::SaveError::kInvalidData: return PreviewError::kIoError;
    case xls::SaveError::kIoError: return PreviewError::kIoError;
  }
  return PreviewError::kIoError;
}

// A page drawn and written under a temporary name, or why it could not be.
struct StagedPage {
  bool done = false;
  xls::StagedFile file;
  PreviewError error = PreviewError::kNone;
  std::string message;
};

StagedPage DrawAndStage(PageCanvas& canvas, const PageFile& page, int encodingThreads) {
  StagedPage staged;
  try {
    const auto png = canvas.PagePng(page.printed, encodingThreads);
    if (!png) {
      staged.error = PreviewError::kOutOfMemory;
      staged.message = "cannot draw '" + page.file.string() + "': out of memory";
      return staged;
    }
    const xls::SaveResult saved = staged.file.Write(page.file, *png);
    staged.error = PreviewErrorFrom(saved.error);
    staged.message = saved.message;
  } catch (const std::bad_alloc&) {
    staged.file = {};
    staged.error = PreviewError::kOutOfMemory;
    staged.message = "cannot draw '" + page.file.string() + "': out of memory";
  }
  return staged;
}

// The pages in flight: threads take the next page to draw; the caller's
// thread puts the files in place in order, and draws too while it waits.
class PageFileWriter {
 public:
  PageFileWriter(std::span<const PageFile> pages, int threads)
      : pages_(pages),
        staged_(pages.size()),
        pagesAhead_(kPagesAheadPerThread * static_cast<std::size_t>(threads)),
        encodingThreads_(std::max(1, threads / static_cast<int>(std::max<std::size_t>(pages.size(), 1)))) {}

  // A helper thread: draws pages until none is left or the writer stops.
  void Draw() {
    PageCanvas canvas;
    std::unique_lock lock(mutex_);
    while (!stopped_ && next_ < pages_.size()) {
      if (!DrawNext(canvas, lock)) changed_.wait(lock);
    }
  }

  // Puts the files in place in page order until one fails, then stops.
  void PutInPlace(PreviewResult& result) {
    PageCanvas canvas;
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      while (!staged_[i].done) {
        if (!DrawNext(canvas, lock)) changed_.wait(lock);
      }
      StagedPage& page = staged_[i];
      if (page.error == PreviewError::kNone) {
        lock.unlock();
        const xls::SaveResult committed = page.file.Commit();
        lock.lock();
        page.error = PreviewErrorFrom(committed.error);
        page.message = committed.message;
      }
      if (page.error != PreviewError::kNone) {
        result.error = page.error;
        result.message = page.message;
        break;
      }
      result.pages.push_back(pages_[i].file);
      ++placed_;
      changed_.notify_all();
    }
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  // Takes the next page, if it is not too far ahead, and draws and stages
  // it with the lock released. False when there is none to take now.
  bool DrawNext(PageCanvas& canvas, std::unique_lock<std::mutex>& lock) {
    if (stopped_ || next_ >= pages_.size() || next_ >= placed_ + pagesAhead_) return false;
    const std::size_t i = next_++;
    lock.unlock();
    StagedPage page = DrawAndStage(canvas, pages_[i], encodingThreads_);
    lock.lock();
    staged_[i] = std::move(page);
    staged_[i].done = true;
    changed_.notify_all();
    return true;
  }

  const std::span<const PageFile> pages_;
  std::vector<StagedPage> staged_;  // files not put in place are removed with it
  const std::size_t pagesAhead_;
  const int encodingThreads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t placed_ = 0;
  bool stopped_ = false;
};

}  // namespace

int PreviewThreads() {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxThreads);
}

void WritePageFiles(std::span<const PageFile> pages, int threads, PreviewResult& result) {
  if (pages.empty()) return;
  threads = std::max(threads, 1);
  PageFileWriter writer(pages, threads);
  std::vector<std::thread> helpers;
  const int wanted = std::min<int>(threads, static_cast<int>(pages.size())) - 1;
  for (int i = 0; i < wanted; ++i) {
    // Fewer threads than asked for still draw every page.
    try {
      helpers.emplace_back([&writer] { writer.Draw(); });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  writer.PutInPlace(result);
  for (std::thread& helper : helpers) helper.join();
  if (!result.pages.empty()) {
    const std::filesystem::path folder = result.pages.front().parent_path();
    xls::FlushFolder(folder.empty() ? std::filesystem::path(".") : folder);
  }
}

}  // namespace preview
