// The statement factory: a new node for a command id of table 3, one row per
// command word. The control structures, declarations and flow commands are
// the script core's own nodes; ids of no command go to the build flavour.
#include "engine/nodes/array-command-nodes.h"
#include "engine/nodes/command-nodes.h"
#include "engine/nodes/dialog-nodes.h"
#include "engine/nodes/math-command-nodes.h"
#include "engine/nodes/message-command-nodes.h"
#include "engine/nodes/factory-private.h"
#include "engine/nodes/file-command-nodes.h"
#include "engine/nodes/image-command-nodes.h"
#include "engine/nodes/import-export-nodes.h"
#include "engine/nodes/input-command-nodes.h"
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/network-nodes.h"
#include "engine/nodes/nodes.h"
#include "engine/nodes/object-command-nodes.h"
#include "engine/nodes/print-node.h"
#include "engine/nodes/relayer-node.h"
#include "engine/nodes/system-command-nodes.h"
#include "engine/nodes/window-nodes.h"
#include "engine/runtime/mode-hooks.h"

namespace {

// Turns a command id into a new statement node. kRows pairs ids with maker functions, kMakers is
// the compile-time table made from those rows, and KrStatementCreate looks an id up there and
// calls the maker it finds. Makers come in two kinds: Make instantiates KrNodeMake for one node
// class and passes fixed values along as template arguments, so one class can serve several words,
// while Core is the single function KrControlStatementCreate. An id that yields no maker goes to
// KrModeCreateStatement. Adding a command therefore means adding a row, and sometimes raising the
// table's bound.
template <typename Class, auto... kValues>
constexpr KrNodeMaker<KrStatement> Make = KrNodeMake<KrStatement, Class, kValues...>;

// The core's own node of the id.
constexpr KrNodeMaker<KrStatement> Core = KrControlStatementCreate;

// Where words share a class, the extra values tell them apart. hilite, dehilite, enable and
// disable make KrDisableCommand with their own command id; union, intersect, difference and
// symmetric make KrDifferenceCommand with a set operation; the window words make
// KrSubwindowCommand with a window mode. Pairs such as call and send, split and combine, or play
// and prepare differ in one bool. These values need care in an edit, because a wrong one still
// compiles: decrypt with false would make exactly the node that encrypt makes. The Core rows need
// no value, since that maker gets the id when it is called.
constexpr KrNodeRow<KrStatement> kRows[] = {
    {kKrCommandAccept, Make<KrAcceptCommand>},
    {kKrCommandAdd, Make<KrAddCommand>},
    {kKrCommandAnswer, Make<KrAnswerCommand>},
    {kKrCommandAsk, Make<KrAskCommand>},
    {kKrCommandAssert, Make<KrAssertStatement>},
    {kKrCommandBeep, Make<KrBeepCommand>},
    {kKrCommandBreak, Core},
    {kKrCommandBreakpoint, Make<KrBreakpointCommand>},
    {kKrCommandCall, Make<KrCallCommand, false>},
    {kKrCommandCancel, Make<KrCancelCommand>},
    {kKrCommandChoose, Make<KrChooseStatement>},
    {kKrCommandClear, Make<KrClearCommand>},
    {kKrCommandClick, Make<KrClickCommand>},
    {kKrCommandClone, Make<KrCloneCommand>},
    {kKrCommandClose, Make<KrCloseCommand>},
    {kKrCommandCombine, Make<KrCombineCommand, true>},
    {kKrCommandCommand, Core},
    {kKrCommandCompact, Make<KrCompactCommand>},
    {kKrCommandConstant, Core},
    {kKrCommandConvert, Make<KrConvertStatement>},
    {kKrCommandCopy, Make<KrCopyCommand>},
    {kKrCommandCreate, Make<KrCreateCommand>},
    {kKrCommandCrop, Make<KrCropCommand>},
    {kKrCommandCut, Make<KrCutCommand>},
    {kKrCommandDebugdo, Make<KrDoStatement, true>},
    {kKrCommandDecrypt, Make<KrEncryptCommand, true>},
    {kKrCommandDefine, Make<KrDefineCommand, true>},
    {kKrCommandDehilite, Make<KrDisableCommand, kKrCommandDehilite>},
    {kKrCommandDifference, Make<KrDifferenceCommand, kKrSetOperationDifference>},
    {kKrCommandDisable, Make<KrDisableCommand, kKrCommandDisable>},
    {kKrCommandDispatch, Make<KrDispatchCommand>},
    {kKrCommandDivide, Make<KrDivideCommand>},
    {kKrCommandDo, Make<KrDoStatement, false>},
    {kKrCommandDomenu, Make<KrDomenuStatement>},
    {kKrCommandDrag, Make<KrDragCommand>},
    {kKrCommandDrawer, Make<KrSubwindowCommand, kKrWindowModeDrawer>},
    {kKrCommandEdit, Make<KrEditStatement>},
    {kKrCommandEnable, Make<KrDisableCommand, kKrCommandEnable>},
    {kKrCommandEncrypt, Make<KrEncryptCommand, false>},
    {kKrCommandExit, Core},
    {kKrCommandExport, Make<KrExportCommand>},
    {kKrCommandFilter, Make<KrFilterCommand>},
    {kKrCommandFind, Make<KrFindStatement>},
    {kKrCommandFlip, Make<KrFlipCommand>},
    {kKrCommandFocus, Make<KrFocusCommand>},
    {kKrCommandGet, Make<KrGetStatement>},
    {kKrCommandGlobal, Core},
    {kKrCommandGo, Make<KrGoCommand>},
    {kKrCommandGrab, Make<KrGrabCommand>},
    {kKrCommandGroup, Make<KrGroupCommand>},
    {kKrCommandHide, Make<KrHideCommand>},
    {kKrCommandHilite, Make<KrDisableCommand, kKrCommandHilite>},
    {kKrCommandIf, Core},
    {kKrCommandImport, Make<KrImportCommand>},
    {kKrCommandInclude, Make<KrIncludeStatement, false>},
    {kKrCommandInsert, Make<KrInsertCommand>},
    {kKrCommandInternal, Make<KrInternalCommand>},
    {kKrCommandIntersect, Make<KrDifferenceCommand, kKrSetOperationIntersect>},
    {kKrCommandKill, Make<KrKillCommand>},
    {kKrCommandLaunch, Make<KrLaunchCommand>},
    {kKrCommandLibrary, Make<KrLibraryCommand, kKrStartModeLibrary>},
    {kKrCommandLoad, Make<KrLoadCommand>},
    {kKrCommandLocal, Core},
    {kKrCommandLock, Make<KrLockCommand>},
    {kKrCommandLog, Make<KrLogCommand>},
    {kKrCommandMark, Make<KrMarkStatement, true>},
    {kKrCommandModal, Make<KrSubwindowCommand, kKrWindowModeModal>},
    {kKrCommandModeless, Make<KrSubwindowCommand, kKrWindowModeModeless>},
    {kKrCommandMove, Make<KrMoveCommand>},
    {kKrCommandMultiply, Make<KrMultiplyCommand>},
    {kKrCommandNext, Core},
    {kKrCommandOpen, Make<KrOpenCommand>},
    {kKrCommandOption, Make<KrSubwindowCommand, kKrWindowModeOption>},
    {kKrCommandPalette, Make<KrSubwindowCommand, kKrWindowModePalette>},
    {kKrCommandPass, Core},
    {kKrCommandPaste, Make<KrPasteCommand>},
    {kKrCommandPlace, Make<KrPlaceCommand>},
    {kKrCommandPlay, Make<KrPlayCommand, false>},
    {kKrCommandPop, Make<KrPopCommand>},
    {kKrCommandPopup, Make<KrSubwindowCommand, kKrWindowModePopup>},
    {kKrCommandPost, Make<KrPostCommand>},
    {kKrCommandPrepare, Make<KrPlayCommand, true>},
    {kKrCommandPrint, Make<KrPrintCommand>},
    {kKrCommandPulldown, Make<KrSubwindowCommand, kKrWindowModePulldown>},
    {kKrCommandPush, Make<KrPushCommand>},
    {kKrCommandPut, Make<KrPutStatement>},
    {kKrCommandQuit, Make<KrQuitStatement>},
    {kKrCommandRead, Make<KrReadCommand>},
    {kKrCommandRecord, Make<KrRecordCommand>},
    {kKrCommandRedo, Make<KrRedoCommand>},
    {kKrCommandRelayer, Make<KrRelayerCommand>},
    {kKrCommandRelease, Make<KrReleaseCommand>},
    {kKrCommandRemove, Make<KrRemoveCommand>},
    {kKrCommandRename, Make<KrRenameCommand>},
    {kKrCommandRepeat, Core},
    {kKrCommandReplace, Make<KrReplaceCommand>},
    {kKrCommandReply, Make<KrReplyCommand>},
    {kKrCommandRequest, Make<KrRequestCommand>},
    {kKrCommandRequire, Make<KrIncludeStatement, true>},
    {kKrCommandReset, Make<KrResetStatement>},
    {kKrCommandResolve, Make<KrResolveStatement>},
    {kKrCommandReturn, Core},
    {kKrCommandRevert, Make<KrRevertCommand>},
    {kKrCommandRotate, Make<KrRotateCommand>},
    {kKrCommandSave, Make<KrSaveCommand>},
    {kKrCommandSecure, Make<KrSecureCommand>},
    {kKrCommandSeek, Make<KrSeekCommand>},
    {kKrCommandSelect, Make<KrSelectCommand>},
    {kKrCommandSend, Make<KrCallCommand, true>},
    {kKrCommandSet, Make<KrSetStatement>},
    {kKrCommandSheet, Make<KrSubwindowCommand, kKrWindowModeSheet>},
    {kKrCommandShow, Make<KrShowCommand>},
    {kKrCommandSort, Make<KrSortStatement>},
    {kKrCommandSplit, Make<KrCombineCommand, false>},
    {kKrCommandStart, Make<KrLibraryCommand, kKrStartModeNone>},
    {kKrCommandSubtract, Make<KrSubtractCommand>},
    {kKrCommandSwitch, Core},
    {kKrCommandSymmetric, Make<KrDifferenceCommand, kKrSetOperationSymmetricDifference>},
    {kKrCommandThrow, Core},
    {kKrCommandToplevel, Make<KrSubwindowCommand, kKrWindowModeTopLevel>},
    {kKrCommandTry, Core},
    {kKrCommandType, Make<KrTypeCommand>},
    {kKrCommandUndefine, Make<KrDefineCommand, false>},
    {kKrCommandUndo, Make<KrUndoCommand>},
    {kKrCommandUngroup, Make<KrUngroupCommand>},
    {kKrCommandUnion, Make<KrDifferenceCommand, kKrSetOperationUnion>},
    {kKrCommandUnload, Make<KrUnloadCommand>},
    {kKrCommandUnlock, Make<KrUnlockCommand>},
    {kKrCommandUnmark, Make<KrMarkStatement, false>},
    {kKrCommandVisual, Make<KrVisualCommand>},
    {kKrCommandWait, Make<KrWaitStatement>},
    {kKrCommandWrite, Make<KrWriteCommand>},
};

// The bound is one more than the id of write because ids index from zero, so write itself must
// still fit. This relies on write having the highest id among the rows; a command numbered above
// it needs a larger bound here as well as its row. As the table is constexpr, the compiler builds
// it, and statements can be created without any set-up call having run first.
constexpr auto kMakers = KrNodeMakersById<KrStatement, kKrCommandWrite + 1>(kRows);

}  // namespace

// Two ids traced through: kKrCommandSplit finds Make<KrCombineCommand, false>, whose class and
// flag are already fixed, and kKrCommandIf finds Core, which picks the control structure from the
// id it is given. Both are called in the same way, so this function needs no knowledge of which
// kind of maker it holds.
KrStatement *KrStatementCreate(uint16_t command_id) {
  // The id is passed on even though it was just used for the lookup, because Core stands in many
  // rows and could not tell if from repeat without it. A null maker is no error at this point: the
  // condition fails and the id falls through to the mode's own factory, whose result is returned
  // unchanged.
  if (KrNodeMaker<KrStatement> make = KrNodeMakerOf(kMakers, command_id)) return make(command_id);
  return KrModeCreateStatement(command_id);
}
