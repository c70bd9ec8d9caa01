#pragma once

#include <array>
#include <optional>

// Every rectangle, colour and font of the main window, in one place that the
// window and its tests both read. Positions are in twips (1/1440 inch) from the
// top-left corner of the client area: 15 twips a pixel at 96 dots per inch.
namespace FormLayout {

struct Rgb {
  int red;
  int green;
  int blue;
};

struct Font {
  const char* family;
  double points;
  bool bold;
};

struct Twips {
  int left;
  int top;
  int width;
  int height;
};

struct Label {
  const char* objectName;
  Twips rect;
  std::optional<Rgb> fill;  // none: the background shows through
  Rgb text;
  bool border;
  Font font;
  const char* startCaption;
  int option;  // the answer a click gives, 1 to 4; 0 for a label that takes no clicks
};

// The faces asked for, and the free faces with Cyrillic that stand in for them.
struct FontSubstitute {
  const char* asked;
  const char* installed;
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr const char* kTitle = "Проверка знаний";
inline constexpr Twips kClientArea = {0, 0, 10260, 6990};

inline constexpr Font kNumberFont = {"MS Sans Serif", 13.5, true};
inline constexpr Font kQuestionFont = {"Arial", 20.25, true};
inline constexpr Font kOptionFont = {"Arial", 12, false};
inline constexpr Font kResultTitleFont = {"MS Sans Serif", 13.5, false};
inline constexpr Font kGradeFont = {"Arial", 21.75, false};

inline constexpr Rgb kOptionFill = {192, 192, 255};
inline constexpr Rgb kOptionText = {0, 0, 0};
inline constexpr Rgb kResultText = {255, 192, 255};

inline constexpr std::array<Label, 9> kLabels = {{
    {"Label7", {480, 120, 1815, 375}, std::nullopt, {255, 255, 0}, false, kNumberFont, "№ вопроса", 0},
    {"Label1", {2280, 120, 495, 375}, std::nullopt, {255, 255, 128}, false, kNumberFont, "", 0},
    {"Label2", {360, 840, 6735, 1575}, std::nullopt, {192, 255, 255}, false, kQuestionFont, "", 0},
    {"Label3", {840, 2640, 9255, 615}, kOptionFill, kOptionText, true, kOptionFont, "", 1},
    {"Label4", {840, 3480, 9255, 615}, kOptionFill, kOptionText, true, kOptionFont, "", 2},
    {"Label5", {840, 4320, 9255, 615}, kOptionFill, kOptionText, true, kOptionFont, "", 3},
    {"Label6", {840, 5160, 9255, 615}, kOptionFill, kOptionText, true, kOptionFont, "", 4},
    {"Label8", {7560, 1080, 2775, 495}, std::nullopt, kResultText, false, kResultTitleFont, "", 0},
    {"Label10", {8520, 1680, 1095, 615}, std::nullopt, kResultText, false, kGradeFont, "", 0},
}};

// The emblem, shown at its own size of 50 x 50 pixels.
inline constexpr const char* kImageName = "Image1";
inline constexpr Twips kImage = {9240, 6000, 750, 750};

// Where the window system draws the title bar (X11, Windows), a dialog is at
// least as wide as its title in bold, plus this much for the bar's buttons.
inline constexpr int kTitleBarButtons = 100;
// The smallest type a window system draws its titles in, in points, bold.
inline constexpr double kTitlePointsAtLeast = 10;

// Where Qt draws the title bar itself (Wayland without server-side
// decorations), its decoration centres the title over the whole frame in
// type of 14 pixels and cuts it where its three buttons begin: 77 pixels in
// from the frame's right edge, the frame being 3 pixels wider than the
// window on each side. So a window is as wide as its title plus twice 77,
// less the two frame edges.
inline constexpr int kDrawnTitlePixels = 14;
inline constexpr int kDrawnTitleCut = 77;
inline constexpr int kDrawnTitleFrame = 3;

// No dialog is wider than the screen's free width less this, for the frame
// the window system adds: a title too long for that is cut in its middle.
inline constexpr int kScreenFrame = 16;
// What the window system adds above and below a window: its title bar and
// the frame's lower edge.
inline constexpr int kScreenFrameHeight = 40;

// Both pictures are also drawn at twice the size, for screens of two device
// pixels a pixel (named as Qt names such files, "@2x").
inline constexpr const char* kBackgroundResource = ":/background.jpg";
inline constexpr const char* kBackgroundResource2x = ":/background@2x.jpg";
inline constexpr const char* kEmblemResource = ":/emblem.gif";
inline constexpr const char* kEmblemResource2x = ":/emblem@2x.gif";

// The boxes' type where the system's own has no face (Wine names "MS Shell
// Dlg" and has none for it): the first of these there is. Every Windows since
// Vista has the first, every Windows and Wine the second, Linux the others.
inline constexpr std::array<const char*, 4> kDialogFonts = {"Segoe UI", "Tahoma", "Liberation Sans", "DejaVu Sans"};

inline constexpr std::array<FontSubstitute, 2> kFontSubstitutes = {{
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
}};

}  // namespace FormLayout
