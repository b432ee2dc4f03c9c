/*
 * Builds one update session over the front end's seams and drives every button through
 * RunExclusive. The constructor creates the port, link, flash programmer, recorder, engine and
 * service panel around the carried image. RunExclusive ignores a press while busy and asks
 * Confirmed's questions on the UI thread. It then fixes the port, speed and service code in
 * BeginRun and hands the procedure to the run thread. The end task closes the record, calls
 * run_ended and runs a pending close. Closing during a run stops it at once, or first asks the
 * non-blocking stop question while the flash is written.
 */
#include "engine/UpdateSession.h"

#include "engine/CloseQuestion.h"
#include "engine/HelpMessages.h"
#include "engine/ImageCoverage.h"
#include "engine/ImageMessages.h"
#include "engine/NextRunLine.h"
#include "engine/TestImageRule.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"

namespace vk {
namespace {

// A path as UTF-8 text, for boxes and the log.
std::string PathText(const std::filesystem::path& path) {
  // The u8string's bytes are copied one by one into a std::string, so the text stays UTF-8 without
  // conversion.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

// Members are built in declaration order, so image_, timer_ and link_ already exist when flash_,
// run_ and service_ take references to them.
UpdateSession::UpdateSession(SessionSeams seams)
    : port_(seams.port, seams.clock),
      messages_(seams.messages),
      panel_(seams.panel),
      post_(std::move(seams.post)),
      log_folder_(std::move(seams.log_folder)),
      tool_(std::move(seams.tool)),
      devices_(std::move(seams.devices)),
      run_ended_(std::move(seams.run_ended)),
      show_log_trouble_(std::move(seams.show_log_trouble)),
      image_(std::make_unique<MemoryImage>()),
      firmware_lines_(std::make_unique<FirmwareLines>()),
      image_line_(CarriedImageLine(CarriesStandInFirmware())),
      posted_panel_(panel_, post_),
      posted_widgets_(seams.widgets, post_),
      posted_messages_(messages_, post_),
      timer_(seams.clock),
      link_(port_, timer_),
      flash_(link_, *image_),
      runs_(posted_widgets_, posted_messages_, seams.clock, log_folder_,
            [post = post_, show = std::move(seams.show_run_status)](const LineText& line) {
              // The line is copied into the posted task, so it outlives this call; an empty status
              // seam is skipped and nothing is posted.
              if (show) post([show, line] { show(line); });
            }),
      run_(link_, flash_, runs_.Events()),
      service_(link_, flash_, run_, posted_panel_, runs_.Messages()),
      run_thread_(post_) {
  // The image holds the carried firmware before any button can run.
  BuildStartupImage(*image_, *firmware_lines_);
  // The blocks the carried firmware fills, kept for the partial-image question in Confirmed.
  carried_blocks_ = FilledBlocksOf(*image_);
}

void UpdateSession::Start() {
  RunExclusive("Start", FlashEffect::kUpdates, [this] { service_.StartUpdate(); });
}

void UpdateSession::RunMacro(int index) {
  RunExclusive("macro button " + std::to_string(index), FlashEffect::kUpdates,
               [this, index] { service_.MacroUpdate(static_cast<LinkMode>(index)); });
}

void UpdateSession::RunServiceStep(Button button) {
  const ServiceStep* step = FindServiceStep(button);
  // A button without a row in the step table does nothing.
  if (step == nullptr) return;
  RunExclusive("service step " + std::string(step->name), step->effect,
               [this, step] { service_.RunStep(*step); });
}

void UpdateSession::RunLoaderOnlyUpdate() {
  RunExclusive("loader-only update (R)", FlashEffect::kUpdates,
               [this] { service_.LoaderOnlyUpdate(); });
}

void UpdateSession::RunPortControl() {
  RunExclusive("port-pin command (GO)", FlashEffect::kNone, [this] { service_.PortControl(); });
}

void UpdateSession::ShowCheckSum(std::string_view first_text, std::string_view last_text) {
  messages_.Show(CheckSumMessage(*image_, first_text, last_text));
}

// The image is what the run's thread sends: never changed under a run.
bool UpdateSession::LoadImageFile(const std::filesystem::path& path) {
  // False tells the caller the drop was ignored; true means it was handled, whether or not the
  // load succeeded.
  if (Busy()) return false;
  panel_.SetBusyPointer(true);
  const LoadOutcome outcome = vk::LoadImageFile(path, *image_);
  if (outcome.Loaded()) {
    file_loaded_ = true;
    file_name_ = PathText(path.filename());
    // From now on the run header leaves out the image checksum.
    image_line_ = LoadedImageLine(file_name_, outcome, *image_);
  } else {
    messages_.Show(LoadFailureMessage(PathText(path), outcome));
  }
  panel_.SetBusyPointer(false);
  return true;
}

void UpdateSession::ShowAbout(std::string_view toolkit) {
  messages_.Show(AboutMessage({image_line_.full, std::string(toolkit), PathText(log_folder_)}));
}

void UpdateSession::ShowLogFolder() { messages_.Show(LogFolderMessage(PathText(log_folder_))); }

LineText UpdateSession::NextRunLine() const {
  // Uses the menu port and speed option as they are now, which a run already going on does not
  // use.
  return vk::NextRunLine(next_port_, DeviceOfPort(next_port_), panel_.SelectedSpeed());
}

std::optional<std::string> UpdateSession::DeviceOfPort(int number) const {
  // An empty lookup seam means the platform cannot say.
  if (!devices_.device_for_port) return std::nullopt;
  return devices_.device_for_port(number);
}

// Asked on the UI thread before the run starts: a run never waits for it.
bool UpdateSession::Confirmed(FlashEffect effect) {
  const std::optional<std::string> device = DeviceOfPort(next_port_);
  // Without the is_simulated_receiver seam, every device counts as not simulated, so the
  // test-image question is asked.
  const TestImageTarget target{.effect = effect,
                               .image_from_file = file_loaded_,
                               .device = device,
                               .simulated_receiver = device && devices_.is_simulated_receiver &&
                                                     devices_.is_simulated_receiver(*device)};
  // When the test-image question applies, the partial-image question is skipped.
  if (AsksBeforeTestImage(target)) return messages_.Ask(StandInQuestion());
  // Only a loaded file on a step that erases can leave a carried block empty.
  if (!file_loaded_ || !ErasesFlash(effect)) return true;
  const std::optional<std::string> partial =
      PartialImageSentence(file_name_, *image_, carried_blocks_);
  // nullopt: the file fills every carried block, so nothing is asked.
  return !partial || messages_.Ask(PartialImageQuestion(*partial));
}

void UpdateSession::RunExclusive(const std::string& what, FlashEffect effect,
                                 std::function<void()> procedure) {
  // Busy is checked first, so no question opens while a run goes on.
  if (Busy() || !Confirmed(effect)) return;
  BeginRun(what);
  // The second task runs when the procedure ends; std::exchange clears close_after_run_ before
  // calling it, so a pending close runs once.
  run_thread_.Start(std::move(procedure), [this] {
    EndRun();
    if (run_ended_) run_ended_();
    if (close_after_run_) std::exchange(close_after_run_, nullptr)();
  });
}

void UpdateSession::BeginRun(const std::string& what) {
  // Fixing run_port_ here keeps a ChoosePort during the run for the next one.
  run_port_ = next_port_;
  link_.SetPort(MenuPortName(run_port_));
  link_.SetSpeed(panel_.SelectedSpeed());
  flash_.SetServiceCode(panel_.PinText());
  panel_.SetRunning(true);
  port_.BeginRun();
  // The recorder reads the port's fault through this function each time it asks, not once here.
  runs_.Begin(HeaderOfRun(what), [this] { return port_.RunFault(); });
  ShowLogTrouble();
}

void UpdateSession::EndRun() {
  runs_.End();
  panel_.SetRunning(false);
  ShowLogTrouble();
}

void UpdateSession::ShowLogTrouble() {
  if (show_log_trouble_) show_log_trouble_(LogTroubleLine(runs_.LogTrouble()));
}

RunHeader UpdateSession::HeaderOfRun(const std::string& what) const {
  RunHeader header{.what = what,
                   .tool = tool_,
                   .image = image_line_.full,
                   .port = MenuPortName(run_port_),
                   .device = DeviceOfPort(run_port_).value_or(""),
                   .device_details = {}};
  // Only the carried image gets its sum over the whole address range in the header.
  if (!file_loaded_) {
    header.image += ", sum " + SumText(RangeCheckSum(*image_, MemoryImage::kFirstAddress,
                                                     MemoryImage::kLastAddress));
  }
  // Details are looked up only when the seam exists and the port opens a device.
  if (devices_.describe_device && !header.device.empty())
    header.device_details = devices_.describe_device(header.device);
  return header;
}

bool UpdateSession::CloseRequested(UiTask close) {
  if (!Busy()) return true;
  // A close already waiting for the run, or a stop question already open, refuses further close
  // requests without action.
  if (close_after_run_ || stop_question_open_) return false;
  // Outside the flash-writing phase the run stops without asking.
  if (!WritesFlash()) {
    StopAndThen(std::move(close));
    return false;
  }
  stop_question_open_ = true;
  // The question does not block: the run and the UI thread go on, and the window stays open until
  // it is answered.
  messages_.AskWithoutWaiting(StopWritingQuestion(), [this, close](bool stop) {
    stop_question_open_ = false;
    // No keeps the run going and the window open.
    if (stop) StopAndThen(close);
  });
  return false;
}

// The run may have ended while the question was open: then just close.
void UpdateSession::StopAndThen(UiTask close) {
  if (!Busy()) {
    close();
    return;
  }
  // close runs from the run-end task after the run has unwound.
  close_after_run_ = std::move(close);
  StopRun();
}

// The port is shut, so the run fails at its next wait and unwinds; its
// boxes are dropped on the way.
void UpdateSession::StopRun() {
  // The recorder is told of the stop before the port is shut.
  runs_.StopRequested();
  port_.Shut();
  // Silenced messages drop the boxes the unwinding run would show.
  messages_.Silence();
}

}  // namespace vk
