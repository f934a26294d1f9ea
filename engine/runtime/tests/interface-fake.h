// Stand-ins for the interface services' tests: the display tests' recording
// object model for handles and plain messages, and an interface model that
// logs each call and lets a test script the answers to messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/headless-screen.h"
#include "engine/runtime/interface.h"
#include "engine/runtime/tests/display-fake.h"
#include "engine/script/error-list.h"
#include "engine/script/exec-context.h"
#include "engine/script/variable.h"
#include "foundation/tests/foundation-fixture.h"

// The text of a value as a test reads it: strings as they are, numbers by
// their integer value, anything else by its kind.
inline std::string KrTestValueText(__KrValue *value) {
  // The type code is checked before each static_cast, because the cast itself verifies nothing; a
  // value of another kind is never cast and reads as "<value>".
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeString) return KrTestText(static_cast<__KrString *>(value));
  // Fetched as an integer, so a fraction does not show in the text a test compares.
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeNumber)
    return std::to_string(KrNumberFetchAsInteger(static_cast<__KrNumber *>(value)));
  if (KrValueGetTypeCode(value) == kKrValueTypeCodeName)
    return KrTestText(KrNameGetString(static_cast<__KrName *>(value)));
  return "<value>";
}

// Calls that would change something append one line to calls in the order they arrive, so a test
// can compare a whole sequence at once. Calls that just ask for something answer from the public
// fields and log nothing, so a test sets those fields before it runs the code.
class KrFakeInterfaceServices : public KrInterfaceServices {
 public:
  std::vector<std::string> calls;
  // Plain pointers that hold no reference: the objects belong to the test fixture, so setting them
  // does not disturb its check for handles still held.
  KrObject *default_stack = nullptr;
  KrObject *active_field = nullptr;
  // getOpenStack indexes this without a range check, so an index must stay below
  // getOpenStackCount.
  std::vector<KrObject *> open_stacks;
  // Every object's stack and current card; none unless set.
  std::function<KrObject *(KrObject *)> stack_of = [](KrObject *) { return nullptr; };
  std::function<KrObject *(KrObject *)> card_of = [](KrObject *) { return nullptr; };
  // Answers to messages; not handled by default.
  std::function<KrExecStatus(KrObject *, const std::string &, const std::vector<std::string> &)> on_send =
      [](KrObject *, const std::string &, const std::vector<std::string> &) { return kKrExecStatusNotHandled; };
  uint32_t stack_tool = 1;
  // True makes playAudioClip report a sound that is still going; a test sets it to false to let
  // KrSoundPoll treat the sound as ended.
  bool still_playing = true;
  bool disposable = false;
  // Reading the count through saveLockScreen leaves no trace in calls, while restoring or forcing
  // it does.
  uint16_t lock_screen = 0;

  // A recording object by its fake name; an object of a real object model
  // (the object tests install one) by the long name that model gives it.
  static std::string NameOf(KrObject *object) {
    if (object == nullptr) return "<none>";
    // Fake is meant for objects handed out by the recording model, so the installed model is
    // checked first; an object of another model is asked for its long name instead.
    if (dynamic_cast<KrRecordingServices *>(KrTheObjectServices.get()) != nullptr)
      return KrRecordingServices::Fake(object).name;
    KrAutoValue<__KrString> name;
    if (!KrTheObjectServices->getLongName(object, name.out())) return "<object>";
    return KrTestText(name.get());
  }

  // Logs the target, the message and each argument in brackets, as in "send card playStopped
  // [beep]", then lets on_send decide the status. A message that on_send leaves unhandled is in
  // the log all the same.
  KrExecStatus send(KrObject *object, __KrName *message, __KrValue *const *arguments, uint32_t count) override {
    std::vector<std::string> texts;
    std::string call = "send " + NameOf(object) + " " + KrTestText(KrNameGetString(message));
    for (uint32_t index = 0; index < count; ++index) {
      texts.push_back(KrTestValueText(arguments[index]));
      call += " [" + texts.back() + "]";
    }
    // Logged before on_send runs, so calls that the scripted answer makes in turn come after this
    // line.
    calls.push_back(call);
    return on_send(object, KrTestText(KrNameGetString(message)), texts);
  }
  KrObject *getDefaultStack() override { return default_stack; }
  KrObject *getStackOf(KrObject *object) override { return stack_of(object); }
  KrObject *getCurrentCard(KrObject *stack) override { return card_of(stack); }
  void resetCursor(KrObject *stack, bool force) override {
    // The force flag becomes part of the text, so a test notices when a cursor is reset with the
    // wrong flag.
    calls.push_back("cursor " + NameOf(stack) + (force ? " force" : ""));
  }
  uint32_t getOpenStackCount() override { return uint32_t(open_stacks.size()); }
  KrObject *getOpenStack(uint32_t index) override { return open_stacks[index]; }
  uint16_t saveLockScreen() override { return lock_screen; }
  void restoreLockScreen(uint16_t count) override {
    lock_screen = count;
    calls.push_back("lock screen " + std::to_string(count));
  }
  void forceUnlockScreen() override {
    lock_screen = 0;
    calls.push_back("unlock screen");
  }
  void updateMenubar() override { calls.push_back("menubar"); }
  void redrawSelectedObjects() override { calls.push_back("redraw selection"); }
  void unlockClipboard() override { calls.push_back("unlock clipboard"); }
  void endImageEdit(KrObject *image) override { calls.push_back("end edit " + NameOf(image)); }
  void finishImageEditing(KrObject *image) override { calls.push_back("finish painting " + NameOf(image)); }
  void clearUndo() override { calls.push_back("clear undo"); }
  void deselectAll(bool notify) override { calls.push_back(notify ? "deselect notify" : "deselect"); }
  KrObject *getActiveField() override { return active_field; }
  uint32_t getStackTool(KrObject *, KrObject *) override { return stack_tool; }
  void focusOut(KrObject *object) override { calls.push_back("focus out " + NameOf(object)); }
  void updateStackMenuBar(KrObject *stack) override { calls.push_back("stack menubar " + NameOf(stack)); }
  void toolChanged(KrObject *object, uint32_t tool) override {
    calls.push_back("tool changed " + NameOf(object) + " " + std::to_string(tool));
  }
  void syncPlayersBuffering() override { calls.push_back("players"); }
  void notifyToolChangeListeners() override { calls.push_back("listeners"); }
  // Not logged, so a test can check that polling a sound that still plays leaves calls empty.
  bool playAudioClip(KrObject *) override { return still_playing; }
  void stopAudioClip(KrObject *clip) override { calls.push_back("stop " + NameOf(clip)); }
  bool isDisposable(KrObject *) override { return disposable; }
  bool getShortName(KrObject *object, __KrString *&r_name) override {
    // The temporary string from NameOf lives until the end of this full expression, so the pointer
    // from c_str stays valid for the whole call.
    return KrStringCreateWithCString(NameOf(object).c_str(), r_name);
  }
  void deleteObject(KrObject *object) override { calls.push_back("delete " + NameOf(object)); }
};

// Both models in place, the error lists and the result variables made, and
// names to send; objects outlive every handle, which the test lets go.
class KrInterfaceTest : public KrFoundationTest {
 protected:
  KrRecordingServices objects;
  KrFakeInterfaceServices services;

  static void SetUpTestSuite() { KrNamesInitialize(); }
  static void TearDownTestSuite() { KrNamesFinalize(); }

  // A failed ASSERT here returns at once and gtest skips the test body, but TearDown still runs.
  void SetUp() override {
    KrTheScreen = KrHeadlessScreenGet();
    KrTheObjectServices = &objects;
    KrTheInterfaceServices = &services;
    ASSERT_TRUE(KrErrorListsCreate());
    ASSERT_TRUE(KrVariableCreate(Krresult));
    ASSERT_TRUE(KrVariableCreate(Krurlresult));
  }
  // The order matters: KrInterfaceFinalize runs while both models are still installed, and the
  // reference check comes after the lists and variables are gone, so that whatever those steps let
  // go no longer counts as held.
  void TearDown() override {
    KrInterfaceFinalize();
    KrErrorListsDelete();
    KrVariableDestroy(Krresult);
    KrVariableDestroy(Krurlresult);
    Krresult = Krurlresult = nullptr;
    KrTheInterfaceServices = nullptr;
    KrTheObjectServices = nullptr;
    for (const KrFakeObject &object : m_objects) EXPECT_EQ(object.references, 0) << object.name << " still held";
    KrFoundationTest::TearDown();
  }

  // The pointer returned stays usable until the fixture is destroyed, even after Kill, because the
  // entry is never removed from m_objects.
  KrObject *Make(const char *name) {
    m_objects.push_back(KrFakeObject{name});
    return KrRecordingServices::Object(m_objects.back());
  }
  // Marks the object dead without freeing it, so a handle that still refers to it can find out
  // that it is gone.
  static void Kill(KrObject *object) { KrRecordingServices::Fake(object).alive = false; }

  // A null value reads as an empty string, so a test cannot tell the two apart through this.
  std::string Result() {
    __KrValue *value = Krresult->getValue();
    return value == kKrNull ? "" : KrTestValueText(value);
  }
  // Gives the execution errors in their text form; a single refused tool, for example, reads
  // "61,0,0".
  std::string Errors() {
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(KrExecErrors->copyAsString(text.out()));
    return KrTestText(*text);
  }

 private:
  // A deque, because push_back leaves references to earlier elements valid; a vector could move
  // them and break the pointers Make has handed out.
  std::deque<KrFakeObject> m_objects;
};
