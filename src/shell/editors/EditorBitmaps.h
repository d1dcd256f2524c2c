#pragma once
// The pictures of the graphic editors' toolbars and cursors, drawn in code: the step values
// "bmB_Step1Note" ... "bmB_Step64Note" and "bmB_StepDotNote", "bmTupletOn" / "bmTupletOff", the
// accidentals "bmB_Flat", "bmB_Natural", "bmB_Sharp", the tools "bmB_Eraser", "bmB_Pencil",
// "bmB_Pointer", "bmB_Keyboard", and "bmAllData" / "bmJustNote". Notes and accidentals come from
// the music font; without it they are written as small texts.
#include <QCursor>
#include <string_view>

namespace velmora {

inline constexpr int kToolbarBitmapWidth = 18;
inline constexpr int kToolbarBitmapHeight = 14;

// Registers them with the named bitmaps (once).
void AddEditorBitmaps();

// The cursor of a name ToolCursorName gives ("curNote4", "curSharp", "curPencil" ...): the
// picture of the value, accidental or tool, its hot spot where it acts; the arrow for the
// pointer and for any other name.
QCursor EditorCursor(std::string_view name);

}  // namespace velmora
