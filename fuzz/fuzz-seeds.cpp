// Writes the seeds whose bytes only the engine's own writers make: pickled
// records, values and texts in the stream primitives' forms, object stream
// blocks, object records, stack files and object pickles. usage: fuzz-seeds
// OUT (the folders OUT/<target> must not exist yet or may already hold other
// seeds).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/exec/arrays.h"
#include "engine/images/image-bitmap.h"
#include "engine/images/image-compressed.h"
#include "engine/objects/array-stream.h"
#include "engine/objects/behaviour-registry.h"
#include "engine/objects/button.h"
#include "engine/objects/card.h"
#include "engine/objects/control-record.h"
#include "engine/objects/custom-property.h"
#include "engine/objects/deletion-pool.h"
#include "engine/objects/dispatch.h"
#include "engine/objects/eps.h"
#include "engine/objects/field.h"
#include "engine/objects/font-table.h"
#include "engine/objects/gradient.h"
#include "engine/objects/graphic.h"
#include "engine/objects/group.h"
#include "engine/objects/image.h"
#include "engine/objects/io.h"
#include "engine/objects/object-classes.h"
#include "engine/objects/object-pickle.h"
#include "engine/objects/object-stream.h"
#include "engine/objects/paragraph.h"
#include "engine/objects/stack-file.h"
#include "engine/objects/stack.h"
#include "engine/render/bitmap-effects.h"
#include "engine/runtime/engine-globals.h"
#include "engine/runtime/predefined-names.h"
#include "engine/runtime/value-utilities.h"
#include "engine/script/exec-context.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper-list.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "foundation/tests/pickle-sample.h"
#include "foundation/typeinfo.h"
#include "fuzz/fuzz-support.h"
#include "script/tests/module-samples.h"

namespace {

void Check(bool done, const char *what) {
  if (done) return;
  std::fprintf(stderr, "fuzz-seeds: %s failed\n", what);
  std::exit(1);
}

std::string s_out;

void WriteSeed(const char *target, const char *name, const void *bytes, size_t length) {
  const std::string folder = s_out + "/" + target;
  mkdir(folder.c_str(), 0777);
  const std::string path = folder + "/" + name;
  FILE *file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr && std::fwrite(bytes, 1, length, file) == length && std::fclose(file) == 0, path.c_str());
}

__KrString *Text(const char *text) {
  __KrString *string;
  Check(KrStringCreateWithBytes(text, static_cast<uint32_t>(std::strlen(text)), kKrStringEncodingUTF8, false, string),
        "a string");
  return string;
}

__KrName *Name(const char *text) {
  __KrName *name;
  __KrString *string = Text(text);
  Check(KrNameCreate(string, name), "a name");
  KrValueRelease(string);
  return name;
}

__KrValue *Integer(int32_t value) {
  __KrNumber *number;
  Check(KrNumberCreateWithInteger(value, number), "a number");
  return number;
}

// A list of a value of every kind the typed encoding has, an array among them.
__KrValue *EveryValue() {
  __KrArray *array;
  Check(KrArrayCreateMutable(array), "an array");
  __KrName *key = Name("key");
  __KrValue *one = Integer(1);
  Check(KrArrayStoreValue(array, true, key, one) && KrArrayStoreValueAtIndex(array, 7, kKrTrue), "array elements");
  __KrNumber *real;
  Check(KrNumberCreateWithReal(-2.5e10, real), "a real");
  __KrData *data;
  Check(KrDataCreateWithBytes("\0\1\2\377", 4, data), "data");
  __KrProperList *inner;
  Check(KrProperListCreate(&one, 1, inner), "a list");
  __KrValue *values[] = {kKrNull, kKrFalse, one, real, key, Text("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"), data,
                         array, inner, kKrEmptyString, kKrEmptyName, kKrEmptyData, kKrEmptyArray,
                         kKrEmptyProperList};
  __KrProperList *list;
  Check(KrProperListCreate(values, static_cast<uint32_t>(std::size(values)), list), "the list");
  for (__KrValue *value : {static_cast<__KrValue *>(array), static_cast<__KrValue *>(key), one,
                           static_cast<__KrValue *>(real), static_cast<__KrValue *>(data),
                           static_cast<__KrValue *>(inner), values[5]})
    KrValueRelease(value);
  return list;
}

template <typename T>
T *Block(uint32_t count) {
  void *block;
  Check(KrMemoryNew(count * sizeof(T), block), "a block");
  return static_cast<T *>(block);
}

void PickleSeeds() {
  using namespace KrPickleSample;
  Sample record = {};
  record.byte = 0xA5;
  record.uint = 300;
  record.enumeration = 2;
  record.value = EveryValue();
  record.string = Text("a string");
  record.name = Name("a name");
  Check(KrOptionalTypeInfoCreate(kKrStringTypeInfo, record.typeinfo), "a typeinfo");
  record.byte_count = 3;
  record.bytes = Block<uint8_t>(3);
  std::memcpy(record.bytes, "\xff\0\x7f", 3);
  record.uint_count = 2;
  record.uints = Block<uint32_t>(2);
  record.uints[0] = 127;
  record.uints[1] = 4294967295u;
  record.value_count = 1;
  record.values = Block<__KrValue *>(1);
  record.values[0] = Integer(-7);
  record.name_count = 1;
  record.names = Block<__KrName *>(1);
  record.names[0] = Name("only");
  record.typeinfo_count = 1;
  record.typeinfos = Block<__KrTypeInfo *>(1);
  record.typeinfos[0] = KrValueRetain(kKrNumberTypeInfo);
  record.inner_count = 1;
  record.inners = Block<Inner>(1);
  record.inners[0] = {9, Text("inner")};
  record.variant_count = 2;
  record.variants = Block<void *>(2);
  Counted *counted = Block<Counted>(1);
  *counted = {3, 42};
  Labelled *labelled = Block<Labelled>(1);
  *labelled = {7, Name("label"), 1};
  record.variants[0] = counted;
  record.variants[1] = labelled;

  __KrStream *stream;
  void *bytes = nullptr;
  size_t length = 0;
  Check(KrMemoryOutputStreamCreate(stream) && KrPickleWrite(stream, &kSampleInfo, &record) &&
            KrMemoryOutputStreamFinish(stream, bytes, length),
        "the pickle");
  WriteSeed("pickle-fuzz", "every-kind", bytes, length);
  KrMemoryDeallocate(bytes);
  KrValueRelease(stream);
  KrPickleRelease(&kSampleInfo, &record);
}

// The bytes written so far to an engine memory stream.
void WriteStreamSeed(const char *target, const char *name, KrStream *stream) {
  WriteSeed(target, name, stream->getFilePointer(), KrStreamGetLength(stream));
}

// A choice byte (big-endian fields, no translation), then each primitive's
// selector and its bytes.
void StreamPrimitiveSeeds() {
  KrSwapByteOrder = 1;
  KrMemoryStream *stream = KrMemoryStreamCreate();
  __KrValue *every = EveryValue();
  __KrString *text = Text("caf\xc3\xa9 \xe2\x82\xac");
  __KrName *name = Name("a name");
  const KrColor color = {1, 2, 0xFFFF};
  Check(stream != nullptr && KrIOWriteUInt8(1, stream) == 0 && KrIOWriteUInt8(0x04, stream) == 0 &&
            KrIOWriteCompactUInt32(0x12345, stream) == 0 && KrIOWriteUInt8(0x10, stream) == 0 &&
            KrIOWriteColor(color, stream) == 0 && KrIOWriteUInt8(0x1A, stream) == 0 &&
            KrIOWriteLegacyString(KrCStringView("legacy"), stream, 2, false) == 0 &&
            KrIOWriteUInt8(0x21, stream) == 0 && KrIOWriteCString("c text", stream, 1) == 0 &&
            KrIOWriteUInt8(0x2B, stream) == 0 && KrIOWriteLegacyStringUTF8(text, stream, 4) == 0 &&
            KrIOWriteUInt8(0x36, stream) == 0 && KrIOWriteLegacyStringEncoded(text, stream, true, 2) == 0 &&
            KrIOWriteUInt8(0x3D, stream) == 0 && KrIOWriteLegacyName(name, stream, true, 1) == 0 &&
            KrIOWriteUInt8(0x44, stream) == 0 && KrIOWriteString(text, stream, true, 0) == 0 &&
            KrIOWriteUInt8(0x4A, stream) == 0 && KrIOWriteName(name, stream, false, 2) == 0 &&
            KrIOWriteUInt8(0x50, stream) == 0 && KrIOWriteValue(every, stream) == 0,
        "the primitives");
  WriteStreamSeed("stream-primitives-fuzz", "every-primitive", stream);
  KrStreamClose(stream);
  // The legacy array form: counted texts of the elements.
  stream = KrMemoryStreamCreate();
  __KrArray *array = static_cast<__KrArray *>(KrProperListFetchElementAtIndex(
      static_cast<__KrProperList *>(every), 7));
  Check(stream != nullptr && KrIOWriteUInt8(1, stream) == 0 && KrIOWriteUInt8(0x68, stream) == 0 &&
            KrArrayWriteStringsToStream(array, stream) == 0,
        "the legacy array");
  WriteStreamSeed("stream-primitives-fuzz", "legacy-array", stream);
  KrStreamClose(stream);
  KrValueRelease(name);
  KrValueRelease(text);
  KrValueRelease(every);
}

// A choice byte (unicode texts, the whole budget), then each field's selector
// and its bytes.
void ObjectStreamSeeds() {
  for (bool unicode : {true, false}) {
    KrMemoryStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr, "a stream");
    __KrValue *every = EveryValue();
    __KrString *text = Text("gr\xc3\xbc\xc3\x9f");
    const KrColor color = {7, 8, 9};
    {
      KrObjectOutputStream objects(stream);
      Check(objects.writeUInt8(unicode ? 1 : 0) == 0 && objects.writeUInt8(0) == 0 &&
                objects.writeTag(3, 40) == 0 && objects.writeUInt8(0) == 0 && objects.writeTag(300, 0x1000000) == 0 &&
                objects.writeUInt8(1) == 0 && objects.writeUInt64(0x0102030405060708ull) == 0 &&
                objects.writeUInt8(3) == 0 && objects.writeFloat64(-0.5) == 0 && objects.writeUInt8(4) == 0 &&
                objects.writeFloat32(2.5f) == 0 && objects.writeUInt8(5) == 0 &&
                objects.writeString(text, unicode) == 0 && objects.writeUInt8(8) == 0 &&
                objects.writeColor(color) == 0 && objects.writeUInt8(10) == 0 && objects.writeUInt8(11) == 0 &&
                objects.writeUInt16(12) == 0 && objects.writeUInt8(12) == 0 &&
                KrArrayWriteToObjectStream(static_cast<__KrArray *>(KrProperListFetchElementAtIndex(
                                               static_cast<__KrProperList *>(every), 7)),
                                           false, objects) == 0 &&
                objects.flush(true) == 0,
            "the object fields");
    }
    WriteStreamSeed("object-stream-fuzz", unicode ? "unicode-fields" : "native-fields", stream);
    KrStreamClose(stream);
    KrValueRelease(text);
    KrValueRelease(every);
  }
}

// The array encodings: the empty array's header alone, and an array with a
// nested one, a number, a name and data in the typed form (no version) and
// in the legacy form of stack files before 7.0.
void ArrayDecodeSeeds() {
  const uint8_t empty = 2;
  WriteSeed("arraydecode-fuzz", "empty", &empty, 1);
  __KrValue *every = EveryValue();
  __KrValue *inner = KrProperListFetchElementAtIndex(static_cast<__KrProperList *>(every), 7);
  __KrArray *array;
  Check(KrArrayMutableCopy(static_cast<__KrArray *>(inner), array), "an array");
  __KrName *nested = Name("nested"), *name = Name("name"), *bytes = Name("bytes");
  Check(KrArrayStoreValue(array, true, nested, inner) &&
            KrArrayStoreValue(array, true, name, name) &&
            KrArrayStoreValue(array, true, bytes, KrProperListFetchElementAtIndex(
                                                      static_cast<__KrProperList *>(every), 6)),
        "the elements");
  KrExecContext context(nullptr, nullptr, nullptr);
  __KrString *legacy = Text("6.0");
  for (__KrString *version : {static_cast<__KrString *>(nullptr), legacy}) {
    __KrData *data;
    Check(KrArraysEvalArrayEncode(context, array, version, data), "the encoding");
    WriteSeed("arraydecode-fuzz", version == nullptr ? "typed" : "legacy", KrDataGetBytePtr(data),
              KrDataGetLength(data));
    KrValueRelease(data);
  }
  for (__KrValue *value : {static_cast<__KrValue *>(legacy), static_cast<__KrValue *>(nested),
                           static_cast<__KrValue *>(name), static_cast<__KrValue *>(bytes),
                           static_cast<__KrValue *>(array), every})
    KrValueRelease(value);
}

// Bitmap effects blocks: all five effects, then one with the glows alone.
void BitmapEffectsSeeds() {
  KrBitmapEffects all = {};
  all.flags = kKrBitmapEffectsAll;
  all.effects[kKrBitmapEffectTypeDropShadow] = {0x80112233, 1 | (2 << 4) | (10 << 7) | (20 << 15) | (300u << 23), 7, 1};
  all.effects[kKrBitmapEffectTypeInnerShadow] = {0x01020304, 15 | (255 << 7) | (255 << 15), 32767, 0};
  all.effects[kKrBitmapEffectTypeOuterGlow] = {0xFF00FF00, (1 << 4) | (1 << 7) | (2 << 15) | (3u << 23), 0, 0};
  all.effects[kKrBitmapEffectTypeInnerGlow] = {0x7F7F7F7F, 6 | (3 << 4) | (4 << 7) | (255u << 23) | (1u << 31), 0, 0};
  all.effects[kKrBitmapEffectTypeColorOverlay] = {0x12345678, 9, 0, 0};
  KrBitmapEffects glows = all;
  glows.flags = kKrBitmapEffectsOuterGlow | kKrBitmapEffectsInnerGlow;
  KrMemoryStream *stream = KrMemoryStreamCreate();
  Check(stream != nullptr, "a stream");
  {
    KrObjectOutputStream objects(stream);
    Check(KrBitmapEffectsWrite(&all, objects) == 0 && KrBitmapEffectsWrite(&glows, objects) == 0 &&
              objects.flush(true) == 0,
          "the bitmap effects");
  }
  WriteStreamSeed("bitmap-effects-fuzz", "five-then-glows", stream);
  KrStreamClose(stream);
}

// What writing object records needs: the file byte order and the deletion
// pools, with the parent scripts the behaviours made dropped at the end.
struct ObjectRecordSetUp {
  ObjectRecordSetUp() {
    KrSwapByteOrder = 1;
    Check(KrDeletionPoolsInitialize(), "the deletion pools");
  }
  ~ObjectRecordSetUp() {
    KrParentScriptFinalize();
    KrDeletionPoolsFinalize();
  }
};

// Object records of each version behind their font table (choice bit 8),
// of an object with a script, a behaviour and text attributes of its own.
void ObjectRecordSeeds() {
  const ObjectRecordSetUp objects;
  const struct {
    uint8_t choice;
    uint32_t version;
    const char *name;
  } kForms[] = {{8 | 1, 2400, "v2400"}, {8 | 3, 5500, "v5500"}, {8 | 4, 7000, "v7000"}, {8 | 6, 8100, "v8100"}};
  for (const auto &form : kForms) {
    KrAudioClip *object = new KrAudioClip;
    object->setId(1002);
    __KrName *name = Name("Clip");
    object->setName(name);
    KrValueRelease(name);
    __KrString *script = Text("on play\n  beep\nend play");
    object->setScriptText(script);
    KrValueRelease(script);
    __KrName *stack = Name("Library");
    Check(object->setParentScriptReference(1003, stack), "a behaviour");
    KrValueRelease(stack);
    __KrName *font = Name("Courier");
    Check(object->setFontAttributes(kKrObjectFontOwnSize | kKrObjectFontOwnFont, font, 12, 0), "a font");
    KrValueRelease(font);
    KrStackFileFontTableBuild(object, 0);
    KrMemoryStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr && KrIOWriteUInt8(form.choice, stream) == 0 &&
              KrStackFileFontTableSave(stream, form.version) == 0 && object->save(stream, 0, false, form.version) == 0,
          "the object record");
    WriteStreamSeed("object-record-fuzz", form.name, stream);
    KrStreamClose(stream);
    KrStackFileFontTableClear();
    delete object;
  }
}

KrIOStatus SaveStackRecords(void *context, KrStream *stream, uint32_t version) {
  return static_cast<KrStack *>(context)->save(stream, 0, false, version);
}

// Stack files of each version written, of a stack with a script and a
// custom property, two cards, and a button with a script and a group with
// its own fields placed on the first.
void StackFileSeeds() {
  const ObjectRecordSetUp objects;
  KrNamesInitialize();
  // Building the stack sends no messages.
  KrLockMessages = 1;
  KrDispatch *root = new KrDispatch;
  KrTheDispatcher = root;
  KrStack *stack = new KrStack;
  Check(stack->setNameFromCString("Main"), "a stack name");
  stack->setParent(root);
  stack->setRectangle({10, 20, 400, 300});
  __KrString *script = Text("on openStack\n  beep\nend openStack");
  stack->setScriptText(script);
  KrValueRelease(script);
  __KrName *set_name = Name("colours");
  __KrName *key = Name("sky");
  __KrString *value = Text("blue");
  __KrArray *array;
  KrCustomPropertySet *set;
  Check(KrArrayCreateMutable(array) && KrArrayStoreValue(array, false, key, value) &&
            stack->ensureCustomPropertySet(set_name, false, set) && set->setArray(array),
        "a custom property");
  KrValueRelease(array);
  KrValueRelease(value);
  KrValueRelease(key);
  KrValueRelease(set_name);
  KrCard *first = new KrCard;
  Check(first->setNameFromCString("First"), "a card name");
  stack->insertCard(first);
  stack->insertCard(new KrCard);
  KrButton *button = new KrButton;
  Check(button->setNameFromCString("OK"), "a button name");
  button->setId(stack->newObjectId());
  script = Text("on mouseUp\n  beep\nend mouseUp");
  button->setScriptText(script);
  KrValueRelease(script);
  stack->appendControl(button);
  first->appendControl(button);
  // A group with a label, its own margins, locked bounds and an own
  // scrollbar, holding a button.
  KrGroup *group = new KrGroup;
  Check(group->setNameFromCString("Box"), "a group name");
  group->setId(stack->newObjectId());
  group->setFlag(true, kKrGroupFlagHasLabel | kKrGroupFlagMarginsDiffer | kKrGroupFlagBoundingRectLocked |
                           kKrGroupFlagHScrollbar);
  group->adoptScrollbar(new KrScrollbar, false);
  KrButton *inside = new KrButton;
  Check(inside->setNameFromCString("In"), "a button name");
  inside->setId(stack->newObjectId());
  group->appendControl(inside);
  stack->appendControl(group);
  first->appendControl(group);
  const struct {
    uint32_t version;
    const char *name;
  } kForms[] = {{2400, "v2400"}, {2700, "v2700"}, {5500, "v5500"}, {7000, "v7000"}, {8100, "v8100"}};
  for (const auto &form : kForms) {
    KrMemoryStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr && KrStackFileWrite(stream, form.version, SaveStackRecords, stack) == 0, "the stack file");
    WriteStreamSeed("stack-file-fuzz", form.name, stream);
    // A script's text holding the file is its bytes as native characters.
    WriteStreamSeed("stack-text-fuzz", form.name, stream);
    KrStreamClose(stream);
    KrStackFileFontTableClear();
  }
  // Pickles of the button, the card that holds it and the whole stack, one
  // section each, after a first byte that picks the form they are pickled
  // again in.
  for (uint8_t legacy : {0, 1}) {
    KrObjectPickleContext *context = KrObjectPickleCreate(legacy != 0);
    for (KrObject *object : {static_cast<KrObject *>(button), static_cast<KrObject *>(first),
                             static_cast<KrObject *>(stack)})
      KrObjectPickleWrite(context, object, 0);
    __KrData *data;
    Check(KrObjectPickleFinish(context, data), "the object pickle");
    std::string bytes(1, char(legacy));
    bytes.append(reinterpret_cast<const char *>(KrDataGetBytePtr(data)), KrDataGetLength(data));
    WriteSeed("object-pickle-fuzz", legacy != 0 ? "legacy" : "current", bytes.data(), bytes.size());
    KrValueRelease(data);
  }
  delete stack;
  delete root;
  KrTheDispatcher = nullptr;
  KrLockMessages = 0;
}

// Image records: stored PNG bytes as the image writes them, and the stored
// forms it only reads, run-length pixels and a drawing, after the version
// choice of the image-record target (6: 8100).
void ImageRecordSeeds() {
  const ObjectRecordSetUp objects;
  constexpr uint32_t kVersion = 8100;
  std::vector<uint32_t> pixels;
  for (uint32_t index = 0; index < 8; ++index) pixels.push_back(index == 3 ? 0 : 0xFF000000 | index * 0x203040);
  KrImageBitmap *bitmap;
  Check(KrImageBitmapCreate(4, 2, bitmap), "a bitmap");
  std::memcpy(bitmap->pixels, pixels.data(), pixels.size() * 4);
  KrImageBitmapCheckTransparency(bitmap);
  KrCompressedBitmap *compressed;
  Check(KrImageBitmapCompressRLE(bitmap, compressed), "run-length data");
  const uint8_t drawing[] = {'B', 'X', 'D', 0, 0, 0, 0x80, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  for (const char *form : {"png", "rle", "drawing"}) {
    KrImage *image = new KrImage;
    image->setId(1002);
    image->setRectangle({0, 0, 4, 2});
    KrMemoryStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr && KrIOWriteUInt8(6, stream) == 0, "the version choice");
    const std::string name = form;
    if (name == "png") {
      Check(image->setBitmap(bitmap, true) && image->save(stream, 0, false, kVersion) == 0, "a png record");
    } else {
      const bool rle = name == "rle";
      image->setFlag(true, rle ? 0x8000u : 0x400000u);
      const uint8_t *bytes = rle ? compressed->data : drawing;
      const uint32_t length = rle ? compressed->data_size : uint32_t(sizeof drawing);
      const uint32_t mask_size = rle ? compressed->mask_size : 0;
      Check(image->KrObject::save(stream, 0, false, kVersion) == 0 && KrIOWriteUInt32(length, stream) == 0 &&
                KrIOWriteBytes(bytes, 1, length, stream) == 0 && KrIOWriteUInt32(mask_size, stream) == 0 &&
                KrIOWriteBytes(compressed->mask, 1, mask_size, stream) == 0 && KrIOWriteInt16(1, stream) == 0 &&
                KrIOWriteInt16(1, stream) == 0,
            "a stored-data record");
    }
    WriteStreamSeed("image-record-fuzz", form, stream);
    KrStreamClose(stream);
    delete image;
  }
  KrCompressedBitmapFree(compressed);
  KrImageFreeBitmap(bitmap);
}

// A control's record as the control record writes it, after a record
// target's version choice byte, its object tag left out as the reader
// expects.
void WriteControlRecordSeed(const char *target, const char *name, KrControl *control, uint8_t choice,
                            uint32_t version) {
  KrStream *record = KrMemoryStreamCreate();
  Check(record != nullptr && KrControlRecordSave(control, record, 0, true, version) == 0, "a control record");
  void *bytes = nullptr;
  uint64_t length = 0;
  Check(KrMemoryStreamTakeBuffer(record, bytes, length) == 0 && length > 1, "the record's bytes");
  KrMemoryStream *stream = KrMemoryStreamCreate();
  Check(stream != nullptr && KrIOWriteUInt8(choice, stream) == 0 &&
            KrIOWriteBytes(static_cast<uint8_t *>(bytes) + 1, 1, uint32_t(length - 1), stream) == 0,
        "the seed");
  WriteStreamSeed(target, name, stream);
  KrStreamClose(stream);
  std::free(bytes);
}

// Button records: a button with a label, icons, a gravity and per-card
// hilites as the control record writes it, after the version choice of the
// button-record target (7: 8100), tag 8 left out as the reader expects.
void ButtonRecordSeeds() {
  const ObjectRecordSetUp objects;
  constexpr uint32_t kVersion = 8100;
  KrButton *button = new KrButton;
  button->setId(1003);
  button->setRectangle({0, 0, 80, 24});
  button->setFlag(false, kKrButtonFlagSharedHilite);
  button->setHiliteForCardId(1002, true);
  button->setHiliteForCardId(1004, false);
  Check(button->setIconId(&KrButtonIcons::icon, 1001) && button->setIconId(&KrButtonIcons::hover, 1005),
        "the icons");
  WriteControlRecordSeed("button-record-fuzz", "hilites-and-icons", button, 7, kVersion);
  delete button;
}

// EPS records: a paged document with independent scales and a preview
// image, after the version choice of the EPS target (7: 8100), tag 19 left
// out as the reader expects.
void EPSRecordSeeds() {
  const ObjectRecordSetUp objects;
  KrEPS *eps = new KrEPS;
  eps->setId(1003);
  eps->setFlag(true, kKrEPSFlagIndependentScales);
  eps->setDocument("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 120 60\n%%Page: 1 1\nshowpage\n%%Page: 2 2\n");
  eps->applyRect({0, 0, 200, 100});
  WriteControlRecordSeed("eps-record-fuzz", "paged-document", eps, 7, 8100);
  delete eps;
}

// Group records: a group holding a button and a nested group of its own, as
// the control record writes it, after the version choice of the
// group-record target (7: 8100), tag 5 left out as the reader expects.
void GroupRecordSeeds() {
  const ObjectRecordSetUp objects;
  constexpr uint32_t kVersion = 8100;
  KrGroup *group = new KrGroup;
  KrButton *button = new KrButton;
  button->setRectangle({10, 10, 80, 24});
  group->appendControl(button);
  KrGroup *nested = new KrGroup;
  KrButton *inner = new KrButton;
  inner->setRectangle({10, 40, 80, 24});
  nested->appendControl(inner);
  group->appendControl(nested);
  WriteControlRecordSeed("group-record-fuzz", "nested-children", group, 7, kVersion);
  delete group;
}

// Extension virtual machine: compiled module images made by the test builder.
void ScriptModuleSeeds() {
  for (const auto &[name, image] : KrTestModule::Samples()) WriteSeed("script-module-fuzz", name, image.data(), image.size());
}

// Paragraph records: a paragraph of styled blocks with attributes as it is
// written, after the paragraph-record target's choice byte (version index,
// bit 3 with attributes, bit 4 Mac text) and without the tag the caller
// reads; and a record of 1300 with a block's font stored inline, as only
// old files hold it.
void ParagraphRecordSeeds() {
  const struct {
    uint8_t choice;
    uint32_t version;
    const char *name;
  } kForms[] = {{2, 2400, "native-2400"},
                {4 | 8, 5500, "extended-5500"},
                {5 | 8, 7000, "utf8-7000"},
                {7 | 8, 8100, "wide-8100"}};
  for (const auto &form : kForms) {
    KrParagraph paragraph;
    __KrString *text = nullptr;
    Check(KrStringCreateWithCString("plain bold", text), "paragraph text");
    Check(paragraph.setText(text), "paragraph text");
    KrValueRelease(text);
    KrBlock *bold = paragraph.getBlocks()->splitAt(6);
    const KrColor red{0xFFFF, 0, 0};
    __KrName *note = nullptr;
    Check(KrNameCreateWithNativeChars("note", 4, note), "block metadata");
    Check(bold->setFontStyle(0x57, true) && bold->setForeColor(&red) && bold->setTextShift(2) &&
              bold->setMetadata(note),
          "block values");
    KrValueRelease(note);
    Check(paragraph.setListStyle(4) && paragraph.setLeftIndent(8, true) &&
              KrParagraphAttributesSetListIndex(paragraph, 3, true),
          "paragraph attributes");
    KrStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr && KrIOWriteUInt8(form.choice, stream) == kKrIOStatusSuccess &&
              paragraph.save(stream, form.version) == kKrIOStatusSuccess,
          "paragraph record");
    // The tag after the choice byte is the caller's to read.
    const uint8_t *bytes = static_cast<const uint8_t *>(stream->getFilePointer());
    std::vector<uint8_t> seed(bytes, bytes + KrStreamGetLength(stream));
    seed.erase(seed.begin() + 1);
    WriteSeed("paragraph-record-fuzz", form.name, seed.data(), seed.size());
    KrStreamClose(stream);
  }
  // Version 1300 in Mac text: "ab" plain, then "cd" in bold Times 12 given
  // by name.
  const uint8_t kInlineFont[] = {0x10, 0x00, 0x04, 'a',  'b',  'c',  'd',  0x0D, 0x00, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x00, 0x02, 0x0D, 0x07, 0x00, 0x00, 0x08, 0x00, 0x06, 'T',  'i',  'm',
                                 'e',  's',  0x00, 0x00, 0x0C, 0x00, 0x57, 0x00, 0x02, 0x00, 0x02};
  WriteSeed("paragraph-record-fuzz", "inline-font-1300", kInlineFont, sizeof kInlineFont);
}

// Scrollbar records: a scale with a custom range and number format as the
// control record writes it, after the version choice of the
// scrollbar-record target (7: 8100), tag 15 left out as the reader expects.
void ScrollbarRecordSeeds() {
  const ObjectRecordSetUp objects;
  KrScrollbar *scrollbar = new KrScrollbar;
  scrollbar->setId(1003);
  scrollbar->setRectangle({0, 0, 200, 24});
  scrollbar->setFlag(true, kKrScrollbarFlagScale | kKrScrollbarFlagValuesSet | kKrScrollbarFlagCustomRange);
  WriteControlRecordSeed("scrollbar-record-fuzz", "scale-with-range", scrollbar, 7, 8100);
  delete scrollbar;
}

// Player records: a player with a file, a selection, a rate and callbacks,
// after the version choice of the player-record target (7: 8100), tag 23
// left out as the reader expects.
void PlayerRecordSeeds() {
  const ObjectRecordSetUp objects;
  KrPlayer *player = new KrPlayer;
  player->setId(1004);
  player->setFileName(KrSTR("movies/intro.mov"));
  player->setCallbacks(KrSTR("100,beep\n200,showIt two"));
  WriteControlRecordSeed("player-record-fuzz", "file-and-callbacks", player, 7, 8100);
  delete player;
}

// Field records: a field with tab stops, settings in the extended block,
// two cards' texts and a vertical scrollbar, after the version choice of
// the field-record target (7: 8100), and one of 2400 (2) whose card holds
// old plain text; tag 10 left out as the reader expects.
void FieldRecordSeeds() {
  const ObjectRecordSetUp objects;
  KrField *field = new KrField;
  field->setId(1005);
  field->setRectangle({0, 0, 200, 120});
  field->setTabStops({40, 120});
  field->setTabAlignments({1, 2});
  field->setTextDirection(0);
  field->setKeyboardTypes(3, 5);
  field->setFlag(true, kKrControlFlagVScrollbar);
  field->adoptScrollbar(new KrScrollbar, true);
  KrCardData *ring = field->getCardDataRing();
  for (uint32_t card_id : {1002u, 1004u}) {
    KrCardData *entry = field->findCardData(ring, card_id, true);
    Check(entry != nullptr, "a card's entry");
    KrParagraph *paragraphs = nullptr;
    for (const char *text : {"first line", "", "third line"}) {
      auto *paragraph = new KrParagraph;
      __KrString *string = nullptr;
      Check(KrStringCreateWithNativeChars(text, uint32_t(std::strlen(text)), string) && paragraph->setText(string),
            "a paragraph");
      KrValueRelease(string);
      paragraph->appendTo(paragraphs);
    }
    entry->setParagraphs(paragraphs);
  }
  field->setCardData(ring, 1002);
  field->setCardData(ring, 1004);
  while (ring != nullptr) delete ring->removeFrom(ring);
  WriteControlRecordSeed("field-record-fuzz", "texts-tabs-and-scrollbar", field, 7, 8100);
  delete field;
  KrField *old = new KrField;
  old->setId(1006);
  KrCardData *plain = nullptr;
  KrCardData *entry = old->findCardData(plain, 1002, true);
  Check(entry != nullptr && entry->setPlainText("one\n\ntwo", 8), "old plain text");
  old->setCardData(plain, 1002);
  delete entry;
  WriteControlRecordSeed("field-record-fuzz", "plain-text-2400", old, 2, 2400);
  delete old;
}

// Gradient fills: a choice byte granting the whole input as the block, then
// the stored record of a default gradient with three stops.
void GradientRecordSeeds() {
  KrGradient *gradient = nullptr;
  KrGradientStop *stops = nullptr;
  uint32_t count = 0;
  bool valid = false;
  Check(KrGradientCreate({0, 0, 64, 32}, gradient) &&
            KrGradientParseRamp(KrSTR("0,255,0,0\n0.5,0,255,0,128\n1,0,0,255"), stops, count, valid),
        "the gradient");
  KrMemoryDeleteArray(gradient->stops);
  gradient->stops = stops;
  gradient->stop_count = uint8_t(count);
  KrStream *stream = KrMemoryStreamCreate();
  {
    KrObjectOutputStream objects(stream);
    Check(objects.writeUInt8(2) == 0 && KrGradientWrite(gradient, objects) == 0 && objects.flush(true) == 0,
          "the gradient record");
  }
  WriteStreamSeed("gradient-record-fuzz", "three-stops", stream);
  KrStreamClose(stream);
  KrGradientDestroy(gradient);
}

// Graphics: a polygon with markers, dashes, a label, a miter limit and a
// margin in the extension block (choice 7: 8100), and a line as a 1300 file
// holds it (choice 0), after the version choice of the graphic-record
// target, tag 18 left out as the reader expects.
void GraphicRecordSeeds() {
  const ObjectRecordSetUp objects;
  struct Form {
    const char *name;
    uint8_t choice;
    uint32_t version;
    KrGraphicStyle style;
  };
  for (const Form &form : {Form{"polygon-markers", 7, 8100, kKrGraphicStylePolygon},
                           Form{"old-line", 0, 1300, kKrGraphicStyleLine}}) {
    KrGraphic *graphic = new KrGraphic;
    graphic->setId(1003);
    graphic->setStyle(form.style);
    graphic->setRectangle({0, 0, 80, 60});
    graphic->setPointList({{10, 10}, {50, 10}, kKrBreakPoint, {30, 40}});
    graphic->setMarkerPointList({{-2, -2}, {2, 2}});
    graphic->setDashList({3, 1});
    KrAutoValue<__KrString> label;
    Check(KrStringCreateWithCString("Tower", label.out()), "a label");
    graphic->setLabel(label.get());
    KrStream *record = KrMemoryStreamCreate();
    Check(record != nullptr && KrControlRecordSave(graphic, record, 0, true, form.version) == 0, "a graphic record");
    void *bytes = nullptr;
    uint64_t length = 0;
    Check(KrMemoryStreamTakeBuffer(record, bytes, length) == 0 && length > 1, "the record's bytes");
    KrMemoryStream *stream = KrMemoryStreamCreate();
    Check(stream != nullptr && KrIOWriteUInt8(form.choice, stream) == 0 &&
              KrIOWriteBytes(static_cast<uint8_t *>(bytes) + 1, 1, uint32_t(length - 1), stream) == 0,
          "the seed");
    WriteStreamSeed("graphic-record-fuzz", form.name, stream);
    KrStreamClose(stream);
    std::free(bytes);
    delete graphic;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz-seeds OUT\n");
    return 2;
  }
  s_out = argv[1];
  const KrFuzzFoundation started;
  PickleSeeds();
  StreamPrimitiveSeeds();
  ObjectStreamSeeds();
  BitmapEffectsSeeds();
  ArrayDecodeSeeds();
  ObjectRecordSeeds();
  StackFileSeeds();
  ImageRecordSeeds();
  ButtonRecordSeeds();
  EPSRecordSeeds();
  GroupRecordSeeds();
  ScriptModuleSeeds();
  ParagraphRecordSeeds();
  ScrollbarRecordSeeds();
  PlayerRecordSeeds();
  FieldRecordSeeds();
  GradientRecordSeeds();
  GraphicRecordSeeds();
  return 0;
}
