// The row arrays of the keyword tables, shared by the files that hold them
// and the file that indexes them.
#pragma once

#include "engine/script/keyword-table.h"

extern const KrKeywordEntry kKrSocketOptions[6];
extern const KrKeywordEntry kKrAppleEvent[7];
extern const KrKeywordEntry kKrDialogKinds[25];
extern const KrKeywordEntry kKrCommandWords[148];
extern const KrKeywordEntry kKrDateFormats[14];
extern const KrKeywordEntry kKrEncryptWords[13];
extern const KrKeywordEntry kKrExitTargets[7];
extern const KrKeywordEntry kKrImportExportFormats[30];
// The longest table: halving 1233 rows takes at most 11 comparisons.
extern const KrKeywordEntry kKrExpressionWords[1233];
extern const KrKeywordEntry kKrFindForms[7];
extern const KrKeywordEntry kKrDirections[6];
extern const KrKeywordEntry kKrGoDestinations[9];
extern const KrKeywordEntry kKrHandlerKinds[13];
extern const KrKeywordEntry kKrInsertionPoints[2];
extern const KrKeywordEntry kKrLockTargets[11];
extern const KrKeywordEntry kKrMarkForms[6];
extern const KrKeywordEntry kKrFileModes[11];
extern const KrKeywordEntry kKrMessageWords[2];
extern const KrKeywordEntry kKrOpenTargets[13];
extern const KrKeywordEntry kKrPlayWords[15];
extern const KrKeywordEntry kKrRecordWords[7];
extern const KrKeywordEntry kKrRepeatForms[8];
extern const KrKeywordEntry kKrResetTargets[15];
extern const KrKeywordEntry kKrShowTargets[22];
extern const KrKeywordEntry kKrSortOptions[15];
extern const KrKeywordEntry kKrSecureWords[2];
extern const KrKeywordEntry kKrStartTargets[10];
extern const KrKeywordEntry kKrOptionWords[50];
extern const KrKeywordEntry kKrKillTargets[5];
extern const KrKeywordEntry kKrToolNames[32];
extern const KrKeywordEntry kKrUnits[48];
extern const KrKeywordEntry kKrTypeWords[14];
extern const KrKeywordEntry kKrVisualEffectWords[45];
extern const KrKeywordEntry kKrServerWords[9];
