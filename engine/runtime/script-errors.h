// The script's numbered errors, one name for each number: parse errors go
// into the parse-error list, execution errors into the execution-error list,
// and the two lists number apart (parse error 118 is not execution error
// 118). Each list is sorted by number, so a number given twice shows. The
// runtime records some of them (secure mode), so they live at its layer.
#pragma once

#include <cstdint>

enum KrParseError : uint16_t {
  // Chunk expressions.
  kKrParseErrorChunkBadWord = 34,
  kKrParseErrorChunkSecondSource = 35,
  kKrParseErrorChunkSource = 36,
  kKrParseErrorChunkOrder = 37,
  kKrParseErrorChunkPreposition = 38,
  kKrParseErrorChunkRangeAfterOrdinal = 39,
  kKrParseErrorChunkCannotContinue = 41,
  kKrParseErrorChunkRangeEnd = 42,
  kKrParseErrorChunkSelector = 43,
  kKrParseErrorChunkDestination = 44,
  // Expressions.
  kKrParseErrorExpressionChunk = 109,
  kKrParseErrorExpressionFunction = 110,
  kKrParseErrorOperandExpected = 112,
  kKrParseErrorOperandCompleted = 113,
  kKrParseErrorNoExpression = 114,
  kKrParseErrorNoLeftOperand = 115,
  kKrParseErrorOpenParentheses = 116,
  kKrParseErrorBadOperand = 117,
  // A number that does not convert; an unquoted word under explicit variables.
  kKrParseErrorBadNumber = 118,
  kKrParseErrorBadFollower = 119,
  kKrParseErrorFunctionArguments = 143,
  // The type words of "is a".
  kKrParseErrorIsTypeWord = 204,
  kKrParseErrorIsNoWord = 205,
  kKrParseErrorIsOtherTypeWord = 206,
  kKrParseErrorBadParameter = 265,
  kKrParseErrorUnclosedComment = 267,
  kKrParseErrorUnclosedString = 268,
  kKrParseErrorChunkOwner = 290,
  kKrParseErrorPropertyCountAtLineEnd = 293,
  // A property that does not parse, "owner" without "of" among them.
  kKrParseErrorBadProperty = 297,
  kKrParseErrorPropertyCountWithoutContainer = 298,
  // Array keys: none, or more than 255, and the missing closing bracket.
  kKrParseErrorBadKey = 442,
  kKrParseErrorNoCloseBracket = 443,
  kKrParseErrorMissingWith = 473,
};

enum KrExecError : uint16_t {
  kKrExecErrorOutOfMemory = 1,
  // An arithmetic result that is not a number.
  kKrExecErrorNotANumber = 7,
  kKrExecErrorPlusArrays = 8,
  kKrExecErrorAndLeft = 14,
  kKrExecErrorAndRight = 15,
  kKrExecErrorUnknownTool = 61,
  // Chunks.
  kKrExecErrorChunkTextProperty = 65,  // a text chunk property of neither a field nor a button
  kKrExecErrorChunkExpression = 66,    // a URL, element or counted value
  kKrExecErrorChunkObject = 69,        // an object selector, text naming no object, the owner of nothing
  kKrExecErrorChunkRangeEnd = 70,
  kKrExecErrorChunkIndex = 71,
  kKrExecErrorChunkNoObject = 77,
  kKrExecErrorChunkValue = 79,  // a URL or variable value
  kKrExecErrorChunkSource = 81,
  kKrExecErrorChunkMark = 83,
  kKrExecErrorChunkPutText = 85,
  kKrExecErrorChunkTextNotObject = 90,
  kKrExecErrorChunkNoLookup = 92,  // a source or object without a lookup
  kKrExecErrorChunkElements = 94,
  kKrExecErrorChunkPutTarget = 97,
  // Text operators; the comma operator is a concatenation too.
  kKrExecErrorConcatSpaceLeft = 116,
  kKrExecErrorConcatSpaceRight = 117,
  kKrExecErrorConcatLeft = 118,
  kKrExecErrorConcatRight = 119,
  kKrExecErrorContainsLeft = 120,
  kKrExecErrorContainsRight = 121,
  kKrExecErrorDivArrays = 147,
  kKrExecErrorOverflow = 152,
  kKrExecErrorDivisionByZero = 153,
  kKrExecErrorDivLeft = 155,
  kKrExecErrorDivRight = 156,
  kKrExecErrorDivNumberWithArray = 157,
  // The do command.
  kKrExecErrorDoAborted = 160,
  kKrExecErrorDoBadStatement = 161,
  kKrExecErrorDoFailed = 162,
  kKrExecErrorDoNotAWord = 166,
  kKrExecErrorDoNotACommand = 167,
  kKrExecErrorCompareLeft = 198,
  kKrExecErrorCompareRight = 199,
  kKrExecErrorFunctionCallFailed = 219,
  kKrExecErrorIsLeft = 268,
  kKrExecErrorIsRight = 269,
  kKrExecErrorMinusArrays = 311,
  kKrExecErrorMinusLeft = 312,
  kKrExecErrorMinusRight = 313,
  kKrExecErrorMinusNumberWithArray = 314,
  kKrExecErrorModLeft = 318,
  kKrExecErrorModRight = 319,
  kKrExecErrorModNumberWithArray = 320,
  kKrExecErrorTimesArrays = 332,
  kKrExecErrorNot = 339,
  kKrExecErrorGetProperty = 348,
  kKrExecErrorObjectName = 353,
  kKrExecErrorSetProperty = 361,
  kKrExecErrorOrLeft = 370,
  kKrExecErrorOrRight = 371,
  kKrExecErrorOverArrays = 374,
  kKrExecErrorOverLeft = 375,
  kKrExecErrorOverRight = 376,
  kKrExecErrorOverNumberWithArray = 377,
  kKrExecErrorBadArgument = 380,
  kKrExecErrorPlusLeft = 394,
  kKrExecErrorPlusRight = 395,
  kKrExecErrorPowerLeft = 400,
  kKrExecErrorPowerRight = 401,
  kKrExecErrorPropertyOutOfRange = 453,
  kKrExecErrorShellStart = 539,
  kKrExecErrorModArrays = 593,
  kKrExecErrorTimesLeft = 594,
  kKrExecErrorTimesRight = 595,
  // An array key that does not evaluate, is no sequence or cannot be a name.
  kKrExecErrorBadKey = 620,
  kKrExecErrorWrapArrays = 642,
  kKrExecErrorWrapLeft = 643,
  kKrExecErrorWrapRight = 644,
  kKrExecErrorWrapNumberWithArray = 645,
  kKrExecErrorAffixRight = 648,
  kKrExecErrorAffixLeft = 649,
  // Secure mode's refusals, by category.
  kKrExecErrorSecureDisk = 679,
  kKrExecErrorSecureNetwork = 680,
  kKrExecErrorSecureProcess = 681,
  kKrExecErrorSecurePrinting = 684,
  kKrExecErrorSecurePrivacy = 685,
  kKrExecErrorSecureAppleScript = 696,
  kKrExecErrorSecureDoAlternate = 697,
  kKrExecErrorChunkPutData = 766,
  kKrExecErrorChunkOrdinal = 810,  // recent, this, next or previous of text
  kKrExecErrorEvaluationFailed = 831,
  // Property values of the wrong shape.
  kKrExecErrorPropertyNotAPoint = 853,
  kKrExecErrorPropertyNoConversion = 854,
  kKrExecErrorPropertyNotAnEnumValue = 855,
};
