// The error state of a calling routine. Failures are recorded here, never
// thrown: the routine goes on with its next step and may look later.
#pragma once

namespace automation {

// A failed automation call: a null target, a failing HRESULT, or an
// intermediate member that is not an object.
inline constexpr int kErrorFailedCall = 5;
// Text memory exhausted.
inline constexpr int kErrorOutOfTextMemory = 7;

class ErrorState {
 public:
  void Record(int errorNumber) {
    last_ = errorNumber;
    ++count_;
  }
  // The most recent error number, 0 when nothing was recorded.
  int Last() const { return last_; }
  // How many failures were recorded.
  int Count() const { return count_; }

 private:
  int last_ = 0;
  int count_ = 0;
};

}  // namespace automation
