// The theme enumerations, whose names the object record stores.
#include "engine/objects/object.h"
#include "engine/script/property-row.h"

namespace {

// Ties the numeric theme and control type of an object to the names a stack file holds for them.
// The object record looks rows up by value when it writes and by name when it reads, so both
// columns must stay unique.
const KrEnumTypeInfoRow kThemeRows[] = {{"", 0, 0}, {"native", 1, 0}, {"legacy", 2, 0}};

// Values are not row positions: "scrollbar" sits at index 16 but has value 17, so these rows must
// be searched, not indexed.
const KrEnumTypeInfoRow kThemeClassRows[] = {
    {"", 0, 0},           {"button", 1, 0},        {"checkbox", 2, 0},     {"radiobutton", 3, 0},
    {"tabbutton", 4, 0},  {"tabpane", 5, 0},       {"label", 6, 0},        {"inputfield", 7, 0},
    {"list", 8, 0},       {"menu", 9, 0},          {"menuitem", 10, 0},    {"optionmenu", 11, 0},
    {"pulldownmenu", 12, 0}, {"combobox", 13, 0},  {"popupmenu", 14, 0},   {"progressbar", 15, 0},
    {"scrollbar", 17, 0}, {"slider", 18, 0},       {"spinarrows", 19, 0},  {"window", 21, 0},
    {"messagebox", 22, 0}, {"richtext", 16, 0},    {"tooltip", 20, 0},
};

}  // namespace

const KrEnumTypeInfo kKrThemeTypeInfo = {"Interface.Theme", sizeof(kThemeRows) / sizeof(kThemeRows[0]), kThemeRows};
const KrEnumTypeInfo kKrThemeClassTypeInfo = {"Interface.ControlType",
                                              sizeof(kThemeClassRows) / sizeof(kThemeClassRows[0]), kThemeClassRows};
