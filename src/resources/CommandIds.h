#pragma once
// The numbers of the menu commands, under the names the program uses for them. The numbers are
// fixed: the menus, the accelerator tables, the command table and the enabling rules all meet on
// them, and each drop-down owns one range (File 110-124, Edit 210-220, Change 310-323, Windows
// 411-422, Songs 450-452, Layout 510-520, Goodies 610-622, the notepad's menu 701-707).

namespace velmora {

// File
inline constexpr int kCmdNew = 110;
inline constexpr int kCmdOpen = 111;
inline constexpr int kCmdClose = 112;
inline constexpr int kCmdCloseAll = 113;
inline constexpr int kCmdSave = 114;
inline constexpr int kCmdSaveAs = 115;
inline constexpr int kCmdRevert = 116;
inline constexpr int kCmdPreferences = 119;
inline constexpr int kCmdNotationPrintSetup = 120;
inline constexpr int kCmdPrintNotation = 121;
inline constexpr int kCmdExit = 122;
inline constexpr int kCmdAbout = 123;
inline constexpr int kCmdExportMusicXml = 124;

// Edit
inline constexpr int kCmdUndo = 210;
inline constexpr int kCmdCut = 211;
inline constexpr int kCmdCopy = 212;
inline constexpr int kCmdPaste = 213;
inline constexpr int kCmdClear = 214;
inline constexpr int kCmdMixData = 215;
inline constexpr int kCmdInsertMeasure = 216;
inline constexpr int kCmdDeleteMeasure = 217;
inline constexpr int kCmdSelectAll = 218;
inline constexpr int kCmdChangeFilter = 219;
inline constexpr int kCmdEraseClipboard = 220;

// Change
inline constexpr int kCmdChangeChannel = 310;
inline constexpr int kCmdChangeDuration = 311;
inline constexpr int kCmdChangeVelocity = 312;
inline constexpr int kCmdChangeContinuous = 313;
inline constexpr int kCmdChangeConductor = 314;
inline constexpr int kCmdStripData = 315;
inline constexpr int kCmdTranspose = 316;
inline constexpr int kCmdHumanize = 317;
inline constexpr int kCmdQuantize = 318;
inline constexpr int kCmdFitTime = 319;
inline constexpr int kCmdChangePitchBend = 320;
inline constexpr int kCmdThinContinuous = 321;
inline constexpr int kCmdScaleTime = 322;
inline constexpr int kCmdKeySignature = 323;

// Windows; the seven graph windows in a row, graph number = command - kCmdFirstGraph.
inline constexpr int kCmdTrackEditor = 411;
inline constexpr int kCmdPianoRoll = 413;
inline constexpr int kCmdPitchBendGraph = 414;
inline constexpr int kCmdChannelPressureGraph = 415;
inline constexpr int kCmdKeyPressureGraph = 416;
inline constexpr int kCmdModulationGraph = 417;
inline constexpr int kCmdControllersGraph = 418;
inline constexpr int kCmdProgramChangeGraph = 419;
inline constexpr int kCmdTempoMapGraph = 420;
inline constexpr int kCmdFirstGraph = kCmdPitchBendGraph;
inline constexpr int kCmdLastGraph = kCmdTempoMapGraph;
inline constexpr int kCmdEventEditor = 421;
inline constexpr int kCmdNotationEditor = 422;

// Songs; the open songs follow as items kFirstSongItem + n (files/SongSlots.h).
inline constexpr int kCmdSongPlayList = 450;
inline constexpr int kCmdOpenSongSet = 451;
inline constexpr int kCmdSaveSongSet = 452;

// Layout
inline constexpr int kCmdHideGrid = 510;
inline constexpr int kCmdHideMarkers = 511;
inline constexpr int kCmdHideDevices = 512;
inline constexpr int kCmdFollowPlayback = 514;
inline constexpr int kCmdMultiTrackRecord = 515;
inline constexpr int kCmdZoomIn = 516;
inline constexpr int kCmdZoomOut = 517;
inline constexpr int kCmdPlayMci = 519;
inline constexpr int kCmdMciCloseAllOnStop = 520;

// Goodies
inline constexpr int kCmdMemory = 610;
inline constexpr int kCmdMarkers = 611;
inline constexpr int kCmdNotepad = 612;
inline constexpr int kCmdMciStatusLog = 613;
inline constexpr int kCmdTransport = 614;
inline constexpr int kCmdConductorWindow = 615;
inline constexpr int kCmdSysex = 616;
inline constexpr int kCmdKeyboard = 617;
inline constexpr int kCmdMidiSetup = 618;
inline constexpr int kCmdClickSetup = 619;
inline constexpr int kCmdChaseControllers = 620;
inline constexpr int kCmdGoodies621 = 621;  // no item of its own; greyed while the song plays
inline constexpr int kCmdRecordFilter = 622;

// The notepad window's menu.
inline constexpr int kCmdTrackInfo = 701;
inline constexpr int kCmdMarkerInfo = 702;
inline constexpr int kCmdNotepadUndo = 703;
inline constexpr int kCmdNotepadCut = 704;
inline constexpr int kCmdNotepadCopy = 705;
inline constexpr int kCmdNotepadPaste = 706;
inline constexpr int kCmdNotepadClear = 707;

}  // namespace velmora
