// Closing a handle of the Windows seam on every way out of a scope.
#ifndef VORENTIL_SCOPED_CLOSE_H_
#define VORENTIL_SCOPED_CLOSE_H_

#include "platform/windows_api.h"

namespace vorentil {

// ScopedClose<FindHandle, &WindowsApi::FindClose> close(win, search) calls
// win.FindClose(search) when the scope ends; the close's result is not looked at.
template <typename Handle, auto Close>
class ScopedClose {
 public:
  ScopedClose(WindowsApi& win, Handle handle) : win_(win), handle_(handle) {}
  ScopedClose(const ScopedClose&) = delete;
  ScopedClose& operator=(const ScopedClose&) = delete;
  ~ScopedClose() { (win_.*Close)(handle_); }

 private:
  WindowsApi& win_;
  Handle handle_;
};

}  // namespace vorentil

#endif  // VORENTIL_SCOPED_CLOSE_H_
