// The layouts and texts of Quorlin's two windows, as their dialog templates give them: positions
// and sizes in dialog units, control ids, captions. Each front-end builds its windows from these
// tables (the Win32 one through its resource script, which its tests hold against them).
#pragma once

#include <array>
#include <string_view>

namespace quorlin {

// A rectangle in dialog units: left, top, width, height.
struct DialogUnitsRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One control of a template: its id (-1 for a frame that nothing refers to), its text and where
// it lies.
struct TemplateControl {
  int id = 0;
  std::string_view text;
  DialogUnitsRect rect;
};

// Template 102, the main dialog.
struct MainDialogTemplate {
  static constexpr int kId = 102;
  static constexpr std::string_view kCaption = "Quorlin for Lumenframe";
  static constexpr int kWidth = 369;
  static constexpr int kHeight = 287;

  static constexpr TemplateControl kMergeButton{1, "&Merge", {130, 266, 50, 14}};
  static constexpr TemplateControl kExitButton{2, "E&xit", {188, 266, 50, 14}};
  static constexpr TemplateControl kCssFrame{-1, "CSS files to merge", {7, 7, 355, 100}};
  static constexpr TemplateControl kCssList{1000, "", {13, 18, 298, 82}};
  static constexpr TemplateControl kAddCssButton{1001, "Add...", {316, 18, 41, 18}};
  static constexpr TemplateControl kRemoveCssButton{1002, "Remove", {316, 39, 41, 18}};
  static constexpr TemplateControl kOutputFrame{-1, "Output CSS file", {7, 111, 355, 34}};
  // The output box leaves room for the merge mode's check box beside it.
  static constexpr TemplateControl kOutputBox{1003, "", {13, 124, 191, 14}};
  static constexpr TemplateControl kKeepStructureBox{
      1011, "Keep CSS structure", {208, 124, 104, 14}};
  static constexpr TemplateControl kBrowseButton{1004, "...", {316, 124, 41, 14}};
  static constexpr TemplateControl kHtmlFrame{-1, "Related HTML files", {7, 151, 355, 105}};
  static constexpr TemplateControl kHtmlList{1008, "", {13, 164, 298, 82}};
  static constexpr TemplateControl kAddHtmlButton{1009, "Add...", {316, 164, 41, 18}};
  static constexpr TemplateControl kRemoveHtmlButton{1010, "Remove", {316, 185, 41, 18}};
  // The output's further options lie in the free strip under the frames, beside Merge and Exit:
  // the two that change the output's files on the left, the report on the right.
  static constexpr TemplateControl kSourceMapBox{1012, "Write source map", {7, 261, 110, 10}};
  static constexpr TemplateControl kHashNameBox{1013, "Hash output name", {7, 273, 110, 10}};
  static constexpr TemplateControl kReportDropsBox{
      1014, "Report dropped rules", {246, 268, 116, 10}};

  // Every control in the template's order, which is also the order of the Tab key.
  static constexpr std::array<TemplateControl, 17> kControls{
      kMergeButton,     kExitButton,    kCssFrame,      kCssList,          kAddCssButton,
      kRemoveCssButton, kOutputFrame,   kOutputBox,     kKeepStructureBox, kBrowseButton,
      kHtmlFrame,       kHtmlList,      kAddHtmlButton, kRemoveHtmlButton, kSourceMapBox,
      kHashNameBox,     kReportDropsBox};
};

// Template 103, the progress window.
struct ProgressDialogTemplate {
  static constexpr int kId = 103;
  static constexpr std::string_view kCaption = "Progress";
  static constexpr int kWidth = 323;
  static constexpr int kHeight = 133;

  static constexpr TemplateControl kProgressBar{1006, "", {16, 16, 292, 14}};
  static constexpr TemplateControl kLogList{1009, "", {16, 38, 292, 65}};
  static constexpr TemplateControl kOkButton{1, "OK", {137, 112, 50, 14}};

  static constexpr std::array<TemplateControl, 3> kControls{kProgressBar, kLogList, kOkButton};
};

}  // namespace quorlin
