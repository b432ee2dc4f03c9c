// The Windows window over the in-process receiver, driven through its
// messages as Windows delivers a user's presses: the layout it opens with,
// the Start run through the run thread and the task queue, the reveal, the
// Start caption, the port menu, a dropped file and closing during a write.
// Boxes are recorded; runs end on the virtual clock. Needs a display (under
// wine: an X server).
#include "win32/WindowsApi.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/CloseQuestion.h"
#include "engine/ImageMessages.h"
#include "tests/support/MessageRecorder.h"
#include "win32/ControlSet.h"
#include "win32/HelpMenu.h"
#include "win32/MainWindow.h"
#include "win32/SimulatedReceiver.h"
#include "win32/Wide.h"

namespace vk::win32 {
namespace {

using enum Control;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Build({}); }
  // A window that closed asked the message loop to end; the loop of the
  // next test must not see that.
  void TearDown() override {
    window_.reset();
    Pump();
    std::filesystem::remove_all(folder_);
  }

  // `devices`: what the window is told of the ports; the simulated
  // receiver's own lookups when not given.
  void Build(sim::ReceiverOptions options, std::optional<DeviceLookups> devices = {}) {
    window_.reset();
    receiver_ = std::make_unique<SimulatedReceiver>(std::move(options));
    window_ = std::make_unique<MainWindow>(WindowSeams{
        .port = receiver_->Port(),
        .clock = receiver_->Clock(),
        .messages = boxes_,
        .devices = devices.value_or(receiver_->Devices()),
        .port_description = [this](int number) { return receiver_->PortDescription(number); },
        .log_folder = log_folder_});
    ASSERT_TRUE(window_->Open(GetModuleHandleW(nullptr), SW_SHOW));
    Pump();
  }

  HWND Handle() const { return window_->Handle(); }
  std::string RunStatusLine() const {
    return window_->StatusLines().Shown(StatusBar::Line::kRunStatus).full;
  }
  std::string ImageSourceLine() const {
    return window_->StatusLines().Shown(StatusBar::Line::kImageSource).full;
  }
  HWND ControlWindow(Control control) const {
    return GetDlgItem(Handle(), ControlSet::IdOf(control));
  }
  std::string Text(Control control) const {
    wchar_t text[256] = {};
    GetWindowTextW(ControlWindow(control), text, 256);
    return Narrow(text);
  }
  // The control's place in the client area, in pixels.
  RECT Place(Control control) const {
    RECT place{};
    GetWindowRect(ControlWindow(control), &place);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }
  int StatusBarHeight() const {
    RECT bar{};
    GetWindowRect(FindWindowExW(Handle(), nullptr, L"msctls_statusbar32", nullptr), &bar);
    return bar.bottom - bar.top;
  }
  // The client area above the status bar, where the layout lies.
  int LayoutHeight() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.bottom - StatusBarHeight();
  }
  SIZE OuterSize() const {
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    return {outer.right - outer.left, outer.bottom - outer.top};
  }
  std::vector<std::string> VisibleControls() const {
    std::vector<std::string> names;
    for (const ControlEntry& entry : FormControls())
      if (IsWindowVisible(ControlWindow(entry.control))) names.push_back(entry.name);
    return names;
  }

  // Runs what waits in the window's queue, the run's posted tasks among it.
  void Pump() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  // Pumps until the run has ended and its last tasks have run.
  void FinishRun() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (window_->Session().Busy() && std::chrono::steady_clock::now() < give_up) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Pump();
    }
    ASSERT_FALSE(window_->Session().Busy()) << "the run did not end";
    Pump();
  }
  void Click(Control control) { SendMessageW(ControlWindow(control), BM_CLICK, 0, 0); }
  void DoubleClick(Control control) {
    SendMessageW(ControlWindow(control), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  }
  void ChooseMenuItem(int command) { SendMessageW(Handle(), WM_COMMAND, command, 0); }
  bool FlashHoldsImage() { return !receiver_->FirstDifference(window_->Session().Image()); }

  std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                  ("vk-n52-window-test-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::path log_folder_ = folder_ / "logs";
  test::MessageRecorder boxes_;
  std::unique_ptr<SimulatedReceiver> receiver_;
  std::unique_ptr<MainWindow> window_;
};

// The menus' commands, as a user's choice sends them.
const int kCom1Command = static_cast<int>(PortMenu::CommandOf(1));
const int kAboutCommand = static_cast<int>(CommandIdOf(HelpCommand::kAbout));

UINT MenuState(HWND window, int command) {
  return GetMenuState(GetMenu(window), static_cast<UINT>(command), MF_BYCOMMAND);
}

TEST_F(MainWindowTest, OpensWithTheLayoutAtFifteenTwipsAPixel) {
  wchar_t caption[32] = {};
  GetWindowTextW(Handle(), caption, 32);
  EXPECT_STREQ(caption, L"VK-N52");
  EXPECT_EQ(VisibleControls(), (std::vector<std::string>{"cmdStart", "Label1", "Line1"}));
  EXPECT_EQ(Text(kLabel1), "Ver 2.60E");
  EXPECT_EQ(Text(kCmdStart), "Start");
  EXPECT_EQ(GetFocus(), ControlWindow(kCmdStart));

  struct Row {
    Control control;
    RECT pixels;
  };
  // Left, top, right, bottom; the options sit in their frame.
  const Row rows[] = {{kLabel1, {40, 16, 137, 41}},        {kCmdStart, {32, 48, 129, 81}},
                      {kBar, {8, 88, 153, 105}},           {kCommand11, {16, 96, 89, 121}},
                      {kCmdCheckSum, {240, 8, 273, 41}},   {kOptBps2, {152, 152, 209, 169}},
                      {kTxtPinNumber, {320, 80, 393, 105}}};
  for (const Row& row : rows) {
    const RECT place = Place(row.control);
    EXPECT_TRUE(EqualRect(&place, &row.pixels))
        << SpecOf(row.control).name << " at " << place.left << "," << place.top << " to "
        << place.right << "," << place.bottom;
  }

  // 2490 x 2325 twips, the status bar added below the layout.
  EXPECT_EQ(OuterSize().cx, 166);
  EXPECT_EQ(OuterSize().cy, 155 + StatusBarHeight());

  EXPECT_TRUE(SendMessageW(ControlWindow(kOptBps2), BM_GETCHECK, 0, 0) == BST_CHECKED);
  EXPECT_TRUE(SendMessageW(ControlWindow(kPort3), BM_GETCHECK, 0, 0) == BST_CHECKED);
  EXPECT_TRUE(MenuState(Handle(), kCom1Command) & MF_CHECKED);
  EXPECT_EQ(RunStatusLine(), "Ready");
  EXPECT_EQ(ImageSourceLine(), window_->Session().ImageSourceText());
  EXPECT_EQ(window_->StatusLines().Shown(StatusBar::Line::kNextRun),
            window_->Session().NextRunLine());
}

TEST_F(MainWindowTest, StartWritesTheImageAndEndsWithCompleted) {
  Click(kCmdStart);
  // The run goes on its own thread: Start is disabled and the bar shown
  // while the window keeps drawing.
  Pump();
  FinishRun();

  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0], (Message{"Completed.", "OK", kPlainMessage}));
  EXPECT_TRUE(boxes_.asked.empty()) << "the simulated receiver needs no test-image question";
  EXPECT_TRUE(FlashHoldsImage());
  EXPECT_EQ(Text(kText1), "Completed.");
  EXPECT_TRUE(IsWindowEnabled(ControlWindow(kCmdStart)));
  EXPECT_FALSE(IsWindowVisible(ControlWindow(kBar)));
  EXPECT_EQ(RunStatusLine().rfind("Completed. COM1", 0), 0u) << RunStatusLine();
  EXPECT_EQ(GetFocus(), ControlWindow(kCmdStart));
}

// The box shows while the run still goes on: Start, the other buttons that
// start a run and the inputs a run reads are disabled, the bar full; all
// come back after it.
TEST_F(MainWindowTest, TheCompletedBoxShowsWhileTheRunsControlsWait) {
  const Control waiting[] = {kCmdStart, kCommand8, kCmdMacro0, kOptBps0, kFrame2, kTxtPinNumber};
  std::vector<std::string> enabled_during_box;
  bool bar_visible = false;
  LRESULT bar_value = 0;
  boxes_.on_show = [&](const Message&) {
    for (Control control : waiting)
      if (IsWindowEnabled(ControlWindow(control)))
        enabled_during_box.push_back(SpecOf(control).name);
    bar_visible = IsWindowVisible(ControlWindow(kBar));
    bar_value = SendMessageW(ControlWindow(kBar), PBM_GETPOS, 0, 0);
  };
  Click(kCmdStart);
  FinishRun();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(enabled_during_box, std::vector<std::string>{});
  EXPECT_TRUE(bar_visible);
  EXPECT_GT(bar_value, 0xF000) << "the bar stands at the last block written";
  for (Control control : waiting)
    EXPECT_TRUE(IsWindowEnabled(ControlWindow(control))) << SpecOf(control).name;
}

// The port that cannot be opened answers nothing that identifies it.
TEST_F(MainWindowTest, APortWithoutDeviceEndsInAFailureThatNamesIt) {
  ChooseMenuItem(static_cast<int>(PortMenu::CommandOf(5)));
  EXPECT_FALSE(MenuState(Handle(), kCom1Command) & MF_CHECKED);
  EXPECT_TRUE(MenuState(Handle(), static_cast<int>(PortMenu::CommandOf(5))) & MF_CHECKED);
  EXPECT_EQ(window_->StatusLines().Shown(StatusBar::Line::kNextRun),
            window_->Session().NextRunLine());
  EXPECT_NE(window_->Session().NextRunLine().full.find("COM5"), std::string::npos);
  Click(kCmdStart);
  FinishRun();
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "Error-02");
  EXPECT_EQ(boxes_.shown[0].title, "NG");
  EXPECT_EQ(boxes_.shown[0].style, kExclamationMessage);
  EXPECT_NE(boxes_.shown[0].detail.find("COM5"), std::string::npos) << boxes_.shown[0].detail;
}

TEST_F(MainWindowTest, FifthDoubleClickOnTheVersionLabelRevealsAndGrows) {
  const std::vector<std::string> start_up = VisibleControls();
  const SIZE before = OuterSize();
  for (int click = 1; click <= 4; ++click) DoubleClick(kLabel1);
  EXPECT_EQ(VisibleControls(), start_up);

  DoubleClick(kLabel1);
  EXPECT_EQ(VisibleControls(),
            (std::vector<std::string>{"cmdCheckSum", "txtCsStt", "txtCsStp", "Command8", "Command9",
                                      "Command10", "Command11", "cmdStart", "Label1", "Line1"}));
  // Grown until the revealed controls fit, the status bar below them.
  RECT client{};
  GetClientRect(Handle(), &client);
  EXPECT_GT(OuterSize().cx, before.cx);
  EXPECT_GE(client.right, Place(kTxtCsStp).right);
  EXPECT_GE(client.bottom, Place(kCommand10).bottom);
}

TEST_F(MainWindowTest, StatusBoxDoubleClicksRevealWithoutGrowing) {
  const SIZE before = OuterSize();
  for (int click = 1; click <= 4; ++click) DoubleClick(kText1);
  EXPECT_FALSE(IsWindowVisible(ControlWindow(kCommand8)));
  DoubleClick(kText1);
  EXPECT_TRUE(IsWindowVisible(ControlWindow(kCommand8)));
  EXPECT_TRUE(IsWindowVisible(ControlWindow(kTxtCsStp)));
  EXPECT_EQ(OuterSize().cx, before.cx);
}

TEST_F(MainWindowTest, ServiceCodeChangesTheStartCaption) {
  struct Row {
    const wchar_t* typed;
    const char* caption;
  };
  const Row rows[] = {
      {L"KESTRE", "Corvel"}, {L"KESTREL", "乙π"}, {L"kestrel", "Corvel"}, {L"", "Corvel"}};
  for (const Row& row : rows) {
    SetWindowTextW(ControlWindow(kTxtPinNumber), row.typed);
    EXPECT_EQ(Text(kCmdStart), row.caption) << Narrow(row.typed);
  }
}

TEST_F(MainWindowTest, CheckSumAndAboutShowTheirBoxes) {
  Click(kCmdCheckSum);
  ChooseMenuItem(kAboutCommand);
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_EQ(boxes_.shown[0].title, "CHECK SUM");
  EXPECT_EQ(boxes_.shown[1].title, "About VK-N52");
  EXPECT_NE(boxes_.shown[1].detail.find("Licence: GPL-3.0-or-later"), std::string::npos);
  EXPECT_NE(boxes_.shown[1].detail.find(", Win32 controls"), std::string::npos);
  EXPECT_NE(boxes_.shown[1].detail.find(Narrow((folder_ / "logs").wstring())), std::string::npos);
}

// The status bar grows by a line that says so, the window with it, so the
// layout keeps its room.
TEST_F(MainWindowTest, ARunLogThatCannotBeWrittenIsSaidInALineOfItsOwn) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "blocker") << "a file where the log folder would be";
  log_folder_ = folder_ / "blocker" / "logs";
  Build({});
  const int layout_height = LayoutHeight();
  const int bar_height = StatusBarHeight();
  Click(kCmdStart);
  FinishRun();
  ASSERT_EQ(boxes_.Texts(), std::vector<std::string>{"Completed."});
  EXPECT_NE(window_->StatusLines().Shown(StatusBar::Line::kLogTrouble).full, "");
  EXPECT_GT(StatusBarHeight(), bar_height);
  EXPECT_EQ(LayoutHeight(), layout_height);
}

// An HDROP as Explorer hands it over: DROPFILES, then the wide names, each
// ended by a zero, and one zero more.
HGLOBAL DropOf(const std::filesystem::path& file) {
  const std::wstring name = file.wstring();
  const std::size_t size = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(drop + 1);
  name.copy(names, name.size());
  GlobalUnlock(memory);
  return memory;
}

TEST_F(MainWindowTest, ADroppedFileReplacesTheImageOrSaysWhyNot) {
  const std::filesystem::path file = folder_ / "small.s28";
  std::filesystem::create_directories(folder_);
  std::ofstream(file) << "S2140800000102030405060708090A0B0C0D0E0F105B\r\n"
                         "S804000000FB\r\n";
  SendMessageW(Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(file)), 0);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(Text(kText3), Narrow(file.wstring()));
  EXPECT_EQ(ImageSourceLine().rfind("small.s28, 1 records", 0), 0u) << ImageSourceLine();
  EXPECT_EQ(window_->Session().Image().Cell(0x8000, 15), 0x10);

  SendMessageW(Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(folder_ / "gone.s28")), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, "File Open Error");
  EXPECT_EQ(boxes_.shown[0].style, kStopMessage);
  EXPECT_EQ(ImageSourceLine().rfind("small.s28", 0), 0u);
}

// A real port's adapter, as Windows would name it: the window cannot tell
// the receiver behind it from one in the field.
DeviceLookups RealLookingPort() {
  return {.device_for_port = [](int) -> std::optional<std::string> { return "COM1"; },
          .is_simulated_receiver = {},
          .describe_device = {}};
}

TEST_F(MainWindowTest, TheTestImageAsksFirstOnARealPort) {
  struct Row {
    bool answer;
    std::vector<std::string> boxes;
  };
  const Row rows[] = {{false, {}}, {true, {"Completed."}}};
  for (const Row& row : rows) {
    Build({}, RealLookingPort());
    boxes_.shown.clear();
    boxes_.asked.clear();
    boxes_.answer = row.answer;
    Click(kCmdStart);
    FinishRun();
    ASSERT_EQ(boxes_.asked.size(), 1u);
    EXPECT_EQ(boxes_.asked[0], StandInQuestion());
    EXPECT_EQ(boxes_.Texts(), row.boxes) << "answered " << row.answer;
    EXPECT_EQ(receiver_->Host().Writes().empty(), !row.answer) << "answered " << row.answer;
  }
}

// The receiver's flash is written once the erase packet has gone out.
bool ErasePacketSent(const sim::InProcessHost& host) {
  for (const sim::WireWrite& write : host.Writes())
    if (write.bytes.size() > 3 && write.bytes[2] == 'B' && write.bytes[3] == 'E') return true;
  return false;
}

class CloseDuringWriteTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

// The user closes the window once the flash is being written: the run's
// thread posts WM_CLOSE and holds still until the window has asked, so the
// run cannot end before the question.
TEST_P(CloseDuringWriteTest, AsksAndStopsOrKeepsGoing) {
  const bool stop = GetParam();
  boxes_.answer = stop;
  std::promise<void> asked;
  boxes_.on_ask = [&] { asked.set_value(); };
  bool closed = false;
  receiver_->Host().SetPassHook([&] {
    if (closed || !ErasePacketSent(receiver_->Host())) return;
    closed = true;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    asked.get_future().wait_for(std::chrono::seconds(30));
  });
  const HWND window = Handle();
  Click(kCmdStart);
  FinishRun();

  ASSERT_EQ(boxes_.asked.size(), 1u);
  EXPECT_EQ(boxes_.asked[0], StopWritingQuestion());
  if (stop) {
    EXPECT_FALSE(IsWindow(window)) << "the window closes once the stopped run has ended";
    EXPECT_TRUE(boxes_.shown.empty()) << "a stopped run shows no further box";
  } else {
    EXPECT_TRUE(IsWindow(window));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].text, "Completed.");
    EXPECT_TRUE(FlashHoldsImage());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseDuringWriteTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Stop" : "KeepGoing"; });

TEST_F(MainWindowTest, ClosingWhileIdleClosesAtOnce) {
  const HWND window = Handle();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(boxes_.asked.empty());
}

}  // namespace
}  // namespace vk::win32
