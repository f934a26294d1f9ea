// Secure mode: categories of what scripts may do that the person starting the
// engine, or a script, can take away. Restrictions are only ever added.
#pragma once

#include <cstdint>

enum KrSecurityCategory : uint32_t {
  kKrSecurityDisk = 1u << 0,
  kKrSecurityNetwork = 1u << 1,
  kKrSecurityProcess = 1u << 2,
  kKrSecurityRegistryRead = 1u << 3,
  kKrSecurityRegistryWrite = 1u << 4,
  kKrSecurityPrinting = 1u << 5,
  kKrSecurityPrivacy = 1u << 6,
  kKrSecurityApplescript = 1u << 7,
  kKrSecurityDoAlternate = 1u << 8,
  kKrSecurityExternal = 1u << 9,
  kKrSecurityExtension = 1u << 10,
};
constexpr uint32_t kKrSecurityAllCategories = 0x7FF;

// The element names of the set type "Engine.SecurityCategories", by bit.
extern const char *const kKrSecurityCategoryNames[11];

extern uint32_t KrSecurityRestrictions;
extern uint8_t KrSecureMode;

// Checks that report: true when the category is allowed; when it is not, the
// category's execution error is added at the statement's line and column.
bool KrSecurityRequireDisk(uint16_t line, uint16_t column);
bool KrSecurityRequireNetwork(uint16_t line, uint16_t column);
bool KrSecurityRequireProcess(uint16_t line, uint16_t column);
bool KrSecurityRequirePrinting(uint16_t line, uint16_t column);
bool KrSecurityRequirePrivacy(uint16_t line, uint16_t column);
bool KrSecurityRequireApplescript(uint16_t line, uint16_t column);
bool KrSecurityRequireDoAlternate(uint16_t line, uint16_t column);

// Silent tests.
bool KrSecurityAllowsDisk();
bool KrSecurityAllowsNetwork();
bool KrSecurityAllowsPrinting();
bool KrSecurityAllowsDoAlternate();
bool KrSecurityAllowsExternal();
bool KrSecurityAllowsExtension();
bool KrSecurityAllowsApplescript();

// Secure mode as a whole: every category restricted. The -f option, the
// no-files environment variable and any setting of securemode do this.
void KrSecurityEnterSecureMode();
// Setting securitypermissions: every category outside the allowed set is
// restricted too; nothing already restricted is allowed again.
void KrSecurityRestrictToPermissions(uint32_t allowed);
// Reading securemode, securitypermissions and securitycategories.
bool KrSecurityIsSecureMode();
uint32_t KrSecurityGetPermissions();
uint32_t KrSecurityGetCategories();
