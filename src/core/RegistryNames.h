#pragma once
// The names of the registry values the program reads and writes, each spelt here and nowhere
// else in the program: the key set's scripts, the start-up defaults and the pollers that carry
// out the scripts' commands must agree on them to the letter. The keys they live under are in
// RegistryPath.h; the key command channels' names are built from theirs in KeyCommands.h.
//
// The hive matches value names without regard to letter case, but keeps the spelling last
// written, which a listing of the values shows: where the program writes one value in two
// spellings, each spelling has its name below.
namespace tolvane::regvalue {

// Under GlobalKey: the screen's size, the editors' font size and the touch options.
inline constexpr const char* ScreenWidth = "ScreenWidth";
inline constexpr const char* ScreenHeight = "ScreenHeight";
inline constexpr const char* FontSize = "fontsize";
inline constexpr const char* Touchscreen = "Touchscreen";
inline constexpr const char* TouchscreenAsWritten = "TouchScreen"; // the option box writes this
inline constexpr const char* TouchDelay = "TouchDelay";
inline constexpr const char* TouchDelayOff = "Touchdelay"; // unticking the touch screen writes 0
// Whether the command editor's and the text editor's clipboard memos are hidden.
inline constexpr const char* CommandEditorClipboardsHidden = "HideShowTheMemoClipboards";
inline constexpr const char* TextEditorClipboardsHidden = "HideShowTheMemoClipboards2";

// Under the key set's key.
inline constexpr const char* ProgramPath = "path";
inline constexpr const char* Hidegroup = "Hidegroup";
inline constexpr const char* HidegroupAuto = "HidegroupAuto";
inline constexpr const char* Showgroup = "Showgroup";
inline constexpr const char* ShowgroupAuto = "ShowgroupAuto";
inline constexpr const char* Hidewindow = "Hidewindow";
inline constexpr const char* AutohotkeySuspend = "AutohotkeySuspend";
inline constexpr const char* QuitAutohotkeySendkey = "QuitAutohotkeySendkey";
inline constexpr const char* Sendkey = "Sendkey";
inline constexpr const char* SendkeyAuto = "SendkeyAuto";
inline constexpr const char* ShowDesignModus = "ShowDesignModus";
inline constexpr const char* ShowMoveModus = "ShowMoveModus";
inline constexpr const char* SoundOn = "SoundOn";
inline constexpr const char* SoundOff = "SoundOff";
inline constexpr const char* AutoHide = "AutoHide";
inline constexpr const char* ShowInTaskbar = "ShowInTaskbar";
inline constexpr const char* AlwaysOnTop = "AlwaysOnTop";
inline constexpr const char* BorderLess = "BorderLess";
inline constexpr const char* ShowMenu = "ShowMenu";
inline constexpr const char* IdleModus = "IdleModus";
inline constexpr const char* ShowAxis = "ShowAxis";
inline constexpr const char* ShowHint = "ShowHint";
inline constexpr const char* Quit = "quit";
inline constexpr const char* Restart = "restart";
inline constexpr const char* Folowpointer = "Folowpointer";
inline constexpr const char* FolowpointerTicked = "FolowPointer"; // the "F" box writes 1 as this
// The key command channels' values, before the channel's number (see KeyCommands.h).
inline constexpr const char* HideKey = "HideKey";
inline constexpr const char* ShowKey = "ShowKey";
inline constexpr const char* MoveKey = "MoveKey";
inline constexpr const char* SizeKey = "SizeKey";
inline constexpr const char* TurnKey = "TurnKey";

// Under CamSubkey.
inline constexpr const char* CamPosX = "CamPosX";
inline constexpr const char* CamPosY = "CamPosY";
inline constexpr const char* CamPosZ = "CamPosZ";
inline constexpr const char* CamPosAuto = "CamPosAuto";
inline constexpr const char* ZoomCamScale = "ZoomCamScale";
inline constexpr const char* ZoomCamScaleAuto = "ZoomCamScaleAuto";

// Under PicturesSubkey (channel 1) and its numbered sub-keys (channels 2 to 5).
inline constexpr const char* PictureTrigger = "0Auto";
inline constexpr const char* PictureTriggerReset = "0auto"; // channels 2 to 5 reset it as this
inline constexpr const char* PictureCount = "0loop";

// Under a window box's sub-key (BoxSubkey): the box, and the trigger that applies it.
inline constexpr const char* BoxLeft = "left";
inline constexpr const char* BoxTop = "top";
inline constexpr const char* BoxWidth = "width";
inline constexpr const char* BoxHeight = "height";
inline constexpr const char* StartAuto = "StartAuto";

// Under a tool window's place sub-key: where the window was last, when it is to be kept.
inline constexpr const char* RememberPlace = "rememberpos";
inline constexpr const char* PlaceLeft = "Left";
inline constexpr const char* PlaceTop = "Top";
inline constexpr const char* PlaceWidth = "Width";
inline constexpr const char* PlaceHeight = "Height";

// Under CursorSubkey and PointerResponseSubkey: a pointer place, and the touch timer's interval.
inline constexpr const char* PointerX = "x";
inline constexpr const char* PointerY = "y";
inline constexpr const char* PointerInterval = "interval";

// Under SoundRequestKey: the sibling tool's request to play a sound.
inline constexpr const char* SoundRequested = "autosound";
inline constexpr const char* SoundFile = "soundname";
inline constexpr const char* SoundSample = "soundnamekort";

} // namespace tolvane::regvalue
