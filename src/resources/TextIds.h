#pragma once
// Names of string-table numbers that more than one part of the program shows, each defined once
// here instead of beside every caller.
namespace velmora {

inline constexpr int kTextSaveFilters = 84;          // the Save As dialog's file types
inline constexpr int kTextFreeMemoryLow = 93;        // free memory below the warning line
inline constexpr int kTextMeasureDataTooLong = 106;  // a measure's data over 64K
inline constexpr int kTextBeyondMaxMeasures = 185;   // past measure 9999
inline constexpr int kTextOnVelocity = 262;
inline constexpr int kTextOffVelocity = 263;
inline constexpr int kTextTrack = 264;
inline constexpr int kTextChannel = 265;
inline constexpr int kTextProgramCaption = 300;   // the program's name, caption of its boxes
inline constexpr int kTextNotEnoughMemory = 354;  // "Not enough memory."
inline constexpr int kTextErrorCaption = 431;     // "Error !"
inline constexpr int kTextWarningCaption = 437;
inline constexpr int kTextAreYouSure = 477;
inline constexpr int kTextBeatLabel = 591;
inline constexpr int kTextMeasureLabel = 676;
inline constexpr int kTextNoMeasures = 800;  // "There are no measures to be played."
inline constexpr int kTextClockLabel = 801;
inline constexpr int kTextLowLimitValue = 2021;   // "The low limit value"
inline constexpr int kTextHighLimitValue = 2022;  // "The hi limit value"
inline constexpr int kTextBar = 2049;
inline constexpr int kTextNameLabel = 2923;

}  // namespace velmora
