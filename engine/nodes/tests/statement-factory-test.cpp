// The statement factory over every command word of table 3: the class each
// word's id makes, what the constructors fix, the shared classes, and what
// ids of no command become.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/nodes/array-command-nodes.h"
#include "engine/nodes/command-nodes.h"
#include "engine/nodes/dialog-nodes.h"
#include "engine/nodes/file-command-nodes.h"
#include "engine/nodes/image-command-nodes.h"
#include "engine/nodes/import-export-nodes.h"
#include "engine/nodes/input-command-nodes.h"
#include "engine/nodes/internal-commands.h"
#include "engine/nodes/network-nodes.h"
#include "engine/nodes/math-command-nodes.h"
#include "engine/nodes/message-command-nodes.h"
#include "engine/nodes/object-command-nodes.h"
#include "engine/nodes/print-node.h"
#include "engine/nodes/relayer-node.h"
#include "engine/nodes/system-command-nodes.h"
#include "engine/nodes/window-nodes.h"
#include "engine/nodes/tests/nodes-fixture.h"

namespace {

// The id that table 3 gives a command word.
uint16_t CommandId(const char *word) {
  // The type filter matters because the command table also holds rows of other types, which
  // EveryCommandIdHasAClass has to skip. Without it a word could be matched to a row whose id
  // means something other than a command.
  const KrKeywordEntry *row = KrTestKeywordRow(kKrKeywordTableCommands, word, {kKrTokenTypeCommand});
  // An unknown word gives 0, and IdsOfNoCommandMakeNoNode holds that 0 makes no node. A misspelt
  // word in the case tables therefore shows up as a null node under its own name, not as some
  // other command's class.
  return row != nullptr ? row->id : 0;
}

// The fixture keeps no node that make returns. Each test owns what it made and deletes it, either
// one by one or through the head of a linked list.
class StatementFactoryTest : public KrNodesTest {
 protected:
  // The node of the word, made through the script core's entry.
  static KrStatement *make(const char *word) { return KrNewStatement(CommandId(word)); }
};

struct ClassCase {
  const char *word;
  // A pointer, because std::type_info cannot be copied into the table. The objects that typeid
  // refers to live until the program ends, so the pointers stay valid. Compare what they point at
  // and not the pointers themselves, since one type may have more than one type_info object.
  const std::type_info *node_class;
};

// Every command word with the class its id makes; synonyms are rows of
// their own, so words sharing an id are seen to share a class.
const ClassCase kClassCases[] = {
    {"_internal", &typeid(KrInternalCommand)},
    {"accept", &typeid(KrAcceptCommand)},
    {"add", &typeid(KrAddCommand)},
    {"answer", &typeid(KrAnswerCommand)},
    {"ask", &typeid(KrAskCommand)},
    {"assert", &typeid(KrAssertStatement)},
    {"beep", &typeid(KrBeepCommand)},
    {"break", &typeid(KrBreakStatement)},
    {"breakpoint", &typeid(KrBreakpointCommand)},
    {"call", &typeid(KrCallCommand)},
    {"cancel", &typeid(KrCancelCommand)},
    {"choose", &typeid(KrChooseStatement)},
    {"clear", &typeid(KrClearCommand)},
    {"click", &typeid(KrClickCommand)},
    {"clone", &typeid(KrCloneCommand)},
    {"close", &typeid(KrCloseCommand)},
    {"combine", &typeid(KrCombineCommand)},
    {"command", &typeid(KrHandlerWordStatement)},
    {"compact", &typeid(KrCompactCommand)},
    {"constant", &typeid(KrLocalStatement)},
    {"convert", &typeid(KrConvertStatement)},
    {"copy", &typeid(KrCopyCommand)},
    {"create", &typeid(KrCreateCommand)},
    {"crop", &typeid(KrCropCommand)},
    {"cut", &typeid(KrCutCommand)},
    {"debugdo", &typeid(KrDoStatement)},
    {"decrypt", &typeid(KrEncryptCommand)},
    {"define", &typeid(KrDefineCommand)},
    {"dehilite", &typeid(KrDisableCommand)},
    {"delete", &typeid(KrClearCommand)},
    {"difference", &typeid(KrDifferenceCommand)},
    {"disable", &typeid(KrDisableCommand)},
    {"dispatch", &typeid(KrDispatchCommand)},
    {"divide", &typeid(KrDivideCommand)},
    {"do", &typeid(KrDoStatement)},
    {"domenu", &typeid(KrDomenuStatement)},
    {"drag", &typeid(KrDragCommand)},
    {"drawer", &typeid(KrSubwindowCommand)},
    {"edit", &typeid(KrEditStatement)},
    {"enable", &typeid(KrDisableCommand)},
    {"encrypt", &typeid(KrEncryptCommand)},
    {"exit", &typeid(KrExitStatement)},
    {"export", &typeid(KrExportCommand)},
    {"filter", &typeid(KrFilterCommand)},
    {"find", &typeid(KrFindStatement)},
    {"flip", &typeid(KrFlipCommand)},
    {"focus", &typeid(KrFocusCommand)},
    {"function", &typeid(KrHandlerWordStatement)},
    {"get", &typeid(KrGetStatement)},
    {"getprop", &typeid(KrHandlerWordStatement)},
    {"global", &typeid(KrGlobalStatement)},
    {"go", &typeid(KrGoCommand)},
    {"grab", &typeid(KrGrabCommand)},
    {"group", &typeid(KrGroupCommand)},
    {"hide", &typeid(KrHideCommand)},
    {"hilite", &typeid(KrDisableCommand)},
    {"if", &typeid(KrIfStatement)},
    {"import", &typeid(KrImportCommand)},
    {"include", &typeid(KrIncludeStatement)},
    {"insert", &typeid(KrInsertCommand)},
    {"intersect", &typeid(KrDifferenceCommand)},
    {"kill", &typeid(KrKillCommand)},
    {"launch", &typeid(KrLaunchCommand)},
    {"library", &typeid(KrLibraryCommand)},
    {"load", &typeid(KrLoadCommand)},
    {"local", &typeid(KrLocalStatement)},
    {"lock", &typeid(KrLockCommand)},
    {"log", &typeid(KrLogCommand)},
    {"mark", &typeid(KrMarkStatement)},
    {"modal", &typeid(KrSubwindowCommand)},
    {"modeless", &typeid(KrSubwindowCommand)},
    {"move", &typeid(KrMoveCommand)},
    {"multiply", &typeid(KrMultiplyCommand)},
    {"new", &typeid(KrCreateCommand)},
    {"next", &typeid(KrNextRepeatStatement)},
    {"on", &typeid(KrHandlerWordStatement)},
    {"open", &typeid(KrOpenCommand)},
    {"option", &typeid(KrSubwindowCommand)},
    {"palette", &typeid(KrSubwindowCommand)},
    {"pass", &typeid(KrPassStatement)},
    {"paste", &typeid(KrPasteCommand)},
    {"place", &typeid(KrPlaceCommand)},
    {"play", &typeid(KrPlayCommand)},
    {"pop", &typeid(KrPopCommand)},
    {"popup", &typeid(KrSubwindowCommand)},
    {"post", &typeid(KrPostCommand)},
    {"prepare", &typeid(KrPlayCommand)},
    {"print", &typeid(KrPrintCommand)},
    {"private", &typeid(KrHandlerWordStatement)},
    {"pulldown", &typeid(KrSubwindowCommand)},
    {"push", &typeid(KrPushCommand)},
    {"put", &typeid(KrPutStatement)},
    {"quit", &typeid(KrQuitStatement)},
    {"read", &typeid(KrReadCommand)},
    {"record", &typeid(KrRecordCommand)},
    {"redo", &typeid(KrRedoCommand)},
    {"relayer", &typeid(KrRelayerCommand)},
    {"release", &typeid(KrReleaseCommand)},
    {"remove", &typeid(KrRemoveCommand)},
    {"rename", &typeid(KrRenameCommand)},
    {"repeat", &typeid(KrRepeatStatement)},
    {"replace", &typeid(KrReplaceCommand)},
    {"reply", &typeid(KrReplyCommand)},
    {"request", &typeid(KrRequestCommand)},
    {"require", &typeid(KrIncludeStatement)},
    {"reset", &typeid(KrResetStatement)},
    {"resolve", &typeid(KrResolveStatement)},
    {"return", &typeid(KrReturnStatement)},
    {"revert", &typeid(KrRevertCommand)},
    {"rotate", &typeid(KrRotateCommand)},
    {"save", &typeid(KrSaveCommand)},
    {"secure", &typeid(KrSecureCommand)},
    {"seek", &typeid(KrSeekCommand)},
    {"select", &typeid(KrSelectCommand)},
    {"send", &typeid(KrCallCommand)},
    {"set", &typeid(KrSetStatement)},
    {"setprop", &typeid(KrHandlerWordStatement)},
    {"sheet", &typeid(KrSubwindowCommand)},
    {"show", &typeid(KrShowCommand)},
    {"sort", &typeid(KrSortStatement)},
    {"split", &typeid(KrCombineCommand)},
    {"start", &typeid(KrLibraryCommand)},
    {"stop", &typeid(KrReleaseCommand)},
    {"subtract", &typeid(KrSubtractCommand)},
    {"switch", &typeid(KrSwitchStatement)},
    {"symmetric", &typeid(KrDifferenceCommand)},
    {"throw", &typeid(KrThrowStatement)},
    {"toplevel", &typeid(KrSubwindowCommand)},
    {"try", &typeid(KrTryStatement)},
    {"type", &typeid(KrTypeCommand)},
    {"undefine", &typeid(KrDefineCommand)},
    {"undo", &typeid(KrUndoCommand)},
    {"ungroup", &typeid(KrUngroupCommand)},
    {"unhilite", &typeid(KrDisableCommand)},
    {"union", &typeid(KrDifferenceCommand)},
    {"unload", &typeid(KrUnloadCommand)},
    {"unlock", &typeid(KrUnlockCommand)},
    {"unmark", &typeid(KrMarkStatement)},
    {"visual", &typeid(KrVisualCommand)},
    {"wait", &typeid(KrWaitStatement)},
    {"write", &typeid(KrWriteCommand)},
};

// The check is for the exact class. typeid on a dereferenced polymorphic pointer gives the type of
// the object made, so a node of a class derived from the expected one fails as well.
TEST_F(StatementFactoryTest, EveryCommandWordMakesItsClass) {
  for (const ClassCase &test : kClassCases) {
    KrStatement *node = make(test.word);
    // This has to stop the test and not just record a failure: typeid on a dereferenced null
    // pointer throws std::bad_typeid in the next check.
    ASSERT_NE(node, nullptr) << test.word;
    EXPECT_EQ(typeid(*node), *test.node_class) << test.word << " made " << typeid(*node).name();
    // A new node has no place in a script yet, so line and column are both 0 until something sets
    // them. The next pointer has to start as null because deleting a node also frees what is
    // linked after it.
    EXPECT_EQ(node->getLine(), 0) << test.word;
    EXPECT_EQ(node->getColumn(), 0u) << test.word;
    EXPECT_EQ(node->getNext(), nullptr) << test.word;
    // Deletion goes through the base pointer, here and in the other tests, so KrStatement needs a
    // virtual destructor for the derived parts to be destroyed properly.
    delete node;
  }
}

// Every command row of the table has a class of its own, and an id of no
// command has no node.
TEST_F(StatementFactoryTest, EveryCommandIdHasAClass) {
  // Walks the keyword table itself and not kClassCases, so a command row added to the table is
  // covered here even before it has a line in that list. Only kClassCases says which class is the
  // right one; this loop just asks that there is one.
  const KrKeywordEntry *rows = KrKeywordTables[kKrKeywordTableCommands];
  for (uint16_t i = 0; i < KrKeywordTableCounts[kKrKeywordTableCommands]; ++i) {
    // Ids are read as command ids only on rows of the command type. Passing the id of another row
    // to KrNewStatement would test an unrelated number.
    if (rows[i].type != kKrTokenTypeCommand) continue;
    KrStatement *node = KrNewStatement(rows[i].id);
    ASSERT_NE(node, nullptr) << rows[i].name;
    // A plain KrStatement would be a node that parses into nothing useful and whose run just
    // reports an error, as TheBaseRunSaysItIsMissing shows, so getting one counts as having no
    // class.
    EXPECT_NE(typeid(*node), typeid(KrStatement)) << rows[i].name;
    delete node;
  }
}

TEST_F(StatementFactoryTest, IdsOfNoCommandMakeNoNode) {
  // The ids are 0, which CommandId gives for an unknown word, the one just past write, one well
  // beyond it, and the largest that 16 bits hold. The casts are needed because the sum is an int,
  // and a braced list in a range-for must have elements of one type.
  for (uint16_t id : {uint16_t(0), uint16_t(kKrCommandWrite + 1), uint16_t(1000), uint16_t(0xFFFF)})
    EXPECT_EQ(KrNewStatement(id), nullptr) << id;
}

// The base statement's run, which every command overrides, says that the
// run is missing and fails.
TEST_F(StatementFactoryTest, TheBaseRunSaysItIsMissing) {
  // Built directly on the stack, because the factory is expected never to answer a plain
  // KrStatement for a command. It counts as one statement, itself.
  KrStatement node;
  EXPECT_EQ(node.countStatements(), 1u);
  // Capturing has to begin before exec and ends when the text is fetched. The whole of the
  // captured text is compared, newline included, so anything else written to stderr in between
  // makes the test fail.
  testing::internal::CaptureStderr();
  // The context is made from three null pointers, so the base run has to reach its error without
  // relying on what they would point to.
  KrExecContext context(nullptr, nullptr, nullptr);
  EXPECT_EQ(node.exec(context), kKrExecStatusError);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: exec method for statement not implemented properly\n");
}

// The build flavour is asked for the ids of no command only, and its node
// is answered as it is.
KrStatement *gFlavourNode = nullptr;
// The ids the hook was asked for, in order. It is global because FlavourStatement is a free
// function with no reach into the fixture, and as it outlives a test it must be cleared before its
// contents are checked.
std::vector<uint16_t> gFlavourAsked;
KrStatement *FlavourStatement(uint16_t id) {
  // Recorded before the id is judged, so refused ids are listed too. That is how the test can tell
  // an id that was asked for and refused from one that never reached the hook.
  gFlavourAsked.push_back(id);
  if (id != 500) return nullptr;
  // The caller of the factory owns this node. gFlavourNode only remembers the address for
  // comparison and must not be used once the node is deleted.
  gFlavourNode = new (std::nothrow) KrBeepCommand;
  return gFlavourNode;
}

TEST_F(StatementFactoryTest, TheBuildFlavourMakesTheIdsOfNoCommand) {
  KrTheModeHooks.createStatement = FlavourStatement;
  gFlavourAsked.clear();
  // Makes every listed command while the hook is in place, so the empty record below shows that
  // known ids are settled without asking the flavour. Deleting a null pointer does nothing, so a
  // word without a node is harmless here; EveryCommandWordMakesItsClass is where it is caught.
  for (const ClassCase &test : kClassCases) delete make(test.word);
  EXPECT_TRUE(gFlavourAsked.empty());

  // 500 is answered by the hook and 501 is refused. Comparing addresses shows that the factory
  // passes on the very node it was given, and not a copy or another beep node.
  KrStatement *node = KrNewStatement(500);
  EXPECT_EQ(node, gFlavourNode);
  delete node;
  EXPECT_EQ(KrNewStatement(501), nullptr);
  // Exactly two entries in this order: each unknown id reaches the hook once, and a refusal is
  // neither retried nor replaced by another node.
  EXPECT_EQ(gFlavourAsked, (std::vector<uint16_t>{500, 501}));
}

// Views a node as the class its word should make. A wrong class is first recorded by the
// expectation; then the cast to a reference throws std::bad_cast if the node is not a Class at
// all, so no check ever reads through a wrongly typed reference. The node must not be null, and
// the reference is good only until the node is deleted.
template <typename Class>
const Class &As(const KrStatement *node) {
  EXPECT_EQ(typeid(*node), typeid(Class));
  return dynamic_cast<const Class &>(*node);
}

// Pairs a word with the checks on its new node. Nothing has been parsed when check runs, so it
// sees just what construction left behind. It borrows the node and must not delete it.
struct DefaultCase {
  const char *word;
  std::function<void(const KrStatement *)> check;
};

// What the constructors fix: the parameter of a shared class from its
// word, and the defaults that are not zero.
const DefaultCase kDefaultCases[] = {
    {"call", [](const KrStatement *node) {
       // call and send share a class, so isSend is what keeps them apart after construction. Their
       // delay units differ as well: ticks here, 237 for send. Both wait for a reply and neither
       // is addressed to a program.
       const auto &send = As<KrCallCommand>(node);
       EXPECT_EQ(send.getDelayUnit(), kKrDelayUnitTicks);
       EXPECT_TRUE(send.waitsForReply());
       EXPECT_FALSE(send.isToProgram());
       EXPECT_FALSE(send.isSend());
     }},
    {"send", [](const KrStatement *node) {
       const auto &send = As<KrCallCommand>(node);
       EXPECT_EQ(send.getDelayUnit(), 237);
       EXPECT_TRUE(send.waitsForReply());
       EXPECT_FALSE(send.isToProgram());
       EXPECT_TRUE(send.isSend());
     }},
    {"combine", [](const KrStatement *node) { EXPECT_TRUE(As<KrCombineCommand>(node).isCombine()); }},
    {"split", [](const KrStatement *node) { EXPECT_FALSE(As<KrCombineCommand>(node).isCombine()); }},
    {"copy", [](const KrStatement *node) { EXPECT_FALSE(As<KrCopyCommand>(node).isCut()); }},
    {"cut", [](const KrStatement *node) { EXPECT_TRUE(As<KrCutCommand>(node).isCut()); }},
    {"debugdo", [](const KrStatement *node) { EXPECT_TRUE(As<KrDoStatement>(node).isDebug()); }},
    {"do", [](const KrStatement *node) { EXPECT_FALSE(As<KrDoStatement>(node).isDebug()); }},
    {"decrypt", [](const KrStatement *node) { EXPECT_TRUE(As<KrEncryptCommand>(node).isDecrypt()); }},
    {"encrypt", [](const KrStatement *node) { EXPECT_FALSE(As<KrEncryptCommand>(node).isDecrypt()); }},
    {"define", [](const KrStatement *node) { EXPECT_TRUE(As<KrDefineCommand>(node).isDefine()); }},
    {"undefine", [](const KrStatement *node) { EXPECT_FALSE(As<KrDefineCommand>(node).isDefine()); }},
    {"create", [](const KrStatement *node) { EXPECT_TRUE(As<KrCreateCommand>(node).isVisible()); }},
    {"new", [](const KrStatement *node) { EXPECT_TRUE(As<KrCreateCommand>(node).isVisible()); }},
    {"difference", [](const KrStatement *node) { EXPECT_EQ(As<KrDifferenceCommand>(node).getOperation(), 5); }},
    {"intersect", [](const KrStatement *node) { EXPECT_EQ(As<KrDifferenceCommand>(node).getOperation(), 3); }},
    {"symmetric", [](const KrStatement *node) { EXPECT_EQ(As<KrDifferenceCommand>(node).getOperation(), 6); }},
    {"union", [](const KrStatement *node) {
       // Four words share this class and differ by the operation number alone: union is 1,
       // intersect 3, difference 5 and symmetric 6. Mixing up two of them would still pass the
       // class test, so these checks are what tells them apart.
       EXPECT_EQ(As<KrDifferenceCommand>(node).getOperation(), 1);
       EXPECT_FALSE(As<KrDifferenceCommand>(node).isInto());
     }},
    {"disable", [](const KrStatement *node) {
       // The class holds a property and the value to give it, and the word picks both. disable is
       // the disabled property with true, and enable is the same property with false, not a
       // property of its own. hilite and unhilite pair up in the same way over the highlight
       // property.
       EXPECT_EQ(As<KrDisableCommand>(node).getProperty(), kKrPropertyDisabled);
       EXPECT_TRUE(As<KrDisableCommand>(node).getValue());
     }},
    {"enable", [](const KrStatement *node) {
       EXPECT_EQ(As<KrDisableCommand>(node).getProperty(), kKrPropertyDisabled);
       EXPECT_FALSE(As<KrDisableCommand>(node).getValue());
     }},
    {"hilite", [](const KrStatement *node) {
       EXPECT_EQ(As<KrDisableCommand>(node).getProperty(), kKrPropertyHighlight);
       EXPECT_TRUE(As<KrDisableCommand>(node).getValue());
     }},
    {"unhilite", [](const KrStatement *node) {
       EXPECT_EQ(As<KrDisableCommand>(node).getProperty(), kKrPropertyHighlight);
       EXPECT_FALSE(As<KrDisableCommand>(node).getValue());
     }},
    {"drawer", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 13); }},
    {"modal", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 5); }},
    {"modeless", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 3); }},
    {"option", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 9); }},
    {"palette", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 4); }},
    {"popup", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 8); }},
    {"pulldown", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 7); }},
    {"sheet", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 6); }},
    {"toplevel", [](const KrStatement *node) { EXPECT_EQ(As<KrSubwindowCommand>(node).getMode(), 1); }},
    {"include", [](const KrStatement *node) { EXPECT_FALSE(As<KrIncludeStatement>(node).isRequire()); }},
    {"require", [](const KrStatement *node) { EXPECT_TRUE(As<KrIncludeStatement>(node).isRequire()); }},
    {"library", [](const KrStatement *node) { EXPECT_EQ(As<KrLibraryCommand>(node).getMode(), 8); }},
    {"start", [](const KrStatement *node) { EXPECT_EQ(As<KrLibraryCommand>(node).getMode(), 0); }},
    {"mark", [](const KrStatement *node) {
       // mark and unmark differ only in this flag. Both start with find mode 1, the same mode that
       // a new find node has.
       EXPECT_TRUE(As<KrMarkStatement>(node).isMark());
       EXPECT_EQ(As<KrMarkStatement>(node).getFindMode(), 1);
     }},
    {"unmark", [](const KrStatement *node) {
       EXPECT_FALSE(As<KrMarkStatement>(node).isMark());
       EXPECT_EQ(As<KrMarkStatement>(node).getFindMode(), 1);
     }},
    {"play", [](const KrStatement *node) {
       // play and prepare share a class and are told apart by isPrepare. The owner type is
       // compared with the enum's name here but with a plain 46 for prepare, so only this check
       // follows if the enum is renumbered.
       const auto &play = As<KrPlayCommand>(node);
       EXPECT_FALSE(play.isPrepare());
       EXPECT_EQ(play.getOwnerType(), kKrChunkCard);
       EXPECT_EQ(play.getNameKind(), 28u);
     }},
    {"prepare", [](const KrStatement *node) {
       const auto &play = As<KrPlayCommand>(node);
       EXPECT_TRUE(play.isPrepare());
       EXPECT_EQ(play.getOwnerType(), 46);
       EXPECT_EQ(play.getNameKind(), 28u);
     }},
    {"click", [](const KrStatement *node) {
       EXPECT_EQ(As<KrClickCommand>(node).getButton(), 1);
       EXPECT_EQ(As<KrClickCommand>(node).getModifiers(), 0);
     }},
    {"drag", [](const KrStatement *node) {
       EXPECT_EQ(As<KrDragCommand>(node).getButton(), 1);
       EXPECT_EQ(As<KrDragCommand>(node).getModifiers(), 0);
     }},
    {"move", [](const KrStatement *node) {
       // Two of the three flags start as true, so a constructor that merely zeroed its members
       // would leave a move that neither sends messages nor waits.
       const auto &move = As<KrMoveCommand>(node);
       EXPECT_FALSE(move.isRelative());
       EXPECT_TRUE(move.sendsMessages());
       EXPECT_TRUE(move.waits());
     }},
    {"sort", [](const KrStatement *node) {
       // The three values are written as plain numbers, as in many of the cases here, so changing
       // what the constructor sets means changing them here too.
       const auto &sort = As<KrSortStatement>(node);
       EXPECT_EQ(sort.getChunkType(), 60);
       EXPECT_EQ(sort.getDirection(), 12);
       EXPECT_EQ(sort.getSortType(), 7);
     }},
    {"visual", [](const KrStatement *node) {
       EXPECT_EQ(As<KrVisualCommand>(node).getSpeed(), 32);
       EXPECT_EQ(As<KrVisualCommand>(node).getFinalImage(), 38);
     }},
    {"find", [](const KrStatement *node) { EXPECT_EQ(As<KrFindStatement>(node).getFindMode(), 1); }},
    {"read", [](const KrStatement *node) { EXPECT_EQ(As<KrReadCommand>(node).getUnit(), 2); }},
    {"write", [](const KrStatement *node) { EXPECT_EQ(As<KrWriteCommand>(node).getUnit(), 2); }},
    {"go", [](const KrStatement *node) { EXPECT_EQ(As<KrGoCommand>(node).getMode(), 16); }},
    {"open", [](const KrStatement *node) {
       // Mode and text flag are set separately, so both are checked: a new open node has mode 5
       // and is in text form.
       EXPECT_EQ(As<KrOpenCommand>(node).getMode(), 5);
       EXPECT_TRUE(As<KrOpenCommand>(node).isText());
     }},
    {"clone", [](const KrStatement *node) { EXPECT_TRUE(As<KrCloneCommand>(node).isVisible()); }},
    {"secure", [](const KrStatement *node) { EXPECT_TRUE(As<KrSecureCommand>(node).verifies()); }},
    {"close", [](const KrStatement *node) { EXPECT_EQ(As<KrCloseCommand>(node).getKind(), 4); }},
    {"hide", [](const KrStatement *node) { EXPECT_EQ(As<KrHideCommand>(node).getForm(), 2); }},
    {"show", [](const KrStatement *node) { EXPECT_EQ(As<KrShowCommand>(node).getForm(), 2); }},
    {"select", [](const KrStatement *node) { EXPECT_EQ(As<KrSelectCommand>(node).getPreposition(), 3); }},
    {"print", [](const KrStatement *node) { EXPECT_EQ(As<KrPrintCommand>(node).getForm(), 3); }},
};

TEST_F(StatementFactoryTest, ConstructorsFixTheirValues) {
  for (const DefaultCase &test : kDefaultCases) {
    // The checks fail inside the lambdas or inside As, at places that do not name the word. The
    // trace adds it to every failure message until this turn of the loop ends.
    SCOPED_TRACE(test.word);
    KrStatement *node = make(test.word);
    // Has to come before the check, as As dereferences the node without testing it.
    ASSERT_NE(node, nullptr);
    test.check(node);
    delete node;
  }
}

// Nodes of different commands made in a row and linked as a list go with
// the first one.
TEST_F(StatementFactoryTest, AListOfNodesIsFreedWithItsFirst) {
  // first stays at the head while last moves along the tail, so each new node is linked in one
  // step. After _internal and accept, first is the _internal node, its next is the accept node,
  // and last is the accept node.
  KrStatement *first = nullptr, *last = nullptr;
  for (const ClassCase &test : kClassCases) {
    KrStatement *node = make(test.word);
    ASSERT_NE(node, nullptr);
    if (last == nullptr)
      first = node;
    else
      last->setNext(node);
    // From here on the node belongs to the one before it, or to first if it is the head. Deleting
    // it separately as well would free it twice.
    last = node;
  }
  // The single delete has to free the whole chain, across nodes of many different classes. Nothing
  // is expected afterwards: a double free may crash here, while a leak shows only when the test
  // runs under a memory checker.
  delete first;
}

}  // namespace
