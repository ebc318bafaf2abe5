// The XML parsers are C libraries: nothing may be thrown through them. A handler's exception
// is kept here while the parser is told to stop, and thrown again once the parser has returned.
#pragma once

#include <exception>

namespace openxml {

class CallbackFailure {
 public:
  // Runs `step` unless an earlier step failed; when it throws, keeps what it threw and calls
  // `stop`, which stops the parser.
  template <typename Step, typename Stop>
  void Guard(Step step, Stop stop) {
    if (failure_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      stop();
    }
  }

  void RethrowIfAny() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::exception_ptr failure_;
};

}  // namespace openxml
