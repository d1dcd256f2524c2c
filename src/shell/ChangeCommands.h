#pragma once
// The Change menu's routines: "C&hange Filter..." (219), "&Channel..." (310, modeless),
// "&Duration..." (311), "&Velocity..." (312), "C&ontinuous..." (313), "&Strip Data..." (315,
// modeless), "&Transpose..." (316, modeless), "&Humanize..." (317), "&Quantize..." (318),
// "&Pitch Bend..." (320), "Thi&n Continuous Data..." (321) and the others, each opening its
// dialog over the active window, with the error box and the edit windows the dialogs use.
namespace velmora {

void InstallChangeCommands();

// The Transpose or Strip Data dialog when one is open, for the notes played at the MIDI input:
// true when it took the pitch.
bool OfferPlayedPitchToChangeDialogs(int pitch);

}  // namespace velmora
