#include "cli/StopRequest.h"

#include <csignal>

namespace vk::cli {
namespace {

// A signal handler sees only globals; a lock-free atomic is safe to set in one.
std::atomic<StopRequest*> signalled_request{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<StopRequest*>::is_always_lock_free);

extern "C" void AskToStop(int) {
  if (StopRequest* request = signalled_request.load()) request->Ask();
}

}  // namespace

void AskOnSignals(StopRequest& request) {
  signalled_request.store(&request);
#ifdef _WIN32
  // Windows runs the handler of Ctrl+C on a thread of its own and then
  // restores the default one, so the next Ctrl+C ends the program.
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, AskToStop);
#else
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // Waits on the port go on after the handler; the next signal is the default one.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
#endif
}

}  // namespace vk::cli
