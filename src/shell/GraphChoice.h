#pragma once
// The data kind the graph window (kind 8) shows: 0 Pitch Bend, 1 Channel Pressure, 2 Key
// Pressure, 3 Modulation, 4 Controllers, 5 Program Change, 6 Tempo Map, chosen with the Windows
// menu's commands kCmdFirstGraph to kCmdLastGraph. The window's caption names the kind (texts
// 250-256) and only the command of the kind shown carries the check mark. The graph window reads
// the kind from here.

namespace velmora {

inline constexpr int kGraphKinds = 7;
inline constexpr int kFirstGraphTitle = 250;

int ShownGraphKind();
// Sets the kind (out-of-range values are refused) and names the window after it.
void ChooseGraphKind(int graphKind);
// The graph kind of a Windows menu command, or -1.
int GraphKindOfCommand(int command);

}  // namespace velmora
