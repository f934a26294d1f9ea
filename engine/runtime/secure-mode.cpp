// Secure-mode checks over the restriction bits.
#include "engine/runtime/secure-mode.h"

#include "engine/runtime/script-services.h"

// Entry i names the category 1u << i: "printing" is entry 5 and kKrSecurityPrinting is 1u << 5. A
// change to the order of either list has to be made in both.
const char *const kKrSecurityCategoryNames[11] = {
    "disk",     "network",    "process",  "registryRead", "registryWrite", "printing",
    "privacy",  "applescript", "doalternate", "external",  "extension",
};

// A set bit means the category is refused, so 0 allows everything.
uint32_t KrSecurityRestrictions = 0;
// The checks below go by KrSecurityRestrictions and do not consult this flag.
uint8_t KrSecureMode = 0;

namespace {

bool Allows(uint32_t category) { return (KrSecurityRestrictions & category) == 0; }

// A refusal is recorded, not raised: the caller must test the result and abandon the operation
// itself.
bool Require(uint32_t category, uint16_t line, uint16_t column) {
  if (Allows(category)) return true;
  KrTheScriptServices.addSecurityError(category, line, column);
  return false;
}

}  // namespace

bool KrSecurityRequireDisk(uint16_t line, uint16_t column) { return Require(kKrSecurityDisk, line, column); }
bool KrSecurityRequireNetwork(uint16_t line, uint16_t column) {
  return Require(kKrSecurityNetwork, line, column);
}
bool KrSecurityRequireProcess(uint16_t line, uint16_t column) {
  return Require(kKrSecurityProcess, line, column);
}
bool KrSecurityRequirePrinting(uint16_t line, uint16_t column) {
  return Require(kKrSecurityPrinting, line, column);
}
bool KrSecurityRequirePrivacy(uint16_t line, uint16_t column) {
  return Require(kKrSecurityPrivacy, line, column);
}
bool KrSecurityRequireApplescript(uint16_t line, uint16_t column) {
  return Require(kKrSecurityApplescript, line, column);
}
bool KrSecurityRequireDoAlternate(uint16_t line, uint16_t column) {
  return Require(kKrSecurityDoAlternate, line, column);
}

// These leave no entry in the error list, so a caller that wants a refusal reported has to do it
// itself.
bool KrSecurityAllowsDisk() { return Allows(kKrSecurityDisk); }
bool KrSecurityAllowsNetwork() { return Allows(kKrSecurityNetwork); }
bool KrSecurityAllowsPrinting() { return Allows(kKrSecurityPrinting); }
bool KrSecurityAllowsDoAlternate() { return Allows(kKrSecurityDoAlternate); }
bool KrSecurityAllowsExternal() { return Allows(kKrSecurityExternal); }
bool KrSecurityAllowsExtension() { return Allows(kKrSecurityExtension); }
bool KrSecurityAllowsApplescript() { return Allows(kKrSecurityApplescript); }

void KrSecurityEnterSecureMode() {
  KrSecureMode = 1;
  KrSecurityRestrictions = kKrSecurityAllCategories;
}

// With allowed 0x003, ~allowed & 0x7FF is 0x7FC, which restricts all but disk and network. The
// mask keeps bits outside the eleven categories out, because KrSecurityIsSecureMode compares for
// equality.
void KrSecurityRestrictToPermissions(uint32_t allowed) {
  KrSecurityRestrictions |= ~allowed & kKrSecurityAllCategories;
}

// Also true once separate restrictions have together covered every category.
bool KrSecurityIsSecureMode() { return KrSecurityRestrictions == kKrSecurityAllCategories; }
uint32_t KrSecurityGetPermissions() { return ~KrSecurityRestrictions & kKrSecurityAllCategories; }
uint32_t KrSecurityGetCategories() { return kKrSecurityAllCategories; }
