#pragma once

// The editor's two marks: a problem's colour, and a warning's (an empty
// field, a student gone silent), in its lists, outlines and words.
namespace EditorColours {

inline constexpr const char* kProblem = "#c62828";
inline constexpr const char* kWarning = "#8a5a00";

}  // namespace EditorColours
