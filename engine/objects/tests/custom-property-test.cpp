// Custom property sets over the scripted tree, with getprop and setprop
// handlers compiled by the real compiler: where reads and writes land, the
// four set properties, the messages and what stops them, copies of objects,
// and the stored forms of every file version.
#include "engine/objects/custom-property.h"

#include "engine/objects/io.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/property-table.h"
#include "engine/objects/tests/scripted-tree.h"
#include "engine/objects/tests/stream-bytes.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/tests/exec-test-text.h"
#include "foundation/array.h"
#include "foundation/number.h"

namespace {

// Fixture shared by the tests below. Its helpers wrap the property calls with text in and text
// out, so a test can state the whole state of an object as one string from Sets and compare it
// after each step.
class CustomPropertyTest : public KrScriptedTreeTest {
 protected:
  // One context serves every call within a test, so an option or error set on it stays for the
  // rest of that test. Google Test builds a new fixture for each test, which ends the carry-over
  // there.
  KrExecContext context{nullptr, nullptr, nullptr};

  // Returns an owning holder. In a call such as N(set).get() the temporary lives until the end of
  // the full expression, which covers the call; a pointer kept longer needs a named holder, as
  // with prefs and key in the tests below.
  static KrAutoValue<__KrName> N(const char *text) { return KrAutoValue<__KrName>(name(text)); }

  // The sets of the object in list order as "name:key=value,...;..." with
  // the unnamed set shown as "-".
  static std::string Sets(KrObject *object) {
    std::string text;
    // The walk starts at the head of the list, which is the current set, so the first entry of the
    // resulting text also tells which set is current.
    for (KrCustomPropertySet *set = object->getCustomPropertySets(); set != nullptr; set = set->getNext()) {
      if (!text.empty()) text += ";";
      text += set->isUnnamed() ? "-" : KrTestText(KrNameGetString(set->getName()));
      text += ":";
      uintptr_t iterator = 0;
      __KrName *key;
      __KrValue *value;
      bool first = true;
      // A set may have no array at all, so the null check comes before the iteration. Such a set
      // still appears, as its name and a colon with nothing after it. The iterator has to start at
      // zero for each set.
      while (set->getArray() != nullptr && KrArrayIterate(set->getArray(), iterator, key, value)) {
        text += (first ? "" : ",") + KrTestText(KrNameGetString(key)) + "=";
        // An array is shown by its element count in brackets, so one entry reads as [1]. Every
        // other value is cast to a string without conversion, so a test may only store strings and
        // arrays in sets it prints.
        if (KrValueIsArray(value))
          text += "[" + std::to_string(KrArrayGetCount(static_cast<__KrArray *>(value))) + "]";
        else
          text += KrTestText(static_cast<__KrString *>(value));
        first = false;
      }
    }
    return text;
  }

  // Goes through setCustomProp, so a setprop handler in the object's script can take the value
  // before it is stored. ASSERT_TRUE leaves only this helper; the calling test runs on after a
  // failure here.
  void put(KrObject *object, const char *set, const char *property, const char *value) {
    KrAutoValue<__KrString> text(KrTestString(value));
    ASSERT_TRUE(object->setCustomProp(context, N(set).get(), N(property).get(), nullptr, text.get()));
  }
  // Expects success even where the property or its set does not exist: such a read succeeds and
  // converts to empty text. A read that should fail has to call getCustomProp directly.
  std::string get(KrObject *object, const char *set, const char *property) {
    KrAutoValue<> value;
    EXPECT_TRUE(object->getCustomProp(context, N(set).get(), N(property).get(), nullptr, value.out()));
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(value.get(), text.out()));
    return KrTestText(text.get());
  }
  // A null key asks for the plain form of the property and a given key for the keyed form, where
  // the key names the set. The slot only borrows the string, which text keeps alive until setProp
  // has returned.
  void setText(KrObject *object, uint32_t property, const char *value, const char *key = nullptr) {
    KrAutoValue<__KrString> text(KrTestString(value));
    KrAutoValue<__KrName> key_name(key != nullptr ? name(key) : nullptr);
    KrExecValue slot = {};
    slot.valueref = text.get();
    slot.type = kKrExecValueTypeString;
    EXPECT_TRUE(object->setProp(context, 0, property, key_name.get(), false, slot)) << value;
  }
  // The slot can come back in whatever type the property has, so it is turned into a value first
  // and then into text. The holder takes over the value from execValueToValue and releases it on
  // return.
  std::string getText(KrObject *object, uint32_t property, const char *key = nullptr) {
    KrAutoValue<__KrName> key_name(key != nullptr ? name(key) : nullptr);
    KrExecValue slot;
    EXPECT_TRUE(object->getProp(context, 0, property, key_name.get(), false, slot));
    __KrValue *value = nullptr;
    EXPECT_TRUE(context.execValueToValue(slot.type, slot, value));
    KrAutoValue<> held(value);
    KrAutoValue<__KrString> text;
    EXPECT_TRUE(context.convertToString(held.get(), text.out()));
    return KrTestText(text.get());
  }
};

TEST_F(CustomPropertyTest, ReadsAndWritesLandInTheNamedOrUnnamedSet) {
  put(button, "", "colour", "red");
  EXPECT_EQ(Sets(button), "-:colour=red") << "one set, the unnamed one, current";
  EXPECT_EQ(get(button, "", "COLOUR"), "red") << "keys compare caselessly";

  EXPECT_EQ(get(button, "prefs", "size"), "");
  EXPECT_EQ(Sets(button), "-:colour=red") << "reading creates no set";

  put(button, "prefs", "size", "10");
  // Each new set goes in directly behind the head, so the later one comes first: after prefs the
  // list is unnamed, prefs; after more it is unnamed, more, prefs. Neither write changes the
  // current set.
  put(button, "more", "x", "1");
  EXPECT_EQ(Sets(button), "-:colour=red;more:x=1;prefs:size=10") << "new sets go right after the current set";
  EXPECT_EQ(getText(button, kKrPropertyCustompropertyset), "");
  EXPECT_EQ(get(button, "Prefs", "size"), "10") << "set names compare caselessly";

  // Clearing the options makes key comparison exact, so COLOUR no longer finds the stored colour
  // while the same spelling still does.
  context.setStringOptions(KrStringOptions(0));
  EXPECT_EQ(get(button, "", "COLOUR"), "") << "caseSensitive on";
  EXPECT_EQ(get(button, "", "colour"), "red");
}

TEST_F(CustomPropertyTest, TheCurrentSetAndTheListOfSets) {
  put(button, "", "a", "1");
  setText(button, kKrPropertyCustompropertyset, "Prefs");
  EXPECT_EQ(Sets(button), "Prefs:;-:a=1") << "a new empty current set; the old one keeps its properties";
  EXPECT_EQ(getText(button, kKrPropertyCustompropertyset), "Prefs");
  put(button, "other", "b", "2");
  // Selecting a set moves it to the head and leaves the others in their relative order: Prefs,
  // other, unnamed becomes other, Prefs, unnamed.
  setText(button, kKrPropertyCustompropertyset, "other");
  EXPECT_EQ(Sets(button), "other:b=2;Prefs:;-:a=1") << "an existing set moves to the front";
  EXPECT_EQ(getText(button, kKrPropertyCustompropertysets), "other\nPrefs") << "named sets only";
  setText(button, kKrPropertyCustompropertyset, "");
  EXPECT_EQ(Sets(button), "-:a=1;other:b=2;Prefs:");

  // Blank lines are skipped and names compare caselessly. The first line matches the existing
  // Prefs, which keeps its spelling; new is added; the last line repeats Prefs and adds nothing.
  // The set called other is not listed and goes with its properties.
  setText(button, kKrPropertyCustompropertysets, "prefs\n\nnew\nPREFS");
  EXPECT_EQ(Sets(button), "-:a=1;Prefs:;new:") << "listed in order after the unnamed set; other went";
  setText(button, kKrPropertyCustompropertysets, "");
  EXPECT_EQ(Sets(button), "-:a=1") << "the unnamed set stays";

  setText(group, kKrPropertyCustompropertysets, "");
  EXPECT_EQ(Sets(group), "") << "no set made from nothing";
  setText(group, kKrPropertyCustompropertysets, "x");
  EXPECT_EQ(Sets(group), "-:;x:") << "any listed set brings the unnamed one";
}

TEST_F(CustomPropertyTest, CustomKeysAndCustomPropertiesPlainAndKeyed) {
  put(button, "", "a", "1");
  put(button, "", "b", "2");
  // The list replaces the set of keys but not the values under them: b keeps 2, a is dropped, and
  // c appears with an empty value.
  setText(button, kKrPropertyCustomkeys, "b\nc");
  EXPECT_EQ(Sets(button), "-:b=2,c=") << "listed keys kept or added, others dropped";
  EXPECT_EQ(getText(button, kKrPropertyCustomkeys), "b\nc");
  EXPECT_EQ(getText(button, kKrPropertyCustomkeys, ""), "b\nc") << "an empty key is the plain form";

  // The key picks the set to work on, here one that does not exist yet, so the write creates it
  // behind the current set and leaves the unnamed set alone.
  setText(button, kKrPropertyCustomkeys, "k", "prefs");
  EXPECT_EQ(Sets(button), "-:b=2,c=;prefs:k=");
  EXPECT_EQ(getText(button, kKrPropertyCustomkeys, "prefs"), "k");
  EXPECT_EQ(getText(button, kKrPropertyCustomkeys, "none"), "");

  KrAutoValue<__KrValue> properties;
  ASSERT_TRUE(button->getValueProp(context, 0, kKrPropertyCustomproperties, false, properties.out()));
  ASSERT_TRUE(KrValueIsArray(properties.get()));
  EXPECT_EQ(KrArrayGetCount(static_cast<__KrArray *>(properties.get())), 2u);

  KrAutoValue<__KrArray> replacement;
  ASSERT_TRUE(KrArrayCreateMutable(replacement.out()));
  KrAutoValue<__KrString> v(KrTestString("v"));
  ASSERT_TRUE(KrArrayStoreValue(replacement.get(), false, N("q").get(), v.get()));
  KrAutoValue<__KrName> prefs = N("prefs");
  KrExecValue slot = {};
  slot.valueref = replacement.get();
  slot.type = kKrExecValueTypeArray;
  ASSERT_TRUE(button->setProp(context, 0, kKrPropertyCustomproperties, prefs.get(), false, slot));
  EXPECT_EQ(Sets(button), "-:b=2,c=;prefs:q=v");
  // Changes the caller's array after it was handed over. If the set shared the array, r would now
  // show up under prefs.
  ASSERT_TRUE(KrArrayStoreValue(replacement.get(), false, N("r").get(), v.get()));
  EXPECT_EQ(Sets(button), "-:b=2,c=;prefs:q=v") << "the set keeps a copy";

  // Text is not an array, so the plain form clears the current, unnamed set; the next line clears
  // prefs through its key. Both sets stay in the list without entries.
  setText(button, kKrPropertyCustomproperties, "");
  setText(button, kKrPropertyCustomkeys, "", "prefs");
  EXPECT_EQ(Sets(button), "-:;prefs:") << "anything but an array, or empty keys, drops the array";
}

TEST_F(CustomPropertyTest, GetpropAndSetpropHandlersComeFirst) {
  // For the unnamed set the message is named after the property; for a named set it is named after
  // the set, with the property as its key. The setprop handler for colour keeps the value, the one
  // for size passes it on.
  setScript(button,
            "getprop colour\n  return \"computed\"\nend colour\n"
            "setprop colour v\n  note v\nend colour\n"
            "setprop size v\n  pass size\nend size\n"
            "getprop prefs[k]\n  return k\nend prefs\n");
  KrAutoValue<__KrString> blue(KrTestString("blue"));
  EXPECT_TRUE(button->setCustomProp(context, kKrEmptyName, N("colour").get(), nullptr, blue.get()));
  EXPECT_EQ(log(), "blue");
  EXPECT_EQ(Sets(button), "") << "a setprop handler that does not pass keeps the value out";
  put(button, "", "size", "3");
  EXPECT_EQ(Sets(button), "-:size=3") << "a passed setprop stores the value";
  // Nothing is stored under colour, because its setprop handler did not pass the value. The text
  // comes wholly from the getprop handler.
  EXPECT_EQ(get(button, "", "colour"), "computed");
  EXPECT_EQ(get(button, "prefs", "width"), "width") << "a named set's message carries the key";
  EXPECT_EQ(KrTarget.getObject(), nullptr) << "the target comes back";

  // The lock is a global, so it is put back by hand below. The check between uses EXPECT, which
  // lets the test go on to the reset even when it fails.
  KrLockMessages = 1;
  EXPECT_EQ(get(button, "", "colour"), "") << "locked messages go straight to the storage";
  KrLockMessages = 0;

  KrAutoValue<__KrName> key = N("k");
  KrAutoValue<> value;
  EXPECT_FALSE(button->getCustomProp(context, kKrEmptyName, N("colour").get(), key.get(), value.out()))
      << "the base object takes no index key";

}

TEST_F(CustomPropertyTest, AHandlerReachesItsOwnPropertyWithoutRecursing) {
  // Stands in for a command named readown that the script can call. Claim accepts that name alone,
  // and Handle then runs while the getprop handler for colour is still active, reading the same
  // property of the same object.
  struct Own {
    static bool Claim(__KrName *name) { return KrTestText(KrNameGetString(name)) == "readown"; }
    static bool Handle(KrExecContext &context, __KrName *, KrParameter *, KrExecStatus &r_status) {
      KrAutoValue<> value;
      KrAutoValue<__KrName> property(name("colour"));
      EXPECT_TRUE(context.getObject()->getCustomProp(context, kKrEmptyName, property.get(), nullptr, value.out()));
      // The inner read has to give the stored text rather than send getprop again, which would
      // call this handler over and over. The cast is valid because the test stores a string.
      s_log.push_back(KrTestText(static_cast<__KrString *>(value.get())));
      r_status = kKrExecStatusNormal;
      return true;
    }
  };
  KrTheHandlerProviders = {Own::Claim, Own::Handle};
  setScript(button, "getprop colour\n  readown\n  return \"from handler\"\nend colour\n");
  // The script has only a getprop handler, so this write reaches storage and leaves the value that
  // the inner read looks for.
  put(button, "", "colour", "stored");
  KrAutoValue<> value;
  EXPECT_TRUE(button->getCustomProp(context, kKrEmptyName, N("colour").get(), nullptr, value.out()))
      << KrTestExecErrors();
  EXPECT_EQ(log(), "stored");
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(context.convertToString(value.get(), text.out()));
  EXPECT_EQ(KrTestText(text.get()), "from handler");
}

TEST_F(CustomPropertyTest, RowsAreFoundByIdAndForm) {
  KrExecValue slot;
  KrAutoValue<__KrName> key = N("bold");
  EXPECT_FALSE(button->getProp(context, 0, kKrPropertyCustompropertyset, key.get(), false, slot))
      << "a keyed request never reaches a plain row";
  EXPECT_EQ(KrTestExecErrors(), "348,0,0");
  // Clears the recorded error so that the next comparison sees only the error of its own call.
  KrExecErrors->clear();
  KrExecValue value = {};
  value.boolean = true;
  value.type = kKrExecValueTypeBool;
  EXPECT_FALSE(button->setProp(context, 0, kKrPropertyCompositortype, nullptr, false, value));
  EXPECT_EQ(KrTestExecErrors(), "361,0,0");
  KrExecErrors->clear();
  EXPECT_EQ(getText(button, kKrPropertyCustompropertyset), "") << "the effective form reaches a row of both forms";
  ASSERT_TRUE(button->getProp(context, 0, kKrPropertyCustompropertyset, nullptr, true, slot));
  // The slot holds a value that the caller owns after a successful getProp. No holder takes it
  // here, so it is released by hand.
  KrExecValueRelease(slot);
}

// A class row shadows the object row of the same id and form; a row without
// a setter is read-only.
struct ShadowButton : KrProbe<KrButton> {
  using KrProbe<KrButton>::KrProbe;
  // Writes through an untyped pointer, so the type used here has to match the property type in the
  // row, an unsigned 32-bit integer.
  static void Get(KrExecContext &, void *, void *storage) { *static_cast<uint32_t *>(storage) = 7; }
  const KrPropertyTable *getPropertyTable() override {
    static const KrPropertyInfo kRows[] = {
        {kKrPropertyCustompropertyset, 0, kKrPropertyTypeUInt32, nullptr, Get, nullptr, 0, 0,
         kKrPropertyChunkModeObject},
    };
    // Links to the object table as parent, which is how ids not listed here are still found. The
    // count must equal the number of rows. Both tables are static because callers receive a
    // pointer to them.
    static const KrPropertyTable kTable = {&kKrObjectPropertyTable, 1, kRows};
    return &kTable;
  }
};

TEST_F(CustomPropertyTest, AClassRowShadowsTheObjectRowAndTypedAccessorsConvert) {
  ShadowButton shadow(&alive);
  uint32_t number = 0;
  EXPECT_TRUE(shadow.getUIntProp(context, 0, kKrPropertyCustompropertyset, false, number));
  EXPECT_EQ(number, 7u);
  KrAutoValue<__KrString> text;
  EXPECT_TRUE(shadow.getStringProp(context, 0, kKrPropertyCustompropertyset, false, text.out()));
  EXPECT_EQ(KrTestText(text.get()), "7");
  EXPECT_FALSE(shadow.setUIntProp(context, 0, kKrPropertyCustompropertyset, false, 1)) << "read-only";
  EXPECT_EQ(KrTestExecErrors(), "361,0,0");
  KrExecErrors->clear();
  // The object has no sets, so the refused write did not fall through to the shadowed object row.
  EXPECT_TRUE(shadow.getCustomPropertySets() == nullptr);

  // The property holds the name of the current set, which is text. The name 12 therefore reads as
  // an integer, while the name x cannot be converted and leaves an error in the context.
  ASSERT_TRUE(button->setStringProp(context, 0, kKrPropertyCustompropertyset, false, KrSTR("12")));
  int32_t integer = 0;
  EXPECT_TRUE(button->getIntProp(context, 0, kKrPropertyCustompropertyset, false, integer));
  EXPECT_EQ(integer, 12);
  ASSERT_TRUE(button->setStringProp(context, 0, kKrPropertyCustompropertyset, false, KrSTR("x")));
  EXPECT_FALSE(button->getIntProp(context, 0, kKrPropertyCustompropertyset, false, integer));
  EXPECT_TRUE(context.hasError());
}

TEST_F(CustomPropertyTest, ACopyHasItsOwnSetsInTheSameOrder) {
  put(button, "", "a", "1");
  put(button, "prefs", "b", "2");
  // Makes the list order differ from the order in which the sets were created, so a copy that
  // rebuilt them in another order would be noticed.
  setText(button, kKrPropertyCustompropertyset, "prefs");
  {
    // The copy constructor is what is tested here. The cast relies on button really being a
    // KrProbe<KrButton>. The block destroys the copy before the test ends.
    KrProbe<KrButton> copy(*static_cast<KrProbe<KrButton> *>(button));
    EXPECT_EQ(Sets(&copy), "prefs:b=2;-:a=1");
    put(&copy, "prefs", "b", "changed");
    EXPECT_EQ(Sets(button), "prefs:b=2;-:a=1");
  }
}

// The stored forms.

class StoredFormTest : public CustomPropertyTest {
 protected:
  // The sets of one object with a nested array in its named set.
  void fill(KrObject *object) {
    put(object, "", "a", "1");
    put(object, "prefs", "b", "2");
    KrAutoValue<__KrArray> nested;
    ASSERT_TRUE(KrArrayCreateMutable(nested.out()));
    KrAutoValue<__KrString> v(KrTestString("v"));
    ASSERT_TRUE(KrArrayStoreValue(nested.get(), false, N("inner").get(), v.get()));
    ASSERT_TRUE(object->setCustomProp(context, N("prefs").get(), N("list").get(), nullptr, nested.get()));
    // Puts prefs at the head, which lets the version test tell whether a format keeps the current
    // set or falls back to the unnamed one.
    setText(object, kKrPropertyCustompropertyset, "prefs");
  }

  // What the object record and the class record write around the sets, in
  // the order a stack file holds them, ending with a byte that is not 24.
  std::vector<uint8_t> save(KrObject *object, uint32_t version) {
    KrTestStream stream;
    // Files before 7000 split the data: default properties first, then a size and the nested
    // arrays in an object stream, then the set records. From 7000 on, the set records carry
    // everything.
    if (version < 7000) {
      EXPECT_EQ(object->saveDefaultCustomProperties(stream), kKrIOStatusSuccess);
      EXPECT_TRUE(object->hasNestedCustomProperties());
      // The size is written ahead of the data it measures, and load uses it as the limit of its
      // input stream, so it has to match what saveNestedCustomProperties writes.
      const uint32_t size = object->measureNestedCustomProperties();
      EXPECT_EQ(KrIOWriteUInt32(size, stream), kKrIOStatusSuccess);
      {
        // The object stream is flushed and then destroyed at the end of the block, before anything
        // more goes to the underlying stream; otherwise the set records could land ahead of the
        // nested data.
        KrObjectOutputStream output(stream);
        EXPECT_EQ(object->saveNestedCustomProperties(output), kKrIOStatusSuccess);
        EXPECT_EQ(output.flush(true), kKrIOStatusSuccess);
      }
    }
    EXPECT_EQ(object->saveCustomPropertySets(stream, version), kKrIOStatusSuccess);
    EXPECT_EQ(KrIOWriteUInt8(9, stream), kKrIOStatusSuccess);
    return stream.bytes();
  }

  KrIOStatus load(KrObject *object, const std::vector<uint8_t> &bytes, uint32_t version, uint8_t *r_next) {
    KrTestStream stream(bytes);
    KrIOStatus status = kKrIOStatusSuccess;
    // Reads in the same order as save writes. Each step runs only while the status is still
    // success, so the first failure is the one returned and nothing is read after it.
    if (version < 7000) {
      status = object->loadDefaultCustomProperties(stream);
      uint32_t size = 0;
      if (status == kKrIOStatusSuccess) status = KrIOReadUInt32(size, stream);
      if (status == kKrIOStatusSuccess) {
        KrObjectInputStream input(stream, size, false);
        status = object->loadNestedCustomProperties(input);
        // Moves past whatever the nested reader left unread within the size, so that the set
        // records start at the right byte.
        if (status == kKrIOStatusSuccess) status = input.skipRest();
      }
    }
    if (status == kKrIOStatusSuccess) status = object->loadCustomPropertySets(stream, version);
    if (status == kKrIOStatusSuccess && r_next != nullptr) status = KrIOReadUInt8(*r_next, stream);
    return status;
  }
};

TEST_F(StoredFormTest, EveryVersionReadsBackWhatItWrote) {
  struct Case {
    uint32_t version;
    const char *sets;
  };
  // Every case saves the same object with prefs current. The two versions before 7000 come back
  // with the unnamed set first, the later two with prefs first.
  const Case kCases[] = {
      {2700, "-:a=1;prefs:b=2,list=[1]"},
      {5500, "-:a=1;prefs:b=2,list=[1]"},
      {7000, "prefs:b=2,list=[1];-:a=1"},
      {8100, "prefs:b=2,list=[1];-:a=1"},
  };
  for (const Case &item : kCases) {
    SCOPED_TRACE(item.version);
    KrProbe<KrButton> source(&alive), target(&alive);
    fill(&source);
    std::vector<uint8_t> bytes = save(&source, item.version);
    uint8_t next = 0;
    ASSERT_EQ(load(&target, bytes, item.version, &next), kKrIOStatusSuccess);
    EXPECT_EQ(next, 9) << "the byte after the records is left for the record after";
    EXPECT_EQ(Sets(&target), item.sets) << "older files make the unnamed set current";
    EXPECT_EQ(getText(&target, kKrPropertyCustompropertyset), item.version >= 7000 ? "prefs" : "");
  }
}

TEST_F(StoredFormTest, CutOrDamagedRecordsAreRefusedNeverACrash) {
  for (uint32_t version : {5500u, 7000u}) {
    KrProbe<KrButton> source(&alive);
    fill(&source);
    std::vector<uint8_t> bytes = save(&source, version);
    // Drops the closing byte, so what remains ends exactly with the records and each cut below
    // removes at least one byte of them.
    bytes.pop_back();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      // Each cut gets a fresh object, since a refused load may already have added some sets.
      KrProbe<KrButton> target(&alive);
      // A cut between records may read as the end of the records, but never
      // as all of them.
      if (load(&target, part, version, nullptr) == kKrIOStatusSuccess) {
        EXPECT_NE(Sets(&target), Sets(&source)) << version << " cut at " << cut;
      }
      // Clears the error a refused load may leave behind, so that it does not carry over to the
      // next cut.
      KrErrorReset();
    }
  }
  KrProbe<KrButton> target(&alive);
  // 7000: a set whose value is no array.
  std::vector<uint8_t> not_array = KrTestHexBytes("18 00 01 78");
  {
    KrTestStream value;
    // The value is written by the real writer, so it is well formed and the load has only its type
    // to object to.
    ASSERT_EQ(KrIOWriteValue(KrSTR("text"), value), kKrIOStatusSuccess);
    for (uint8_t byte : value.bytes()) not_array.push_back(byte);
  }
  EXPECT_EQ(load(&target, not_array, 7000, nullptr), kKrIOStatusError);
  // Before 7000: a set index past any real file's.
  KrTestStream stream(KrTestHexBytes("FF FF FF FF 00 00 00 00"));
  // Calls the nested reader directly instead of going through load. The limit of 8 equals the
  // number of bytes in the stream, so the refusal comes from the content and not from running
  // short.
  KrObjectInputStream input(stream, 8, false);
  EXPECT_EQ(target.loadNestedCustomProperties(input), kKrIOStatusError);
}

}  // namespace
