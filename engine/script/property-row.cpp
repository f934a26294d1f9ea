// Calling a property row's getter and setter: the row's kind says how its
// native storage turns into a typed slot and back, through one table.
#include "engine/script/property-row.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/runtime/containers.h"
#include "engine/runtime/geometry.h"
#include "engine/runtime/number-format.h"
#include "engine/script/exec-convert-private.h"
#include "engine/script/exec-errors.h"

namespace {

enum Shape : uint8_t {
  kShapeNone,      // no such kind
  kShapeInline,    // the slot's own payload (bool, integers, double, char, point, colour, rectangle)
  kShapeRef,       // a value reference; null reads as the empty string
  kShapeRect32,    // KrRectangle32 as left,top,right,bottom text
  kShapePoint32,   // KrPropertyPoint32 as x,y text
  kShapeBounds16,  // KrPropertyBounds32, parsed as 16-bit values
  kShapeBounds32,  // KrPropertyBounds32
  kShapeSet,
  kShapeEnum,
  kShapeCustom,
  kShapeProperList,
  kShapeStrings,
  kShapeInt32s,
  kShapeReals,
  kShapePoints,
  kShapePointList,
  kShapeExecValue,
};

enum KindFlags : uint8_t {
  kOptional = 1,
  kMixed = 2,
  kReadOnly = 4,
  kRanged = 8,
};

struct KindRow {
  Shape shape;
  uint8_t slot;  // the typed slot of inline and reference shapes
  uint8_t flags;
  char delimiter;
  int32_t low;
  int32_t high;
};

constexpr int32_t kInt16Low = -32768, kInt16High = 32767;
constexpr KindRow kNoKind = {kShapeNone, 0, 0, 0, 0, 0};

constexpr KindRow kKindRows[] = {
    /* 0 */ {kShapeRef, kKrExecValueTypeAny, 0, 0, 0, 0},
    /* 1 */ {kShapeInline, kKrExecValueTypeBool, 0, 0, 0, 0},
    /* 2 */ {kShapeInline, kKrExecValueTypeInteger, kRanged, 0, kInt16Low, kInt16High},
    /* 3 */ {kShapeInline, kKrExecValueTypeInteger, 0, 0, 0, 0},
    /* 4 */ {kShapeInline, kKrExecValueTypeUnsigned, kReadOnly, 0, 0, 0},
    /* 5 */ {kShapeInline, kKrExecValueTypeUnsigned, kRanged, 0, 0, 65535},
    /* 6 */ kNoKind,
    /* 7 */ kNoKind,
    /* 8 */ {kShapeInline, kKrExecValueTypeUnsigned, 0, 0, 0, 0},
    /* 9 */ {kShapeInline, kKrExecValueTypeDouble, 0, 0, 0, 0},
    /* 10 */ {kShapeInline, kKrExecValueTypeChar, 0, 0, 0, 0},
    /* 11 */ {kShapeRef, kKrExecValueTypeString, 0, 0, 0, 0},
    /* 12 */ {kShapeRef, kKrExecValueTypeData, 0, 0, 0, 0},
    /* 13 */ {kShapeInline, kKrExecValueTypeColor, 0, 0, 0, 0},
    /* 14 */ {kShapeInline, kKrExecValueTypeRectangle, 0, 0, 0, 0},
    /* 15 */ {kShapeRect32, 0, 0, 0, 0, 0},
    /* 16 */ {kShapeInline, kKrExecValueTypePoint, 0, 0, 0, 0},
    /* 17 */ {kShapePoint32, 0, 0, 0, 0, 0},
    /* 18 */ {kShapeBounds16, 0, 0, 0, 0, 0},
    /* 19 */ kNoKind,
    /* 20 */ {kShapeBounds32, 0, 0, 0, 0, 0},
    /* 21 */ {kShapeRef, kKrExecValueTypeArray, 0, 0, 0, 0},
    /* 22 */ {kShapeSet, 0, 0, 0, 0, 0},
    /* 23 */ {kShapeEnum, 0, 0, 0, 0, 0},
    /* 24 */ {kShapeCustom, 0, 0, 0, 0, 0},
    /* 25 */ {kShapeInline, kKrExecValueTypeBool, kOptional, 0, 0, 0},
    /* 26 */ {kShapeInline, kKrExecValueTypeUnsigned, kOptional | kRanged, 0, 0, 255},
    /* 27 */ {kShapeInline, kKrExecValueTypeInteger, kOptional | kRanged, 0, kInt16Low, kInt16High},
    /* 28 */ {kShapeInline, kKrExecValueTypeUnsigned, kOptional | kRanged, 0, 0, 65535},
    /* 29 */ {kShapeInline, kKrExecValueTypeUnsigned, kOptional, 0, 0, 0},
    /* 30 */ {kShapeInline, kKrExecValueTypeDouble, kOptional, 0, 0, 0},
    /* 31 */ {kShapeRef, kKrExecValueTypeString, 0, 0, 0, 0},
    /* 32 */ {kShapeInline, kKrExecValueTypeRectangle, kOptional, 0, 0, 0},
    /* 33 */ {kShapeInline, kKrExecValueTypePoint, kOptional, 0, 0, 0},
    /* 34 */ {kShapeInline, kKrExecValueTypeColor, kOptional, 0, 0, 0},
    /* 35 */ {kShapeEnum, 0, kOptional, 0, 0, 0},
    /* 36 */ {kShapeRef, kKrExecValueTypeName, 0, 0, 0, 0},
    /* 37 */ {kShapeProperList, 0, kReadOnly, '\n', 0, 0},
    /* 38 */ {kShapeStrings, 0, 0, '\n', 0, 0},
    /* 39 */ {kShapeInt32s, 0, 0, '\n', 0, 0},
    /* 40 */ kNoKind,
    /* 41 */ {kShapeReals, 0, 0, '\n', 0, 0},
    /* 42 */ {kShapePoints, 0, 0, '\n', 0, 0},
    /* 43 */ {kShapeProperList, 0, kReadOnly, ',', 0, 0},
    /* 44 */ {kShapeInt32s, 0, 0, ',', 0, 0},
    /* 45 */ kNoKind,
    /* 46 */ {kShapeStrings, 0, 0, ',', 0, 0},
    /* 47 */ {kShapeInline, kKrExecValueTypeBool, kMixed, 0, 0, 0},
    /* 48 */ {kShapeInline, kKrExecValueTypeInteger, kMixed | kRanged, 0, kInt16Low, kInt16High},
    /* 49 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kReadOnly, 0, 0, 0},
    /* 50 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kRanged, 0, 0, 65535},
    /* 51 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kReadOnly, 0, 0, 0},
    /* 52 */ {kShapeInline, kKrExecValueTypeBool, kMixed | kOptional, 0, 0, 0},
    /* 53 */ {kShapeInline, kKrExecValueTypeInteger, kMixed | kOptional | kRanged, 0, kInt16Low, kInt16High},
    /* 54 */ {kShapeInline, kKrExecValueTypeInteger, kMixed | kOptional | kReadOnly, 0, 0, 0},
    /* 55 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kOptional | kRanged, 0, 0, 255},
    /* 56 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kOptional | kRanged, 0, 0, 65535},
    /* 57 */ {kShapeInline, kKrExecValueTypeUnsigned, kMixed | kOptional, 0, 0, 0},
    /* 58 */ {kShapeRef, kKrExecValueTypeString, kMixed, 0, 0, 0},
    /* 59 */ {kShapeCustom, 0, kMixed, 0, 0, 0},
    /* 60 */ {kShapeEnum, 0, kMixed, 0, 0, 0},
    /* 61 */ {kShapeEnum, 0, kMixed | kOptional, 0, 0, 0},
    /* 62 */ {kShapeInt32s, 0, kMixed, ',', 0, 0},
    /* 63 */ {kShapeStrings, 0, kMixed, ',', 0, 0},
    /* 64 */ {kShapeInt32s, 0, kMixed | kReadOnly, '\n', 0, 0},
    /* 65 */ {kShapeExecValue, 0, 0, 0, 0, 0},
    /* 66 */ {kShapePointList, 0, 0, '\n', 0, 0},
};

const KindRow &RowOf(KrPropertyValueKind kind) {
  return kind < sizeof(kKindRows) / sizeof(kKindRows[0]) ? kKindRows[kind] : kNoKind;
}

// Room for the largest storage but a custom type's: a list, a 32-bit
// rectangle or a typed slot.
struct alignas(8) Payload {
  uint8_t bytes[16];
};
static_assert(sizeof(KrPropertyList<int32_t>) <= sizeof(Payload));
static_assert(sizeof(KrRectangle32) <= sizeof(Payload));
static_assert(sizeof(KrExecValue) <= sizeof(Payload));

struct MixedFrame {
  bool mixed;
  Payload value;
};
static_assert(offsetof(KrPropertyMixed<void *>, value) == offsetof(MixedFrame, value));
static_assert(offsetof(KrPropertyMixed<KrPropertyList<int32_t>>, value) == offsetof(MixedFrame, value));
static_assert(offsetof(KrPropertyMixed<bool>, value) == offsetof(MixedFrame, value));
static_assert(offsetof(KrPropertyMixed<uint32_t>, value) == offsetof(MixedFrame, value));

// The storage of one call: the kind's storage, the custom type's buffer, and
// the optional pointer and mixed frame around them, released on the way out.
class Storage {
 public:
  Storage(KrExecContext &context, const KindRow &kind, const KrPropertyInfo &row)
      : m_context(context), m_kind(kind), m_custom_type(static_cast<const KrCustomTypeInfo *>(row.type_info)) {}
  Storage(const Storage &) = delete;
  Storage &operator=(const Storage &) = delete;
  ~Storage() {
    releaseContents();
    KrMemoryDelete(m_custom);
  }

  bool prepare() {
    m_value = m_frame.value.bytes;
    if (m_kind.shape == kShapeCustom) {
      if (!KrMemoryNew(m_custom_type->size, m_custom)) {
        m_context.setStatus(kKrExecStatusError);
        return false;
      }
      m_value = m_custom;
    }
    return true;
  }

  // What the getter receives: optional kinds a pointer to the value, which
  // the getter may clear; mixed kinds the frame, which holds the value or,
  // for optional and custom kinds, the pointer to it.
  void *getterArgument() {
    if ((m_kind.flags & kMixed) != 0) {
      if ((m_kind.flags & kOptional) != 0 || m_kind.shape == kShapeCustom) {
        if (m_kind.shape != kShapeCustom) m_value = m_own.bytes;
        memcpy(m_frame.value.bytes, &m_value, sizeof(m_value));
        m_pointer_in_frame = true;
      }
      return &m_frame;
    }
    if ((m_kind.flags & kOptional) != 0) {
      m_pointer = m_value;
      return &m_pointer;
    }
    return m_value;
  }

  bool isMixed() const { return (m_kind.flags & kMixed) != 0 && m_frame.mixed; }
  // False when an optional getter said the property has no value.
  bool isPresent() const {
    if ((m_kind.flags & kOptional) == 0) return true;
    if (m_pointer_in_frame) {
      void *pointer;
      memcpy(&pointer, m_frame.value.bytes, sizeof(pointer));
      return pointer != nullptr;
    }
    return m_pointer != nullptr;
  }

  // The kind's storage; for setters, whatever the conversion fills.
  void *value() const { return m_value; }
  template <typename T>
  T &as() const {
    return *static_cast<T *>(m_value);
  }

  // The references and arrays the storage holds now belong to the caller.
  void forget() { m_forgotten = true; }
  // The custom storage was filled and must be freed by its type.
  void setCustomFilled() { m_custom_filled = true; }

 private:
  template <typename T>
  void freeList(void (*free_array)(void *) = KrMemoryDeleteArray) {
    KrPropertyList<T> &list = as<KrPropertyList<T>>();
    if constexpr (std::is_pointer_v<T>)
      for (uint32_t index = 0; index < list.count; ++index) KrValueRelease(list.elements[index]);
    free_array(list.elements);
  }

  void releaseContents() {
    if (m_custom_filled) m_custom_type->free(m_context, m_custom);
    if (m_forgotten || m_value == nullptr) return;
    switch (m_kind.shape) {
      case kShapeRef:
      case kShapeProperList: KrValueRelease(as<__KrValue *>()); break;
      case kShapeStrings: freeList<__KrString *>(); break;
      case kShapeInt32s: freeList<int32_t>(); break;
      case kShapeReals: freeList<double>(); break;
      case kShapePoints: freeList<KrExecPoint>(); break;
      case kShapePointList: freeList<KrExecPoint>(KrRawArrayFree); break;
      case kShapeExecValue: KrExecValueRelease(as<KrExecValue>()); break;
      default: break;
    }
  }

  KrExecContext &m_context;
  const KindRow &m_kind;
  const KrCustomTypeInfo *m_custom_type;
  MixedFrame m_frame = {};
  Payload m_own = {};
  void *m_custom = nullptr;
  void *m_value = nullptr;
  void *m_pointer = nullptr;
  bool m_pointer_in_frame = false;
  bool m_forgotten = false;
  bool m_custom_filled = false;
};

bool SetString(KrExecContext &context, __KrString *string, KrExecValue &r_value) {
  KrExecValueSetFromValue(r_value, KrValueRetain(string));
  return true;
}

template <typename T, typename Join>
bool JoinList(KrExecContext &context, const Storage &storage, char delimiter, KrExecValue &r_value, Join join) {
  const KrPropertyList<T> &list = storage.as<KrPropertyList<T>>();
  __KrString *text;
  return KrExecSetText(context, join(list.elements, list.count, delimiter, text), text, r_value);
}

// The items of a proper list as text, joined by the delimiter.
bool JoinProperList(KrExecContext &context, __KrProperList *list, char delimiter, KrExecValue &r_value) {
  if (list == nullptr) return SetString(context, kKrEmptyString, r_value);
  KrAutoValue<__KrList> joined;
  bool ok = KrListCreateMutable(delimiter, joined.out());
  const uint32_t count = KrProperListGetLength(list);
  for (uint32_t index = 0; ok && index < count; ++index) {
    KrAutoValue<__KrString> item;
    ok = context.convertToString(KrProperListFetchElementAtIndex(list, index), item.out()) &&
         KrListAppend(joined.get(), item.get());
  }
  __KrString *text = nullptr;
  return KrExecSetText(context, ok && KrListCopyAsString(joined.get(), text), text, r_value);
}

// Turns the getter's storage into the result.
bool FormatStorage(KrExecContext &context, const KindRow &kind, const KrPropertyInfo &row, Storage &storage,
                   KrExecValue &r_value) {
  switch (kind.shape) {
    case kShapeInline:
      memcpy(r_value.bytes, storage.value(), sizeof(r_value.bytes));
      r_value.type = kind.slot;
      return true;
    case kShapeRef: {
      __KrValue *value = storage.as<__KrValue *>();
      if (value == nullptr) return SetString(context, kKrEmptyString, r_value);
      storage.forget();
      r_value.valueref = value;
      r_value.type = kind.slot;
      return true;
    }
    case kShapeRect32: {
      const KrRectangle32 &rectangle = storage.as<KrRectangle32>();
      __KrString *text;
      return KrExecSetText(context,
                     KrStringFormat(text, "%d,%d,%d,%d", rectangle.x, rectangle.y, rectangle.x + rectangle.width,
                                    rectangle.y + rectangle.height),
                     text, r_value);
    }
    case kShapePoint32: {
      const KrPropertyPoint32 &point = storage.as<KrPropertyPoint32>();
      __KrString *text;
      return KrExecSetText(context, KrStringFormat(text, "%d,%d", point.x, point.y), text, r_value);
    }
    case kShapeBounds16:
    case kShapeBounds32: {
      const KrPropertyBounds32 &bounds = storage.as<KrPropertyBounds32>();
      __KrString *text;
      return KrExecSetText(context, KrStringFormat(text, "%d,%d,%d,%d", bounds.left, bounds.top, bounds.right, bounds.bottom),
                     text, r_value);
    }
    case kShapeSet:
      return context.formatSet(*static_cast<const KrEnumTypeInfo *>(row.type_info), storage.as<uint32_t>(), r_value);
    case kShapeEnum:
      return context.formatEnum(*static_cast<const KrEnumTypeInfo *>(row.type_info), storage.as<uint32_t>(), r_value);
    case kShapeCustom:
      storage.setCustomFilled();
      return static_cast<const KrCustomTypeInfo *>(row.type_info)->format(context, storage.value(), r_value);
    case kShapeProperList: return JoinProperList(context, storage.as<__KrProperList *>(), kind.delimiter, r_value);
    case kShapeStrings:
      return JoinList<__KrString *>(context, storage, kind.delimiter, r_value,
                                    [](__KrString **strings, uint32_t count, char delimiter, __KrString *&r_text) {
                                      return KrStringJoinValues(reinterpret_cast<__KrValue *const *>(strings), count,
                                                                delimiter, r_text);
                                    });
    case kShapeInt32s: return JoinList<int32_t>(context, storage, kind.delimiter, r_value, KrStringJoinInt32s);
    case kShapeReals: return JoinList<double>(context, storage, kind.delimiter, r_value, KrStringJoinReals);
    case kShapePoints:
    case kShapePointList: return JoinList<KrExecPoint>(context, storage, kind.delimiter, r_value, KrStringJoinPoints);
    case kShapeExecValue:
      storage.forget();
      r_value = storage.as<KrExecValue>();
      return true;
    case kShapeNone: break;
  }
  context.setStatus(kKrExecStatusError);
  return false;
}

bool InRange(const KindRow &kind, const KrExecValue &value) {
  if ((kind.flags & kRanged) == 0) return true;
  const int64_t number = kind.slot == kKrExecValueTypeInteger ? int64_t(value.sint) : int64_t(value.uint);
  return number >= kind.low && number <= kind.high;
}

template <typename T, typename Split>
bool SplitList(KrExecContext &context, __KrString *text, char delimiter, uint16_t error, Storage &storage,
               Split split) {
  KrPropertyList<T> &list = storage.as<KrPropertyList<T>>();
  if (split(text, delimiter, list.count, list.elements)) return true;
  context.throwError(error);
  return false;
}

// Fills the setter's storage from the new value, which it takes over.
bool ParseStorage(KrExecContext &context, const KindRow &kind, const KrPropertyInfo &row, KrExecValue &x_value,
                  Storage &storage) {
  if (kind.shape == kShapeExecValue) {
    storage.as<KrExecValue>() = x_value;
    return true;
  }
  if (kind.shape == kShapeInline || kind.shape == kShapeRef) {
    KrExecValue converted{};
    if (!context.convertExecValue(x_value.type, x_value, kind.slot, converted)) return false;
    if (kind.shape == kShapeRef) {
      storage.as<__KrValue *>() = converted.valueref;
      return true;
    }
    if (!InRange(kind, converted)) {
      context.throwError(kKrExecErrorPropertyOutOfRange);
      return false;
    }
    memcpy(storage.value(), converted.bytes, sizeof(converted.bytes));
    return true;
  }
  __KrValue *value;
  if (!context.execValueToValue(x_value.type, x_value, value)) return false;
  KrAutoValue<> held(value);
  const KrEnumTypeInfo *enum_type = static_cast<const KrEnumTypeInfo *>(row.type_info);
  if (kind.shape == kShapeSet) return context.parseSet(*enum_type, value, storage.as<uint32_t>());
  if (kind.shape == kShapeEnum) return context.parseEnum(*enum_type, value, storage.as<uint32_t>());
  KrAutoValue<__KrString> text;
  if (!context.convertToString(value, text.out())) return false;
  switch (kind.shape) {
    case kShapeRect32: {
      KrPropertyBounds32 bounds;
      if (!KrStringToRect32(text.get(), bounds.left, bounds.top, bounds.right, bounds.bottom)) break;
      storage.as<KrRectangle32>() = {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
      return true;
    }
    case kShapePoint32: {
      int16_t x, y;
      if (!KrStringToPoint(text.get(), x, y)) {
        context.throwError(kKrExecErrorPropertyNotAPoint);
        return false;
      }
      storage.as<KrPropertyPoint32>() = {x, y};
      return true;
    }
    case kShapeBounds16: {
      int16_t left, top, right, bottom;
      if (!KrStringToRect(text.get(), left, top, right, bottom)) break;
      storage.as<KrPropertyBounds32>() = {left, top, right, bottom};
      return true;
    }
    case kShapeBounds32: {
      KrPropertyBounds32 &bounds = storage.as<KrPropertyBounds32>();
      if (!KrStringToRect32(text.get(), bounds.left, bounds.top, bounds.right, bounds.bottom)) break;
      return true;
    }
    case kShapeCustom: {
      const KrCustomTypeInfo *custom_type = static_cast<const KrCustomTypeInfo *>(row.type_info);
      if (!custom_type->parse(context, text.get(), storage.value())) {
        if (!context.hasError()) context.setStatus(kKrExecStatusError);
        return false;
      }
      storage.setCustomFilled();
      return true;
    }
    case kShapeStrings:
      return SplitList<__KrString *>(context, text.get(), kind.delimiter, 849, storage, KrStringSplitToStrings);
    case kShapeInt32s:
      return SplitList<int32_t>(context, text.get(), kind.delimiter, 453, storage, KrStringSplitToInt32s);
    case kShapeReals: return SplitList<double>(context, text.get(), kind.delimiter, 453, storage, KrStringSplitToReals);
    case kShapePoints:
      return SplitList<KrExecPoint>(context, text.get(), kind.delimiter, 849, storage, KrStringSplitToPoints);
    case kShapePointList: {
      // Whatever could be read is kept, breaks and unreadable points included.
      KrPropertyList<KrExecPoint> &list = storage.as<KrPropertyList<KrExecPoint>>();
      KrPointListParse(list.elements, list.count, text.get());
      return true;
    }
    default:
      // The read-only kinds have no conversion.
      context.setStatus(kKrExecStatusError);
      return false;
  }
  context.throwError(kKrExecErrorPropertyNoConversion);
  return false;
}

}  // namespace

void KrPropertyInfoCallGetter(KrExecContext &context, const KrPropertyInfo &row, void *target, KrExecValue &r_value) {
  r_value.valueref = nullptr;
  r_value.type = kKrExecValueTypeNone;
  const KindRow &kind = RowOf(row.kind);
  if (kind.shape == kShapeNone || row.getter == nullptr) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  Storage storage(context, kind, row);
  if (!storage.prepare()) return;
  row.getter(context, target, storage.getterArgument());
  if (context.hasError()) return;
  if (storage.isMixed()) {
    SetString(context, kKrMixedString, r_value);
    return;
  }
  if (!storage.isPresent()) {
    SetString(context, kKrEmptyString, r_value);
    return;
  }
  FormatStorage(context, kind, row, storage, r_value);
}

void KrPropertyInfoCallSetter(KrExecContext &context, const KrPropertyInfo &row, void *target,
                              const KrExecValue &value) {
  const KindRow &kind = RowOf(row.kind);
  if (kind.shape == kShapeNone || (kind.flags & kReadOnly) != 0 || row.setter == nullptr) {
    context.setStatus(kKrExecStatusError);
    return;
  }
  // The conversions take over what they are given; the caller keeps its own.
  KrExecValue held = value;
  if (held.type <= kKrExecValueTypeNumber && held.valueref != nullptr) KrValueRetain(held.valueref);
  if ((kind.flags & kOptional) != 0 && held.type <= kKrExecValueTypeNumber &&
      (held.valueref == nullptr || KrValueIsEmpty(held.valueref))) {
    KrExecValueRelease(held);
    row.setter(context, target, nullptr);
    return;
  }
  Storage storage(context, kind, row);
  if (!storage.prepare()) {
    KrExecValueRelease(held);
    return;
  }
  if (!ParseStorage(context, kind, row, held, storage)) return;
  row.setter(context, target, storage.value());
}
