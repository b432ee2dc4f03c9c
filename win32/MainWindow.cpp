/*
 * Routes the messages of the program's single window to handlers, most of which hand the press on
 * to UpdateSession. Procedure stores the MainWindow pointer in the window's user data at
 * WM_NCCREATE and clears it at WM_NCDESTROY, so messages outside that span go to DefWindowProcW.
 * Form_Load, run on WM_CREATE, attaches the task queue, creates the controls and status bar, picks
 * the first menu port and starts the recheck timer. Work the session posts arrives as
 * kRunTaskMessage and runs on this thread through tasks_. The status bar's next-run line is
 * redrawn on timer ticks, activation, speed clicks, port choices, port-list openings and run ends.
 */
#include "win32/MainWindow.h"

#include <shellapi.h>

#include <algorithm>
#include <chrono>

#include "engine/ServiceAccess.h"
#include "engine/ServicePanel.h"
#include "engine/Version.h"
#include "win32/DoubleClicks.h"
#include "win32/HelpMenu.h"
#include "win32/ServiceReveal.h"
#include "win32/SystemVersion.h"
#include "win32/Wide.h"

namespace vk::win32 {
namespace {

using enum Control;

constexpr wchar_t kWindowClass[] = L"VkN52UpdateWindow";
constexpr wchar_t kCaption[] = L"VK-N52";
// How often the status bar looks again where the next run's port leads.
constexpr UINT_PTR kDeviceRecheckTimer = 1;
constexpr std::chrono::milliseconds kDeviceRecheck{2000};

// The layout's twips as pixels at the window's start-up size.
constexpr SIZE kStartupOuterPixels{Pixels(kStartupOuterSize.width),
                                   Pixels(kStartupOuterSize.height)};

bool RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClass;
  // A class that is already registered counts as success, so a second Open in the same process
  // does not fail at registration.
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HMENU CreateMenuBar(PortMenu& port_menu) {
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(port_menu.Create()), L"COM");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateHelpMenu()), L"Help");
  return bar;
}

// The first file of a drop; nullopt for a drop without one.
std::optional<std::filesystem::path> FirstDroppedFile(HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files in the drop rather than for a name.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return std::nullopt;
  // Asked with no buffer, the call returns the name's length without the terminator; one more
  // character leaves room for it.
  std::wstring path(static_cast<std::size_t>(DragQueryFileW(drop, 0, nullptr, 0)) + 1, L'\0');
  // The copy returns the number of characters written, so resizing to it drops the terminator.
  path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
  return std::filesystem::path(path);
}

}  // namespace

// session_ is declared after tasks_, view_, status_bar_ and port_description_, so each of them
// exists before the session is built with references to them and with tasks_.Poster().
MainWindow::MainWindow(WindowSeams seams)
    : port_description_(std::move(seams.port_description)),
      session_({.port = seams.port,
                .clock = seams.clock,
                .messages = seams.messages,
                .panel = view_,
                .widgets = view_,
                .post = tasks_.Poster(),
                .log_folder = std::move(seams.log_folder),
                .tool = std::string("vk-n52-update ") + kToolVersion + ", " + ToolkitText(),
                .devices = std::move(seams.devices),
                .show_run_status =
                    [this](const LineText& line) {
                      status_bar_.Show(StatusBar::Line::kRunStatus, line);
                    },
                .show_log_trouble = [this](const LineText& line) { ShowLogTrouble(line); },
                .run_ended =
                    [this] {
                      // At a run's end the next-run line is redrawn and focus goes back to Start.
                      ShowNextRun();
                      FocusStart();
                    }}) {}

// A run still going is stopped and its last tasks run here, not from the
// message queue; then the window goes, if it has not gone yet.
MainWindow::~MainWindow() {
  // Each pass runs one task and then sleeps a fifth of kShutNoticed, so the wait checks about five
  // times in that span until the session is no longer busy.
  if (session_.Busy()) session_.StopRun();
  while (session_.Busy()) {
    tasks_.RunNext();
    Sleep(static_cast<DWORD>(ClosablePort::kShutNoticed.count() / 5));
  }
  if (window_ == nullptr) return;
  // Clearing the user data first sends the messages of the destruction to DefWindowProcW instead
  // of to this object while it is being torn down.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

bool MainWindow::Open(HINSTANCE instance, int show_command) {
  if (!RegisterWindowClass(instance, &MainWindow::Procedure)) return false;
  HWND window =
      CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass, kCaption,
                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, kStartupOuterPixels.cx,
                      kStartupOuterPixels.cy, nullptr, CreateMenuBar(port_menu_), instance, this);
  if (window == nullptr) return false;
  ShowWindow(window, show_command);
  FocusStart();
  return true;
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE is the first message that carries the create parameters; messages before it, such
  // as WM_GETMINMAXINFO, find no pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      Form_Load();
      return 0;
    case UiTaskQueue::kRunTaskMessage:
      // One posted task runs per message.
      tasks_.RunNext();
      return 0;
    case WM_COMMAND:
      // LOWORD is the command or control identifier, HIWORD the notification code.
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_INITMENUPOPUP:
      // Descriptions are refreshed only when the port list itself opens, not when the "COM" popup
      // that holds it opens.
      if (port_menu_.IsPortList(reinterpret_cast<HMENU>(wparam))) RefreshPortItems();
      return 0;
    case WM_TIMER:
      ShowNextRun();
      return 0;
    case WM_ACTIVATE:
      // Back from another window, the user may have plugged in an adapter.
      if (LOWORD(wparam) != WA_INACTIVE) ShowNextRun();
      // break, not return, so DefWindowProcW still does its default activation work.
      break;
    case WM_EXITMENULOOP:
      FocusStart();
      return 0;
    case WM_DROPFILES:
      Text3_OLEDragDrop(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_SETCURSOR:
      // When no run shows the hourglass, break lets DefWindowProcW set the class's arrow.
      if (OnSetCursor()) return TRUE;
      break;
    case WM_SIZE:
      status_bar_.FollowWindow();
      return 0;
    case WM_DRAWITEM:
      return status_bar_.Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // After WM_NCDESTROY the handle is no longer valid; a null window_ tells the destructor
      // there is nothing left to destroy.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

// The session built the carried image already; the window takes its
// start-up size with the status bar added below the layout.
void MainWindow::Form_Load() {
  // Order matters: tasks_ is attached before anything can post, and the status bar exists before
  // mnuCom_Click, whose ShowNextRun writes to it.
  tasks_.Attach(window_);
  controls_.Create(window_, fonts_);
  status_bar_.Create(window_, fonts_.For(ControlFace::kDefault));
  status_bar_.Show(StatusBar::Line::kImageSource, session_.ImageSourceLine());
  mnuCom_Click(kFirstMenuPort);
  SetTimer(window_, kDeviceRecheckTimer, static_cast<UINT>(kDeviceRecheck.count()), nullptr);
  hidden_activate_counter_ = 0;
  // For example, 2490 and 2325 twips make 166 by 155 pixels, so the window becomes 166 wide and
  // 155 plus the bar's height tall.
  ApplyOuterSize({kStartupOuterPixels.cx, kStartupOuterPixels.cy + status_bar_.Height()});
}

void MainWindow::ApplyOuterSize(SIZE outer) {
  SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::OnCommand(int id, int code) {
  // Port commands are tried first, then Help, then controls; an identifier that matches none is
  // dropped.
  if (const std::optional<int> number = PortMenu::NumberOfCommand(id)) {
    mnuCom_Click(*number);
  } else if (const std::optional<HelpCommand> help = HelpCommandOf(id)) {
    if (*help == HelpCommand::kShowLogFolder) mnuShowLogFolder_Click();
    if (*help == HelpCommand::kAbout) mnuAbout_Click();
  } else if (const std::optional<Control> control = ControlSet::ControlOfId(id)) {
    OnControl(*control, code);
  }
}

void MainWindow::OnControl(Control control, int code) {
  // Speed options sit in Frame1, and a click on one only redraws the next-run line, which shows
  // the speed; option clicks in Frame2 match no branch.
  if (code == BN_CLICKED && SpecOf(control).kind == ControlKind::kButton) {
    OnButton(control);
  } else if (code == BN_CLICKED && SpecOf(control).frame == kFrame1) {
    ShowNextRun();
  } else if (control == kLabel1 && code == STN_DBLCLK) {
    Label1_DblClick();
  } else if (control == kText1 && code == kTextBoxDoubleClicked) {
    Text1_DblClick();
  } else if (control == kTxtPinNumber && code == EN_CHANGE) {
    txtPinNumber_Change();
  }
}

// Every button but the checksum runs a procedure of the session.
void MainWindow::OnButton(Control control) {
  switch (control) {
    case kCmdStart:
      session_.Start();
      return;
    case kCmdMacro0:
    case kCmdMacro1:
    case kCmdMacro2:
      // The macro index is the offset from kCmdMacro0 (kCmdMacro1 gives 1), so the three values
      // must stay adjacent in the enum.
      session_.RunMacro(static_cast<int>(control) - static_cast<int>(kCmdMacro0));
      return;
    case kCommand3:
      session_.RunLoaderOnlyUpdate();
      return;
    case kCommand2:
      session_.RunPortControl();
      return;
    case kCmdCheckSum:
      cmdCheckSum_Click();
      return;
    default:
      break;
  }
  // Any other button goes to the session only when ButtonOf gives it a Button; otherwise the click
  // does nothing.
  if (const std::optional<Button> button = ControlView::ButtonOf(control))
    session_.RunServiceStep(*button);
}

bool MainWindow::OnSetCursor() {
  // false lets Handle fall through to DefWindowProcW, which sets the normal pointer.
  if (!view_.BusyPointer()) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

// The session decides: close now, ask first, or stop the run and close once
// it has ended.
void MainWindow::OnClose() {
  // A true result closes now; otherwise the callback lets the session destroy the window later.
  if (session_.CloseRequested([this] { DestroyWindow(window_); })) DestroyWindow(window_);
}

// During a run the check mark already shows the next run's port.
void MainWindow::mnuCom_Click(int index) {
  port_menu_.Check(index);
  session_.ChoosePort(index);
  ShowNextRun();
}

// The layout keeps its room: the window grows or shrinks with the bar.
void MainWindow::ShowLogTrouble(const LineText& line) {
  const int before = status_bar_.Height();
  status_bar_.Show(StatusBar::Line::kLogTrouble, line);
  // A line that adds or removes bar height grows or shrinks the window by the same pixels, so the
  // layout above keeps its room.
  const int grown = status_bar_.Height() - before;
  if (grown == 0) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  ApplyOuterSize({outer.right - outer.left, outer.bottom - outer.top + grown});
}

void MainWindow::ShowNextRun() {
  status_bar_.Show(StatusBar::Line::kNextRun, session_.NextRunLine());
}

void MainWindow::RefreshPortItems() {
  ShowNextRun();
  // Every item's text is rewritten on each opening; without port_description_ every item reads "no
  // device", and only the run's port, while a run goes on, adds "this run".
  for (int number = kFirstMenuPort; number <= kLastMenuPort; ++number) {
    const std::optional<std::string> description =
        port_description_ ? port_description_(number) : std::nullopt;
    port_menu_.Describe(number, description, session_.Busy() && number == session_.RunPort());
  }
}

// Where Explorer does not open it, a box gives the path.
void MainWindow::mnuShowLogFolder_Click() {
  // When Explorer does not open the folder, the session shows the folder instead.
  if (!ShowFolder(window_, session_.LogFolder())) session_.ShowLogFolder();
}

void MainWindow::mnuAbout_Click() { session_.ShowAbout(ToolkitText()); }

void MainWindow::Text1_DblClick() {
  // Nothing happens until CountsToReveal allows it; then the controls are shown, but unlike
  // Label1's double-click the window keeps its size.
  if (!CountsToReveal(hidden_activate_counter_)) return;
  for (Control control : kRevealedControls) controls_.Show(control, true);
}

void MainWindow::Label1_DblClick() {
  if (!CountsToReveal(version_label_clicks_)) return;
  for (Control control : kRevealedControls) controls_.Show(control, true);
  GrowToShowServiceControls();
}

// Most of the revealed controls lie beyond the start-up size; the window grows
// (never shrinks) until all of them and the status bar fit.
void MainWindow::GrowToShowServiceControls() {
  const RECT area = RevealedArea();
  RECT client{};
  GetClientRect(window_, &client);
  // 0L because RECT fields are LONG and std::max needs one type; a control edge 40 pixels past the
  // client's right, margin included, widens the window by 40, while a negative gap gives 0.
  const int wider = std::max(0L, area.right + kRevealMargin - client.right);
  const int taller =
      std::max(0L, area.bottom + kRevealMargin + status_bar_.Height() - client.bottom);
  RECT outer{};
  GetWindowRect(window_, &outer);
  ApplyOuterSize({outer.right - outer.left + wider, outer.bottom - outer.top + taller});
}

void MainWindow::txtPinNumber_Change() {
  // Start's caption follows the pin number box on each edit.
  controls_.SetText(kCmdStart, std::string(StartCaption(controls_.Text(kTxtPinNumber))));
}

void MainWindow::cmdCheckSum_Click() {
  session_.ShowCheckSum(controls_.Text(kTxtCsStt), controls_.Text(kTxtCsStp));
}

// Only the first file of a drop is loaded; a drop without a file, or one that
// comes while a run sends the image, is ignored.
void MainWindow::Text3_OLEDragDrop(HDROP drop) {
  const std::optional<std::filesystem::path> file = FirstDroppedFile(drop);
  // DragFinish releases the drop as soon as the path has been copied out, so it runs even for a
  // drop that is ignored.
  DragFinish(drop);
  if (!file || session_.Busy()) return;
  controls_.SetText(kText3, Narrow(file->wstring()));
  session_.LoadImageFile(*file);
  // The image source line is redrawn to name the newly loaded file.
  status_bar_.Show(StatusBar::Line::kImageSource, session_.ImageSourceLine());
}

void MainWindow::FocusStart() {
  HWND start = controls_[kCmdStart];
  // Focus moves only when Start exists and is enabled; before the controls are created, or while
  // it is disabled, focus stays where it is.
  if (start != nullptr && IsWindowEnabled(start)) SetFocus(start);
}

}  // namespace vk::win32
