#include "win32/Fonts.h"

namespace vk::win32 {
namespace {

// Shift-JIS, normal weight, as the layout names it.
constexpr wchar_t kGothicFace[] = L"ＭＳ Ｐゴシック";
constexpr int kStartButtonCentipoints = 2175;
constexpr int kVersionLabelCentipoints = 1425;
// The layout was drawn at 96 dots per inch; Windows scales the whole window
// on screens with more.
constexpr int kLayoutDotsPerInch = 96;
constexpr int kCentipointsPerInch = 7200;

HFONT GothicFont(int centipoints) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(centipoints, kLayoutDotsPerInch, kCentipointsPerInch);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_MODERN;
  lstrcpynW(font.lfFaceName, kGothicFace, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

FormFonts::FormFonts()
    : default_font_(MessageFont()),
      start_button_(GothicFont(kStartButtonCentipoints)),
      version_label_(GothicFont(kVersionLabelCentipoints)) {}

// Deleting a stock font does nothing, so the fall-back needs no care here.
FormFonts::~FormFonts() {
  DeleteObject(default_font_);
  DeleteObject(start_button_);
  DeleteObject(version_label_);
}

HFONT FormFonts::For(ControlFace face) const {
  switch (face) {
    case ControlFace::kStartButton:
      return start_button_;
    case ControlFace::kVersionLabel:
      return version_label_;
    case ControlFace::kDefault:
      break;
  }
  return default_font_;
}

}  // namespace vk::win32
