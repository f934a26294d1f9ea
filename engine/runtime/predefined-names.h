// The engine's predefined names: message, property and keyword texts made
// once at start-up, so that sending a message or comparing a word never makes
// a name. KR_PREDEFINED_NAMES lists every row in table order as (global, text);
// each global is KrName followed by the first part: KrNameMouseUp for
// "mouseUp", KrNameWindowsBitmap for "windows bitmap", KrNameParenDefault for
// "(Default)", KrNameAsterisk for "*", and KrNameWin32Platform for the second
// "Win32".
#pragma once

#include "foundation/foundation.h"

#define KR_PREDEFINED_NAMES(X) \
  X(Msg, "msg") \
  X(Each, "each") \
  X(It, "it") \
  X(Cancel, "Cancel") \
  X(Helvetica, "Helvetica") \
  X(Win32, "Win32") \
  X(VersionNumber, "9.6.0") \
  X(Metadata, "metadata") \
  X(Runs, "runs") \
  X(Style, "style") \
  X(Down, "down") \
  X(Up, "up") \
  X(Empty, "empty") \
  X(Files, "files") \
  X(Image, "image") \
  X(Objects, "objects") \
  X(Private, "private") \
  X(Text, "text") \
  X(Styles, "styles") \
  X(Styledtext, "styledtext") \
  X(Rtftext, "rtftext") \
  X(Htmltext, "htmltext") \
  X(Png, "png") \
  X(Gif, "gif") \
  X(Jpeg, "jpeg") \
  X(WindowsBitmap, "windows bitmap") \
  X(WindowsMetafile, "windows metafile") \
  X(WindowsEnhancedMetafile, "windows enhanced metafile") \
  X(Rtf, "rtf") \
  X(Html, "html") \
  X(Browser, "browser") \
  X(CommandLine, "command line") \
  X(Development, "development") \
  X(DevelopmentCommandLine, "development command line") \
  X(HelperApplication, "helper application") \
  X(Installer, "installer") \
  X(InstallerCommandLine, "installer command line") \
  X(Mobile, "mobile") \
  X(Player, "player") \
  X(Server, "server") \
  X(StandaloneApplication, "standalone application") \
  X(All, "all") \
  X(Autokey, "autokey") \
  X(Disk, "disk") \
  X(Activate, "activate") \
  X(Highlevel, "highlevel") \
  X(System, "system") \
  X(Ansi, "ansi") \
  X(Arabic, "arabic") \
  X(Bulgarian, "bulgarian") \
  X(Chinese, "chinese") \
  X(English, "english") \
  X(Greek, "greek") \
  X(Hebrew, "hebrew") \
  X(Japanese, "japanese") \
  X(Korean, "korean") \
  X(Lithuanian, "lithuanian") \
  X(Polish, "polish") \
  X(Roman, "roman") \
  X(Russian, "russian") \
  X(SimpleChinese, "simpleChinese") \
  X(Thai, "thai") \
  X(Turkish, "turkish") \
  X(Ukrainian, "ukrainian") \
  X(Unicode, "unicode") \
  X(Utf8, "utf8") \
  X(Vietnamese, "vietnamese") \
  X(W, "w") \
  X(Asterisk, "*") \
  X(Plain, "plain") \
  X(Bold, "bold") \
  X(Italic, "italic") \
  X(BoldItalic, "bold-italic") \
  X(Unknown, "unknown") \
  X(LocalMac, "local Mac") \
  X(LocalWin32, "local Win32") \
  X(Android, "android") \
  X(Iphone, "iphone") \
  X(Wince, "wince") \
  X(MacOS, "Mac OS") \
  X(Win32Platform, "Win32") \
  X(Done, "done") \
  X(StaticGray, "StaticGray") \
  X(GrayScale, "GrayScale") \
  X(StaticColor, "StaticColor") \
  X(PseudoColor, "PseudoColor") \
  X(TrueColor, "TrueColor") \
  X(DirectColor, "DirectColor") \
  X(Bounds, "bounds") \
  X(Pixels, "pixels") \
  X(OpaquePixels, "opaque pixels") \
  X(Desktop, "desktop") \
  X(Documents, "documents") \
  X(Engine, "engine") \
  X(Resources, "resources") \
  X(Fonts, "fonts") \
  X(Home, "home") \
  X(Start, "start") \
  X(Temporary, "temporary") \
  X(Support, "support") \
  X(Apple, "Apple") \
  X(Control, "Control") \
  X(Extension, "Extension") \
  X(Preferences, "Preferences") \
  X(Unhandled, "unhandled") \
  X(Handled, "handled") \
  X(Passed, "passed") \
  X(PageSetupDialog, "Page Setup Dialog") \
  X(Pagesetup, "pagesetup") \
  X(PrintDialog, "Print Dialog") \
  X(Printer, "printer") \
  X(ColorChooser, "Color Chooser") \
  X(Color, "color") \
  X(FileSelector, "File Selector") \
  X(File, "file") \
  X(Folder, "folder") \
  X(Folders, "folders") \
  X(AnswerDialog, "Answer Dialog") \
  X(AskDialog, "Ask Dialog") \
  X(Clear, "clear") \
  X(Effect, "effect") \
  X(Error, "error") \
  X(Information, "information") \
  X(Password, "password") \
  X(Program, "program") \
  X(Question, "question") \
  X(Record, "record") \
  X(Titled, "titled") \
  X(Warning, "warning") \
  X(MessageBox, "Message Box") \
  X(Msgchanged, "msgchanged") \
  X(HyperCardImportStatus, "HyperCard Import Status") \
  X(AppleEvent, "appleEvent") \
  X(ArrowKey, "arrowKey") \
  X(AssertError, "assertError") \
  X(BackspaceKey, "backspaceKey") \
  X(CloseBackground, "closeBackground") \
  X(CloseCard, "closeCard") \
  X(CloseControl, "closeControl") \
  X(CloseField, "closeField") \
  X(CloseStack, "closeStack") \
  X(CloseStackRequest, "closeStackRequest") \
  X(ColorChanged, "colorChanged") \
  X(CommandKeyDown, "commandKeyDown") \
  X(ControlKeyDown, "controlKeyDown") \
  X(CopyKey, "copyKey") \
  X(CurrentTimeChanged, "currentTimeChanged") \
  X(CutKey, "cutKey") \
  X(DebugStr, "debugStr") \
  X(DeleteBackground, "deleteBackground") \
  X(DeleteButton, "deleteButton") \
  X(DeleteCard, "deleteCard") \
  X(DeleteEPS, "deleteEPS") \
  X(DeleteField, "deleteField") \
  X(DeleteGraphic, "deleteGraphic") \
  X(DeleteGroup, "deleteGroup") \
  X(DeleteImage, "deleteImage") \
  X(DeleteKey, "deleteKey") \
  X(DeleteScrollbar, "deleteScrollbar") \
  X(DeletePlayer, "deletePlayer") \
  X(DeleteStack, "deleteStack") \
  X(DeleteWidget, "deleteWidget") \
  X(DeleteURL, "deleteURL") \
  X(DesktopChanged, "desktopChanged") \
  X(DragDrop, "dragDrop") \
  X(DragEnd, "dragEnd") \
  X(DragEnter, "dragEnter") \
  X(DragLeave, "dragLeave") \
  X(DragMove, "dragMove") \
  X(DragStart, "dragStart") \
  X(EditScript, "editScript") \
  X(EnterInField, "enterInField") \
  X(EnterKey, "enterKey") \
  X(ErrorDialog, "errorDialog") \
  X(EscapeKey, "escapeKey") \
  X(Eval, "eval") \
  X(ExitField, "exitField") \
  X(FocusIn, "focusIn") \
  X(FocusOut, "focusOut") \
  X(FunctionKey, "functionKey") \
  X(GetCachedURLs, "getCachedURLs") \
  X(GetURL, "getURL") \
  X(GetURLStatus, "getURLStatus") \
  X(GradientEditEnded, "gradientEditEnded") \
  X(GradientEditStarted, "gradientEditStarted") \
  X(Help, "help") \
  X(HotSpotClicked, "hotSpotClicked") \
  X(IconMenuPick, "iconMenuPick") \
  X(IconMenuOpening, "iconMenuOpening") \
  X(StatusIconMenuPick, "statusIconMenuPick") \
  X(StatusIconMenuOpening, "statusIconMenuOpening") \
  X(StatusIconClick, "statusIconClick") \
  X(StatusIconDoubleClick, "statusIconDoubleClick") \
  X(IconifyStack, "iconifyStack") \
  X(IdChanged, "idChanged") \
  X(Idle, "idle") \
  X(Internal, "internal") \
  X(Internal2, "internal2") \
  X(Internal3, "internal3") \
  X(KeyDown, "keyDown") \
  X(KeyUp, "keyUp") \
  X(KeyboardActivated, "keyboardActivated") \
  X(KeyboardDeactivated, "keyboardDeactivated") \
  X(LibraryStack, "libraryStack") \
  X(LinkClicked, "linkClicked") \
  X(LoadURL, "loadURL") \
  X(MainStackChanged, "mainStackChanged") \
  X(MainStacksChanged, "_mainStacksChanged") \
  X(MenuPick, "menuPick") \
  X(Message, "message") \
  X(MessageHandled, "messageHandled") \
  X(MessageNotHandled, "messageNotHandled") \
  X(MouseDoubleDown, "mouseDoubleDown") \
  X(MouseDoubleUp, "mouseDoubleUp") \
  X(MouseDown, "mouseDown") \
  X(MouseDownInBackdrop, "mouseDownInBackdrop") \
  X(MouseEnter, "mouseEnter") \
  X(MouseLeave, "mouseLeave") \
  X(MouseMove, "mouseMove") \
  X(MouseRelease, "mouseRelease") \
  X(MouseStillDown, "mouseStillDown") \
  X(MouseUp, "mouseUp") \
  X(MouseUpInBackdrop, "mouseUpInBackdrop") \
  X(MouseWithin, "mouseWithin") \
  X(MoveControl, "moveControl") \
  X(MoveStack, "moveStack") \
  X(MoveStopped, "moveStopped") \
  X(MovieTouched, "movieTouched") \
  X(NameChanged, "nameChanged") \
  X(NewBackground, "newBackground") \
  X(NewCard, "newCard") \
  X(NewStack, "newStack") \
  X(NewTool, "newTool") \
  X(NodeChanged, "nodeChanged") \
  X(ObjectSelectionEnded, "objectSelectionEnded") \
  X(ObjectSelectionStarted, "objectSelectionStarted") \
  X(OpenBackground, "openBackground") \
  X(OpenCard, "openCard") \
  X(OpenControl, "openControl") \
  X(OpenField, "openField") \
  X(OpenStack, "openStack") \
  X(OptionKeyDown, "optionKeyDown") \
  X(PasteKey, "pasteKey") \
  X(PlayPaused, "playPaused") \
  X(PlayRateChanged, "playRateChanged") \
  X(PlayStarted, "playStarted") \
  X(PlayStopped, "playStopped") \
  X(PostURL, "postURL") \
  X(PreOpenBackground, "preOpenBackground") \
  X(PreOpenCard, "preOpenCard") \
  X(PreOpenControl, "preOpenControl") \
  X(PreOpenStack, "preOpenStack") \
  X(PropertyChanged, "propertyChanged") \
  X(PutURL, "putURL") \
  X(QTDebugStr, "QTDebugStr") \
  X(RawKeyDown, "rawKeyDown") \
  X(RawKeyUp, "rawKeyUp") \
  X(Relaunch, "relaunch") \
  X(ReleaseStack, "releaseStack") \
  X(ReloadStack, "reloadStack") \
  X(ResizeControl, "resizeControl") \
  X(ResizeControlEnded, "resizeControlEnded") \
  X(ResizeControlStarted, "resizeControlStarted") \
  X(ResizeStack, "resizeStack") \
  X(ResolutionError, "resolutionError") \
  X(Resume, "resume") \
  X(ResumeStack, "resumeStack") \
  X(ReturnInField, "returnInField") \
  X(ReturnKey, "returnKey") \
  X(SaveStackRequest, "saveStackRequest") \
  X(ScriptParsingError, "scriptParsingError") \
  X(ScriptExecutionError, "scriptExecutionError") \
  X(ScrollbarBeginning, "scrollbarBeginning") \
  X(ScrollbarDrag, "scrollbarDrag") \
  X(ScrollbarEnd, "scrollbarEnd") \
  X(ScrollbarLineDec, "scrollbarLineDec") \
  X(ScrollbarLineInc, "scrollbarLineInc") \
  X(ScrollbarPageDec, "scrollbarPageDec") \
  X(ScrollbarPageInc, "scrollbarPageInc") \
  X(SelectedObjectChanged, "selectedObjectChanged") \
  X(SelectionChanged, "selectionChanged") \
  X(Shell, "shell") \
  X(Signal, "signal") \
  X(ShutDown, "shutDown") \
  X(ShutDownRequest, "shutDownRequest") \
  X(SocketError, "socketError") \
  X(SocketClosed, "socketClosed") \
  X(SocketTimeout, "socketTimeout") \
  X(StartUp, "startUp") \
  X(Suspend, "suspend") \
  X(SuspendStack, "suspendStack") \
  X(TabKey, "tabKey") \
  X(TextChanged, "textChanged") \
  X(Trace, "trace") \
  X(TraceBreak, "traceBreak") \
  X(TraceDone, "traceDone") \
  X(TraceError, "traceError") \
  X(UndoChanged, "undoChanged") \
  X(UndoKey, "undoKey") \
  X(UniconifyStack, "uniconifyStack") \
  X(UnloadURL, "unloadURL") \
  X(UpdateScreen, "updateScreen") \
  X(UpdateVariable, "updateVariable") \
  X(SystemAppearanceChanged, "systemAppearanceChanged") \
  X(DeleteAudioclip, "deleteAudioclip") \
  X(DeleteVideoclip, "deleteVideoclip") \
  X(NewAudioclip, "newAudioclip") \
  X(NewVideoclip, "newVideoclip") \
  X(ParenDefault, "(Default)") \
  X(ParenStyledText, "(Styled Text)") \
  X(ParenMenu, "(Menu)") \
  X(ParenText, "(Text)") \
  X(ParenMessage, "(Message)") \
  X(ParenTooltip, "(Tooltip)") \
  X(ParenSystem, "(System)")

#define KR_DECLARE_PREDEFINED_NAME(id, text) extern __KrName *KrName##id;
KR_PREDEFINED_NAMES(KR_DECLARE_PREDEFINED_NAME)
#undef KR_DECLARE_PREDEFINED_NAME

// Makes every name; a creation that fails leaves its global empty and the walk
// goes on.
void KrNamesInitialize();
// Releases every name and empties the globals.
void KrNamesFinalize();
