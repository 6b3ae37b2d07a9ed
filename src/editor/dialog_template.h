// Velmora's main dialog as its template 102 gives it: control ids, kinds, texts and places in
// dialog units, and the client pixels that they come to. Each front-end builds the window from
// this table (the Win32 one through its resource script, which its tests hold against it).
#pragma once

#include <array>
#include <string_view>

#include "editor/pixel_rect.h"

namespace velmora {

// A rectangle in dialog units: left, top, width, height.
struct DialogUnitsRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class ControlKind {
  PushButton,
  GroupBox,
  ScrollBar,    // vertical
  ChannelEdit,  // digits only
  SampledEdit,  // read-only
  NameEdit,
  Text,         // left-aligned
  CentredText,  // with a sunken edge
  Picture,      // the palette bitmap at its own size
  CheckBox,
};

// One control: its id (-1 for a frame or a label that nothing refers to), kind, text and place.
struct TemplateControl {
  int id = 0;
  ControlKind kind = ControlKind::Text;
  std::string_view text;
  DialogUnitsRect rect;
};

struct MainDialogTemplate {
  using K = ControlKind;
  static constexpr int kId = 102;
  static constexpr std::string_view kCaption = "Velmora for Lumenframe";
  static constexpr int kWidth = 404;
  static constexpr int kHeight = 335;
  static constexpr int kIconId = 128;
  static constexpr int kPaletteBitmapId = 129;

  static constexpr TemplateControl kExitButton{1, K::PushButton, "&Exit", {326, 314, 62, 14}};
  static constexpr TemplateControl kListFrame{-1, K::GroupBox, "Color List", {7, 7, 155, 321}};
  static constexpr TemplateControl kAddButton{1000, K::PushButton, "<- &Add", {174, 182, 50, 14}};
  static constexpr TemplateControl kRemoveButton{
      1001, K::PushButton, "&Remove", {122, 308, 34, 14}};
  static constexpr TemplateControl kListScrollBar{1002, K::ScrollBar, "", {142, 34, 14, 268}};
  static constexpr TemplateControl kImportButton{
      1003, K::PushButton, "&Import", {257, 288, 62, 14}};
  static constexpr TemplateControl kSaveButton{1004, K::PushButton, "&Save", {257, 314, 62, 14}};
  static constexpr TemplateControl kExportButton{
      1005, K::PushButton, "&Export", {326, 288, 62, 14}};
  static constexpr TemplateControl kNewColorFrame{-1, K::GroupBox, "New Color", {167, 7, 230, 197}};
  static constexpr TemplateControl kResetFrame{-1, K::GroupBox, "Reset", {167, 276, 71, 52}};
  static constexpr TemplateControl kFilesFrame{
      -1, K::GroupBox, "Import and Export", {251, 276, 146, 33}};
  static constexpr TemplateControl kResetStartupButton{
      1006, K::PushButton, "Reset to Startup", {173, 288, 62, 14}};
  static constexpr TemplateControl kResetFactoryButton{
      1007, K::PushButton, "Reset to Factory", {173, 310, 62, 14}};
  static constexpr TemplateControl kUpButton{1008, K::PushButton, "&Up", {38, 308, 24, 14}};
  static constexpr TemplateControl kDownButton{1009, K::PushButton, "&Down", {64, 308, 24, 14}};
  static constexpr TemplateControl kRedEdit{1011, K::ChannelEdit, "", {183, 165, 32, 14}};
  static constexpr TemplateControl kGreenEdit{1012, K::ChannelEdit, "", {229, 165, 32, 14}};
  static constexpr TemplateControl kBlueEdit{1013, K::ChannelEdit, "", {276, 165, 32, 14}};
  static constexpr TemplateControl kRedLabel{-1, K::Text, "R", {175, 168, 8, 8}};
  static constexpr TemplateControl kGreenLabel{-1, K::Text, "G", {221, 168, 8, 8}};
  static constexpr TemplateControl kBlueLabel{-1, K::Text, "B", {268, 168, 8, 8}};
  static constexpr TemplateControl kScreenFrame{-1, K::GroupBox, "Screen", {168, 206, 229, 66}};
  static constexpr TemplateControl kSampledRedEdit{1014, K::SampledEdit, "", {315, 216, 31, 14}};
  static constexpr TemplateControl kSampledGreenEdit{1015, K::SampledEdit, "", {315, 234, 31, 14}};
  static constexpr TemplateControl kSampledBlueEdit{1016, K::SampledEdit, "", {315, 252, 31, 14}};
  static constexpr TemplateControl kSampledRedLabel{-1, K::Text, "R", {306, 219, 8, 8}};
  static constexpr TemplateControl kSampledGreenLabel{-1, K::Text, "G", {306, 237, 8, 8}};
  static constexpr TemplateControl kSampledBlueLabel{-1, K::Text, "B", {306, 255, 8, 8}};
  // Four lines, each break a carriage return and a line feed.
  static constexpr TemplateControl kEnterHint{
      -1, K::CentredText, "Press the 'Enter'\r\nkey\r\nto get\r\nthe color.", {353, 219, 37, 45}};
  static constexpr TemplateControl kPalette{1017, K::Picture, "", {175, 18, 215, 81}};
  static constexpr TemplateControl kNameEdit{1018, K::NameEdit, "", {258, 183, 134, 14}};
  static constexpr TemplateControl kNameLabel{-1, K::Text, "Name", {235, 186, 21, 8}};
  static constexpr TemplateControl kRelatedFrame{
      -1, K::GroupBox, "Related Colors", {237, 103, 153, 57}};
  static constexpr TemplateControl kCurrentFrame{
      -1, K::GroupBox, "Current Color", {175, 103, 57, 57}};
  static constexpr TemplateControl kTopButton{1010, K::PushButton, "&Top", {10, 308, 24, 14}};
  static constexpr TemplateControl kBottomButton{1019, K::PushButton, "&Bot..", {91, 308, 24, 14}};
  static constexpr TemplateControl kSamplerCheck{1020, K::CheckBox, "", {173, 216, 9, 10}};

  // Every control in the template's order, which is also the order of the Tab key.
  static constexpr std::array<TemplateControl, 37> kControls{
      kExitButton,         kListFrame,       kAddButton,         kRemoveButton,
      kListScrollBar,      kImportButton,    kSaveButton,        kExportButton,
      kNewColorFrame,      kResetFrame,      kFilesFrame,        kResetStartupButton,
      kResetFactoryButton, kUpButton,        kDownButton,        kRedEdit,
      kGreenEdit,          kBlueEdit,        kRedLabel,          kGreenLabel,
      kBlueLabel,          kScreenFrame,     kSampledRedEdit,    kSampledGreenEdit,
      kSampledBlueEdit,    kSampledRedLabel, kSampledGreenLabel, kSampledBlueLabel,
      kEnterHint,          kPalette,         kNameEdit,          kNameLabel,
      kRelatedFrame,       kCurrentFrame,    kTopButton,         kBottomButton,
      kSamplerCheck};
};

// Dialog units to client pixels at 1.5 x 1.625 pixels per unit, the scale of every fixed pixel
// position that the window paints at or tests against. Each value is rounded to the nearest
// pixel on its own, position and size apart, as the dialog manager converts them.
constexpr int HorizontalPixels(int units) {
  return (units * 3 + 1) / 2;
}
constexpr int VerticalPixels(int units) {
  return (units * 13 + 4) / 8;
}
constexpr PixelRect ClientRectOf(const DialogUnitsRect& units) {
  const int left = HorizontalPixels(units.x);
  const int top = VerticalPixels(units.y);
  return {left, top, left + HorizontalPixels(units.width), top + VerticalPixels(units.height)};
}

// The client area: 606 x 544 pixels.
inline constexpr int kClientWidth = HorizontalPixels(MainDialogTemplate::kWidth);
inline constexpr int kClientHeight = VerticalPixels(MainDialogTemplate::kHeight);

// The fixed client areas that the window paints: the colour list, the colour boxes of the
// new-colour panel, and the screen square of the sampler (its left/top is where the magnified
// view lies, its size that of the square).
inline constexpr PixelRect kListArea{19, 28, 213, 490};
inline constexpr PixelRect kColorPanelArea{261, 180, 600, 262};
inline constexpr PixelRect kSamplerSource{280, 352, 300, 372};

// Two readouts that the template has no control for, in its free room so that no control moves:
// the new colour's contrast in the row between the name field and the "Screen" frame, from the
// Add button's left to the name field's right; and its nearest CSS name beside the B edit, as far
// as the name field reaches.
inline constexpr PixelRect kContrastRow{ClientRectOf(MainDialogTemplate::kAddButton.rect).left,
                                        ClientRectOf(MainDialogTemplate::kNameEdit.rect).bottom + 1,
                                        ClientRectOf(MainDialogTemplate::kNameEdit.rect).right,
                                        ClientRectOf(MainDialogTemplate::kScreenFrame.rect).top};
inline constexpr PixelRect kNearestNameArea{
    ClientRectOf(MainDialogTemplate::kBlueEdit.rect).right + 6,
    ClientRectOf(MainDialogTemplate::kBlueEdit.rect).top,
    ClientRectOf(MainDialogTemplate::kNameEdit.rect).right,
    ClientRectOf(MainDialogTemplate::kBlueEdit.rect).bottom};

// Division rounding down, also for negative numerators.
constexpr long long FloorDivide(long long numerator, long long denominator) {
  const long long quotient = numerator / denominator;
  return quotient * denominator > numerator ? quotient - 1 : quotient;
}

// A position of the 96-dots-per-inch layout at `dpi`, rounded to the nearest pixel (halves
// up); both edges of a rectangle are scaled, so that rectangles that meet keep meeting.
constexpr int ScaleToDpi(int pixels, int dpi) {
  return static_cast<int>(FloorDivide(static_cast<long long>(pixels) * dpi + 48, 96));
}
constexpr PixelRect ScaleToDpi(const PixelRect& rect, int dpi) {
  return {ScaleToDpi(rect.left, dpi), ScaleToDpi(rect.top, dpi), ScaleToDpi(rect.right, dpi),
          ScaleToDpi(rect.bottom, dpi)};
}
// The layout position whose scaled extent holds the pixel at `pixels` on a display of `dpi`:
// the largest position that ScaleToDpi puts at or before it.
constexpr int UnscaleFromDpi(int pixels, int dpi) {
  return static_cast<int>(FloorDivide(static_cast<long long>(pixels) * 96 + 47, dpi));
}

}  // namespace velmora
