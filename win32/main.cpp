// vk-n52-update.exe: the window on the system's serial ports. The hidden
// option --simulated puts the in-process simulated receiver on COM1 instead,
// for the checks under wine (see SimulatedReceiver.h).
#include "win32/WindowsApi.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdlib>
#include <string_view>

#include "engine/LogFile.h"
#include "win32/MainWindow.h"
#include "win32/SimulatedReceiver.h"
#ifdef VK_SYSTEM_PORTS
#include "win32/SystemPorts.h"
#endif
#include "win32/WindowsMessageBox.h"

namespace {

using namespace vk::win32;

// Argument 0, the program path, is skipped, and the option matches only as a whole argument. The
// array from CommandLineToArgvW is freed with LocalFree.
bool HasOption(std::wstring_view option) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  bool found = false;
  for (int index = 1; index < count; ++index) found = found || option == arguments[index];
  LocalFree(arguments);
  return found;
}

// Tab, the arrow keys and Space move between and press the controls, as in
// a dialog.
int RunMessageLoop(HWND window) {
  MSG message{};
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and either ends the loop. After WM_QUIT,
  // wParam holds the exit code.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Messages that IsDialogMessageW handles are neither translated nor dispatched.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int RunWindow(MainWindow& window, WindowsMessageBox& boxes, HINSTANCE instance, int show) {
  // Boxes get their owner and poster only after Open succeeds, so a box shown during Open has no
  // owner.
  if (!window.Open(instance, show)) return EXIT_FAILURE;
  boxes.Attach(window.Handle(), window.Poster());
  return RunMessageLoop(window.Handle());
}

#ifdef VK_SYSTEM_PORTS
int RunOnSystemPorts(HINSTANCE instance, int show) {
  SystemPorts ports;
  WindowsMessageBox boxes;
  // The window refers to the port, clock and boxes, which are locals declared before it in this
  // scope and so are destroyed after it.
  MainWindow window({.port = ports.Port(),
                     .clock = ports.Clock(),
                     .messages = boxes,
                     .devices = ports.Devices(),
                     .port_description = [&ports](int number) { return ports.Description(number); },
                     .log_folder = vk::DefaultLogFolder()});
  return RunWindow(window, boxes, instance, show);
}
#else
// Without VK_SYSTEM_PORTS, only the simulated mode can run, and the plain start shows a stop box
// and fails.
int RunOnSystemPorts(HINSTANCE, int) {
  MessageBoxW(nullptr, L"This build of vk-n52-update has no serial port layer.", L"VK-N52",
              MB_OK | MB_ICONHAND);
  return EXIT_FAILURE;
}
#endif

int RunSimulated(HINSTANCE instance, int show) {
  SimulatedReceiver receiver;
  WindowsMessageBox boxes;
  // The window talks to the reporting wrapper, while RunWindow attaches the owner to the inner
  // boxes that the wrapper forwards to.
  ReportedBoxes reported(boxes, receiver);
  MainWindow window(
      {.port = receiver.Port(),
       .clock = receiver.Clock(),
       .messages = reported,
       .devices = receiver.Devices(),
       .port_description = [&receiver](int number) { return receiver.PortDescription(number); },
       .log_folder = vk::DefaultLogFolder()});
  // This is set after the window exists, because the lambda captures it. The image is read only
  // when the completed box appears.
  reported.CompareWith([&window]() -> const vk::MemoryImage& { return window.Session().Image(); });
  return RunWindow(window, boxes, instance, show);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  InitCommonControls();
  // InitCommonControls runs before any window is created, so the status bar and tooltip classes
  // are registered.
  if (HasOption(kSimulatedOption)) return RunSimulated(instance, show);
  return RunOnSystemPorts(instance, show);
}
