// The script's numbered execution errors, one name for each number, recorded
// in the execution-error list. The parse errors number apart (parse-errors.h).
// Sorted by number, so a number given twice shows.
#pragma once

#include <cstdint>

enum KrExecError : uint16_t {
  kKrExecErrorOutOfMemory = 1,
  kKrExecErrorRecursionTooDeep = 2,
  // An arithmetic result that is not a number.
  kKrExecErrorNotANumber = 7,
  kKrExecErrorPlusArrays = 8,
  kKrExecErrorAndLeft = 14,
  kKrExecErrorAndRight = 15,
  kKrExecErrorChooseTool = 60,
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
  // No card of the stack for the part a layer is asked on.
  kKrExecErrorLayerNoCard = 88,
  kKrExecErrorChunkTextNotObject = 90,
  kKrExecErrorChunkNoLookup = 92,  // a source or object without a lookup
  kKrExecErrorChunkElements = 94,
  kKrExecErrorObjectNoText = 94,  // the text of an object that has none
  kKrExecErrorChunkPutTarget = 97,
  // compress could not make its gzip member.
  kKrExecErrorCompressFailed = 115,
  // Object references: a selector a level cannot take, and each level's
  // lookup that finds nothing.
  kKrExecErrorChunkGroupSelector = 62,  // a background or group
  kKrExecErrorChunkCardSelector = 63,
  kKrExecErrorChunkStackSelector = 72,
  kKrExecErrorNoSuchBackground = 87,  // a background or group
  kKrExecErrorNoSuchCard = 88,
  kKrExecErrorNoSuchControl = 89,  // a control or clip
  kKrExecErrorNoSuchStack = 91,
  kKrExecErrorNoSuchObject = 92,        // a root named by a function
  kKrExecErrorChunkNotContainer = 94,   // a control of neither a card nor a group; no text
  // Text operators; the comma operator is a concatenation too.
  kKrExecErrorConcatSpaceLeft = 116,
  kKrExecErrorConcatSpaceRight = 117,
  kKrExecErrorConcatLeft = 118,
  kKrExecErrorConcatRight = 119,
  kKrExecErrorContainsLeft = 120,
  kKrExecErrorContainsRight = 121,
  // convert: the value, putting the converted text back.
  kKrExecErrorConvertValue = 122,
  kKrExecErrorConvertPut = 123,
  // decompress: data that is no gzip member, and one that does not inflate.
  kKrExecErrorDecompressNotCompressed = 141,
  kKrExecErrorDecompressFailed = 142,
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
  // do: the script, the language, a target that is no widget.
  kKrExecErrorDoScript = 163,
  kKrExecErrorDoLanguage = 164,
  kKrExecErrorDoNotAWord = 166,
  kKrExecErrorDoNotACommand = 167,
  kKrExecErrorDomenuItem = 169,
  kKrExecErrorEditObject = 179,
  // krencrypt: its text.
  kKrExecErrorKrencryptText = 180,
  kKrExecErrorCompareLeft = 198,
  kKrExecErrorCompareRight = 199,
  kKrExecErrorFindText = 209,
  // format: a missing value, one that does not convert, an unknown
  // conversion.
  kKrExecErrorFormat = 218,
  kKrExecErrorFunctionCallFailed = 219,
  kKrExecErrorFunctionArgument = 220,
  kKrExecErrorGetValue = 223,
  // A parenthesised expression that is missing or fails.
  kKrExecErrorGroupOperand = 239,
  kKrExecErrorAbortAtCall = 240,
  kKrExecErrorHandlerStatement = 241,
  kKrExecErrorHandlerArgument = 242,
  kKrExecErrorIfCondition = 252,
  kKrExecErrorIfStatement = 253,
  // An id another object of the stack has.
  kKrExecErrorIdInUse = 257,
  kKrExecErrorIsLeft = 268,
  kKrExecErrorIsRight = 269,
  // An item of a tab-stop list that is no position.
  kKrExecErrorTabStopNotANumber = 204,
  // filter: the source, the pattern, storing the filtered value.
  kKrExecErrorFilterSource = 206,
  kKrExecErrorFilterPattern = 207,
  kKrExecErrorFilterStore = 208,
  kKrExecErrorMarkCard = 297,
  kKrExecErrorMarkText = 298,
  kKrExecErrorMinusArrays = 311,
  kKrExecErrorMinusLeft = 312,
  kKrExecErrorMinusRight = 313,
  kKrExecErrorMinusNumberWithArray = 314,
  kKrExecErrorModLeft = 318,
  kKrExecErrorModRight = 319,
  kKrExecErrorModNumberWithArray = 320,
  kKrExecErrorTimesArrays = 332,
  kKrExecErrorNot = 339,
  // A card that refuses to move a control to a layer.
  kKrExecErrorCantRelayer = 345,
  // A text style word that is none.
  kKrExecErrorPropertyNotATextStyle = 346,
  // An object that cannot be deleted now: no owner, a handler of its own
  // running, or its menu open.
  kKrExecErrorCantDelete = 347,
  kKrExecErrorGetProperty = 348,
  // A layer that is neither a number nor top or bottom.
  kKrExecErrorPropertyNotALayer = 349,
  // A property value that must be a boolean (or, for the shadow, a number).
  kKrExecErrorPropertyNotABoolean = 352,
  kKrExecErrorObjectName = 353,
  // A pattern that is no image id.
  kKrExecErrorPatternNotANumber = 359,
  // A script set while one of its own handlers runs.
  kKrExecErrorScriptRunning = 360,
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
  // A property's key, or the property name a variable holds, that does not
  // evaluate.
  kKrExecErrorPropertyKey = 422,
  // A global property without a row or without a setter (read-only).
  kKrExecErrorPropertyCantSet = 448,
  // An object property that cannot be set.
  kKrExecErrorPropertyObjectSet = 449,
  kKrExecErrorPropertyOutOfRange = 453,
  // A property that cannot be read: no global row or getter, or the
  // object's property failed.
  kKrExecErrorPropertyCantGet = 456,
  // put: the value; the message box or an output form that takes nothing.
  kKrExecErrorPutValue = 465,
  kKrExecErrorPutOutput = 467,
  kKrExecErrorRepeatAbort = 488,
  kKrExecErrorRepeatCount = 489,
  kKrExecErrorRepeatStatement = 490,
  kKrExecErrorRepeatCondition = 491,
  kKrExecErrorRepeatBounds = 494,
  kKrExecErrorRepeatStep = 495,
  kKrExecErrorRepeatVariable = 496,
  kKrExecErrorReturnValue = 511,
  // set: the value, a property that cannot be set.
  kKrExecErrorSetValue = 534,
  kKrExecErrorSetFailed = 535,
  kKrExecErrorShellStart = 539,
  kKrExecErrorSortContainer = 550,
  kKrExecErrorSortFailed = 551,
  // A line of the substacks property that names no open stack.
  kKrExecErrorSubstackNotFound = 559,
  // A stack locked against script access: debugdo into it, or the scripts
  // of its objects read or set.
  kKrExecErrorDebugDoLocked = 564,
  kKrExecErrorScriptsLocked = 564,
  kKrExecErrorCommandArgument = 572,
  kKrExecErrorCommandCall = 573,
  kKrExecErrorSwitchValue = 585,
  kKrExecErrorSwitchCase = 586,
  kKrExecErrorSwitchStatement = 587,
  kKrExecErrorThrowValue = 592,
  kKrExecErrorModArrays = 593,
  kKrExecErrorTimesLeft = 594,
  kKrExecErrorTimesRight = 595,
  kKrExecErrorTryRethrow = 603,
  // An array key that does not evaluate, is no sequence or cannot be a name.
  kKrExecErrorBadKey = 620,
  // wait: aborted, a condition that is no boolean.
  kKrExecErrorWaitAborted = 624,
  kKrExecErrorWaitCondition = 625,
  kKrExecErrorWrapArrays = 642,
  kKrExecErrorWrapLeft = 643,
  kKrExecErrorWrapRight = 644,
  kKrExecErrorWrapNumberWithArray = 645,
  kKrExecErrorAffixRight = 648,
  kKrExecErrorAffixLeft = 649,
  // byteToNum of more than one character.
  kKrExecErrorByteToNumLength = 667,
  // Secure mode's refusals, by category.
  kKrExecErrorSecureDisk = 679,
  kKrExecErrorSecureNetwork = 680,
  kKrExecErrorSecureProcess = 681,
  kKrExecErrorSecurePrinting = 684,
  kKrExecErrorSecurePrivacy = 685,
  // A bitmap effect key that does not exist, and one the effect does not take.
  kKrExecErrorBitmapEffectUnknownKey = 686,
  kKrExecErrorBitmapEffectKeyRefused = 687,
  kKrExecErrorSecureAppleScript = 696,
  kKrExecErrorSecureDoAlternate = 697,
  // An id set while the stack edits a background.
  kKrExecErrorIdWhileEditingBackground = 710,
  // include and require, and the file they name.
  kKrExecErrorInclude = 732,
  kKrExecErrorIncludeFile = 733,
  kKrExecErrorRequire = 735,
  kKrExecErrorChunkPutData = 766,
  // do in caller without a caller.
  kKrExecErrorDoNoCaller = 778,
  // accept, load, unload, post, the network and digest functions' arguments
  // (httpproxyforurl's record 0), and vectorpath getbbox's instructions.
  kKrExecErrorHttpProxyForUrlArgument = 0,
  kKrExecErrorAccept = 4,
  kKrExecErrorSocketNameArgument = 247,
  kKrExecErrorHostAddressToNameAddress = 248,
  kKrExecErrorHostNameToAddressHost = 250,
  kKrExecErrorUrl = 288,
  kKrExecErrorLoadMessage = 289,
  kKrExecErrorMd5DigestData = 308,
  kKrExecErrorHostNameToAddressMessage = 367,
  kKrExecErrorPostUrl = 398,
  kKrExecErrorPostData = 399,
  kKrExecErrorUrlStatusUrl = 616,
  kKrExecErrorSha1DigestData = 718,
  kKrExecErrorVectorPathInstructions = 849,
  kKrExecErrorLoadExtensionSource = 867,
  kKrExecErrorLoadExtensionFolder = 868,
  kKrExecErrorMessageDigestAlgorithm = 901,
  kKrExecErrorMessageDigestData = 902,
  // A datagram socket read without a message to deliver its datagrams.
  kKrExecErrorDatagramReadNoMessage = 779,
  kKrExecErrorEditPosition = 799,
  kKrExecErrorChunkOrdinal = 810,  // recent, this, next or previous of text
  kKrExecErrorResolveImage = 813,
  kKrExecErrorEvaluationFailed = 831,
  // The text functions' arguments (numToChar to merge, the offsets,
  // replaceText, textDecode, textEncode, normalizeText, uniDecode and
  // uniEncode).
  kKrExecErrorBase64Decode = 37,
  kKrExecErrorBase64Encode = 38,
  kKrExecErrorCharToNum = 59,
  kKrExecErrorCompress = 114,
  kKrExecErrorDecompress = 140,
  kKrExecErrorIsoToMac = 274,
  kKrExecErrorLength = 281,
  kKrExecErrorMacToIso = 296,
  kKrExecErrorMerge = 310,
  kKrExecErrorNumToChar = 341,
  kKrExecErrorOffsetSkip = 364,
  kKrExecErrorOffsetNeedle = 365,
  kKrExecErrorOffsetHaystack = 366,
  kKrExecErrorReplaceTextText = 502,
  kKrExecErrorLower = 597,
  kKrExecErrorUpper = 599,
  kKrExecErrorUniDecodeLanguage = 608,
  kKrExecErrorUniDecodeData = 609,
  kKrExecErrorUniEncodeLanguage = 610,
  kKrExecErrorUniEncodeValue = 611,
  kKrExecErrorUrlDecode = 614,
  kKrExecErrorUrlEncode = 615,
  kKrExecErrorNumToByte = 668,
  kKrExecErrorTextDecodeData = 832,
  kKrExecErrorTextEncodeText = 835,
  kKrExecErrorNormalizeTextText = 839,
  kKrExecErrorBidiDirection = 844,
  // textDecode and textEncode: an encoding name not in the table, and a
  // coding that failed; normalizeText's form name; codepointProperty's
  // character that is not one code point, and its property name.
  kKrExecErrorTextDecodeEncoding = 833,
  kKrExecErrorTextDecodeFailed = 834,
  kKrExecErrorTextEncodeEncoding = 836,
  kKrExecErrorTextEncodeFailed = 837,
  kKrExecErrorNormalizeTextForm = 838,
  kKrExecErrorCodepointPropertyChar = 840,
  kKrExecErrorCodepointPropertyName = 841,
  // Property values of the wrong shape.
  kKrExecErrorPropertyNotAPoint = 853,
  kKrExecErrorPropertyNoConversion = 854,
  kKrExecErrorPropertyNotAnEnumValue = 855,
  // A graphic's point list, or one closed for filling, past 65535 points.
  kKrExecErrorGraphicTooManyPoints = 896,
  // Property value types and engine settings: a colour that does not read,
  // a stack file version that does not read or is out of range, a library
  // mapping that is missing or cannot be stored.
  kKrExecErrorPropertyNotAColor = 415,
  kKrExecErrorPropertyStackFileVersion = 632,
  kKrExecErrorLibraryMapping = 907,
  kKrExecErrorDoTarget = 881,
  // The interface global properties' own refusals.
  kKrExecErrorDashTooLong = 233,
  kKrExecErrorPaintShapeNotFound = 445,
  kKrExecErrorBrushPatternNotFound = 447,
  kKrExecErrorCursorNotFound = 451,
  kKrExecErrorDefaultStackNotFound = 454,
  kKrExecErrorMenubarNotFound = 455,
  kKrExecErrorPenPatternNotFound = 459,
  kKrExecErrorProcessTypeRefused = 699,
  kKrExecErrorPixelScaleNotPositive = 801,
  kKrExecErrorPixelScaleFixed = 803,
  kKrExecErrorPixelScalingFixed = 804,

  // Message sending and evaluation: a send that ended in error or reached a
  // private handler, a value text that did not evaluate, a dispatched
  // handler that failed, and a send in time with the pending queue full.
  kKrExecErrorSendFailed = 529,
  kKrExecErrorValueFailed = 618,
  kKrExecErrorDispatchFailed = 675,
  kKrExecErrorSendTooManyPending = 807,

  // The message and script commands: send and call (the message, the
  // delay, the program, the target), dispatch (the message, the target),
  // start (a player or group neither, a session, the font path), remove
  // (the object, no group, no card), cancel (the id); and starting to edit
  // a group as the background of a stack that cannot be changed.
  kKrExecErrorSendMessage = 529,
  kKrExecErrorSendDelay = 530,
  kKrExecErrorSendProgram = 531,
  kKrExecErrorSendTarget = 532,
  kKrExecErrorDispatchMessage = 674,
  kKrExecErrorDispatchTarget = 676,
  kKrExecErrorStartNotPlayerOrGroup = 570,
  kKrExecErrorStartSession = 749,
  kKrExecErrorStartFontPath = 798,
  kKrExecErrorRemoveObject = 483,
  kKrExecErrorRemoveNotGroup = 484,
  kKrExecErrorRemoveNotCard = 485,
  kKrExecErrorCancelId = 58,
  kKrExecErrorEditGroupCantModify = 569,

  // The scripts in use: a script inserted into the front or back that does
  // not compile, a library stack that cannot be found or whose script does
  // not compile; and the do form of a language the build does not run.
  kKrExecErrorInsertScriptBadScript = 265,
  kKrExecErrorLibraryStackNotFound = 568,
  kKrExecErrorDoAsUnsupported = 702,
  kKrExecErrorLibraryScriptBad = 845,

  // The engine functions' arguments: param's index, value's text and object,
  // uuid's kind (not text, not random/md5/sha1, or random with more), its
  // namespace and name, and commandArguments' index.
  kKrExecErrorParamIndex = 381,
  kKrExecErrorValueText = 617,
  kKrExecErrorValueObject = 619,
  kKrExecErrorUuidKind = 783,
  kKrExecErrorUuidArguments = 784,
  kKrExecErrorUuidKindUnknown = 785,
  kKrExecErrorUuidNamespace = 786,
  kKrExecErrorUuidName = 788,
  kKrExecErrorCommandArgumentIndex = 862,

  // uuid: a namespace that is not a uuid in text form, no random bytes.
  kKrExecErrorUuidNamespaceForm = 787,
  kKrExecErrorUuidRandom = 789,

  // The math domain's own: random of a range that rounds below 1 or above
  // 2^53, and baseConvert's source base, destination base and value.
  kKrExecErrorRandomRange = 469,
  kKrExecErrorBaseConvertSource = 41,
  kKrExecErrorBaseConvertDestination = 39,
  kKrExecErrorBaseConvertValue = 42,

  // The bitwise operators' operands, the numeric functions' parameters and
  // the arithmetic commands' operand, destination, an array operand with a
  // destination that is none, and the store of the result.
  kKrExecErrorBitAndLeft = 16,
  kKrExecErrorBitAndRight = 17,
  kKrExecErrorBitOrLeft = 372,
  kKrExecErrorBitOrRight = 373,
  kKrExecErrorBitXorLeft = 630,
  kKrExecErrorBitXorRight = 631,
  kKrExecErrorBitNot = 340,
  kKrExecErrorAbs = 3,
  kKrExecErrorAcos = 6,
  kKrExecErrorAsin = 26,
  kKrExecErrorAtan = 34,
  kKrExecErrorCeil = 861,
  kKrExecErrorCos = 129,
  kKrExecErrorExp = 195,
  kKrExecErrorExp1 = 184,
  kKrExecErrorExp2 = 186,
  kKrExecErrorExp10 = 182,
  kKrExecErrorFloor = 860,
  kKrExecErrorLn = 286,
  kKrExecErrorLn1 = 284,
  kKrExecErrorLog10 = 291,
  kKrExecErrorLog2 = 293,
  kKrExecErrorRoundParameter = 469,
  kKrExecErrorSin = 548,
  kKrExecErrorSqrt = 554,
  kKrExecErrorTan = 588,
  kKrExecErrorTrunc = 602,
  kKrExecErrorAnnuityRate = 19,
  kKrExecErrorAnnuityPeriods = 18,
  kKrExecErrorAtan2Y = 31,
  kKrExecErrorAtan2X = 32,
  kKrExecErrorCompound = 113,
  kKrExecErrorBaseConvertText = 40,
  kKrExecErrorAverage = 36,
  kKrExecErrorGeometricMean = 791,
  kKrExecErrorHarmonicMean = 792,
  kKrExecErrorMax = 306,
  kKrExecErrorMedian = 309,
  kKrExecErrorMin = 316,
  kKrExecErrorPopulationStdDev = 793,
  kKrExecErrorPopulationVariance = 794,
  kKrExecErrorSampleStdDev = 574,
  kKrExecErrorSampleVariance = 795,
  kKrExecErrorSum = 584,
  kKrExecErrorAddOperand = 10,
  kKrExecErrorAddDestination = 9,
  kKrExecErrorAddMismatch = 12,
  kKrExecErrorAddStore = 11,
  kKrExecErrorSubtractOperand = 579,
  kKrExecErrorSubtractDestination = 578,
  kKrExecErrorSubtractMismatch = 581,
  kKrExecErrorSubtractStore = 580,
  kKrExecErrorMultiplyOperand = 334,
  kKrExecErrorMultiplyDestination = 333,
  kKrExecErrorMultiplyMismatch = 336,
  kKrExecErrorMultiplyStore = 335,
  kKrExecErrorDivideOperand = 149,
  kKrExecErrorDivideDestination = 148,
  kKrExecErrorDivideMismatch = 151,
  kKrExecErrorDivideStore = 150,

  // A pattern that does not compile: of matchText, matchChunk and the
  // regular-expression filter, and of replaceText.
  kKrExecErrorMatchPattern = 301,
  kKrExecErrorReplaceTextPattern = 501,

  // The array commands and functions: a part of split, combine or a set
  // command that fails; the functions' parameters; matrix multiplication,
  // transpose and the dot product of arrays that are no matrices or vectors.
  kKrExecErrorArrayCommand = 23,
  kKrExecErrorExtentsArray = 197,
  kKrExecErrorMatrixMultiplyArray = 304,
  kKrExecErrorMatrixMultiply = 305,
  kKrExecErrorTransposeArray = 600,
  kKrExecErrorTransposeNotAMatrix = 601,
  kKrExecErrorArrayEncodeArgument = 669,
  kKrExecErrorArrayDecodeData = 671,
  kKrExecErrorVectorDotProductFirst = 889,
  kKrExecErrorVectorDotProductSecond = 890,
  kKrExecErrorVectorDotProduct = 891,

  // The installer's commands: a payload member name or path, a patch's
  // patch, base and output operands, and the probes' module, path and key.
  kKrExecErrorPayloadOperand = 465,
  kKrExecErrorPatchName = 858,
  kKrExecErrorPatchBase = 859,
  kKrExecErrorPatchOutput = 827,
  kKrExecErrorTasksModule = 828,
  kKrExecErrorCanDeleteFilePath = 829,
  kKrExecErrorCanDeleteKeyKey = 830,

  // Open files: an item of a binary write that is no number, a read's wait
  // that the user aborted, seeking a name that is not open, a failed seek.
  kKrExecErrorFileWriteNumber = 222,
  kKrExecErrorFileReadAborted = 470,
  kKrExecErrorFileSeek = 522,
  kKrExecErrorFileSeekNotOpen = 523,

  // The files and folders functions: a folder that does not evaluate, and a
  // listing form that is none of the three.
  kKrExecErrorFilesFolder = 892,
  kKrExecErrorFoldersFolder = 893,
  kKrExecErrorFilesForm = 905,
  kKrExecErrorFoldersForm = 906,

  // The object operations: an object that refused deletion, one that cannot
  // be selected, a clone of a kind or from a stack that cannot be cloned or
  // changed, a copy's source or destination of the wrong kind, a main stack
  // that could not be set, a stack that cannot take new objects, a visual
  // effect of show or hide that could not be run, a move's aborted wait,
  // placing a background (not on a card of its stack, or from inside a
  // group), ungrouping what is no group, removing a group inside a group,
  // and grouping a background, controls of different cards or a control
  // that is not on a card.
  kKrExecErrorDeleteRefused = 76,
  kKrExecErrorSelectObject = 93,
  kKrExecErrorCloneKind = 104,
  kKrExecErrorCloneCantModify = 105,
  kKrExecErrorCopyDestination = 124,
  kKrExecErrorCopySource = 126,
  kKrExecErrorCreateMainStack = 131,
  kKrExecErrorCreateCantModify = 134,
  kKrExecErrorHideEffect = 245,
  kKrExecErrorShowEffect = 543,
  kKrExecErrorMoveAborted = 324,
  kKrExecErrorPlaceCard = 386,
  kKrExecErrorPlaceNested = 389,
  kKrExecErrorUngroupNotGroup = 607,
  kKrExecErrorRemoveNested = 721,
  kKrExecErrorGroupShared = 723,
  kKrExecErrorGroupCards = 782,
  kKrExecErrorGroupNotOnCard = 796,

  // Windows and navigation: a go whose window stack is missing, not open,
  // modal or a sheet, cannot be taken over, or asks for a sheet or drawer
  // of itself; a go in a menu mode not run by a button that can show the
  // menu; a parent stack (or menu stack) not found or not open; a popup
  // without a mouse stack or mouse control; an unlock whose visual effect
  // could not be run; a menu stack with no control under the mouse.
  kKrExecErrorGoWindow = 229,
  kKrExecErrorGoMenu = 230,
  kKrExecErrorStackParent = 582,
  kKrExecErrorPopupNoMouse = 583,
  kKrExecErrorUnlockScreenEffect = 613,
  kKrExecErrorMenuNoControl = 894,

  // The object commands (which share 126, 131, 389 and 607 with the
  // object operations): clone's name and object, create's names, delete's
  // path and the session, what disable and grab act on, the objects of
  // hide, show, select, place and ungroup, move's parts, show's count and
  // location, a text chunk among objects and a text range that does not
  // resolve.
  kKrExecErrorCloneName = 103,
  kKrExecErrorCloneObject = 106,
  kKrExecErrorCreateName = 132,
  kKrExecErrorCreateAliasName = 133,
  kKrExecErrorDeletePath = 143,
  kKrExecErrorDisableObject = 145,
  kKrExecErrorGrabControl = 232,
  kKrExecErrorHideObject = 246,
  kKrExecErrorMoveObject = 325,
  kKrExecErrorMoveDestination = 326,
  kKrExecErrorMoveDuration = 327,
  kKrExecErrorMovePoints = 329,
  kKrExecErrorMoveStart = 330,
  kKrExecErrorPlaceGroup = 387,
  kKrExecErrorPlaceNoCard = 388,
  kKrExecErrorPlaceNotCard = 390,
  kKrExecErrorSelectTarget = 524,
  kKrExecErrorShowCount = 545,
  kKrExecErrorShowLocation = 546,
  kKrExecErrorShowObject = 547,
  kKrExecErrorUngroupObject = 606,
  kKrExecErrorObjectsAndText = 640,
  kKrExecErrorTextRange = 641,
  kKrExecErrorDeleteSession = 749,

  // Control, card and group properties: margins that are neither one number
  // nor four, and a group that cannot stop being shared (it is on more than
  // one card). A group that cannot become a background or shared answers
  // kKrExecErrorRemoveNested.
  kKrExecErrorPropertyNotAMargin = 351,
  kKrExecErrorGroupCantUnshare = 722,

  // The visual command: an expression of its clauses that gives no text.
  kKrExecErrorVisualEffect = 623,

  // The interface state functions: a selection asked of an object that is
  // neither a field nor a button; a custom palette without colours, an
  // optimized one of a colour count outside 1 to 256; an intersect
  // threshold that is no number and no threshold word.
  kKrExecErrorSelectionObject = 525,
  kKrExecErrorPaletteNoColors = 705,
  kKrExecErrorPaletteColorCount = 706,
  kKrExecErrorIntersectThreshold = 748,
  // The interface state function nodes: flushEvents' kind, the points of
  // globalLoc and localLoc, the button of mouse, the stack number of
  // topStack, the point of controlAtLoc, intersect's objects and threshold,
  // within's object and point.
  kKrExecErrorFlushEventsKind = 212,
  kKrExecErrorGlobalLocPoint = 225,
  kKrExecErrorLocalLocPoint = 290,
  kKrExecErrorMouseButton = 323,
  kKrExecErrorTopStackNumber = 598,
  kKrExecErrorControlAtLocPoint = 777,
  kKrExecErrorIntersectObject = 267,
  kKrExecErrorIntersectThresholdText = 747,
  kKrExecErrorWithinObject = 627,
  kKrExecErrorWithinPoint = 628,

  // Stack properties: an empty compositor setting, a decoration word that
  // is none, an id below the stack's, a file name or substacks of a
  // substack, a compositor tile size out of range or a type not supported,
  // a scale factor not above 0, scriptOnly of a password-protected stack.
  kKrExecErrorStackEmptyValue = 354,
  kKrExecErrorStackDecoration = 556,
  kKrExecErrorStackIdTooLow = 557,
  kKrExecErrorStackNotMain = 566,
  kKrExecErrorStackTileSize = 744,
  kKrExecErrorStackCompositorType = 746,
  kKrExecErrorStackScaleFactor = 802,
  kKrExecErrorStackScriptOnlyProtected = 887,
  // A main stack the stack cannot move under (the home stack, a stack
  // without parent or with substacks), cantModify refused, no stack of the
  // name, a document file that cannot be resolved.
  kKrExecErrorStackMainStackRefused = 560,
  kKrExecErrorStackCantModify = 564,
  kKrExecErrorStackNoSuchMainStack = 565,
  kKrExecErrorStackDocumentFilename = 882,

  // An object's script and behaviour: editing scripts is not allowed, a
  // behaviour reference that names no button or stack, one that would make
  // a cycle, and a change while the old behaviour's handler runs.
  kKrExecErrorScriptEditingNotAllowed = 357,
  kKrExecErrorBehaviorNotFound = 673,
  kKrExecErrorBehaviorCycle = 678,
  kKrExecErrorBehaviorRunning = 898,

  // The network's hosts: a default network interface that holds no dotted
  // IPv4 address.
  kKrExecErrorDefaultNetworkInterface = 742,

  // answer and ask: a clause value (colour, path, filter, type), the prompt
  // or a button of answer, the title, the question or default of ask.
  kKrExecErrorDialogClause = 20,
  kKrExecErrorAnswerPrompt = 21,
  kKrExecErrorDialogTitle = 22,
  kKrExecErrorAskQuestion = 29,

  // go: a background, card or stack designator that does not evaluate, no
  // destination, a widget form whose chunk names no widget.
  kKrExecErrorGoBackground = 226,
  kKrExecErrorGoCard = 227,
  kKrExecErrorGoStack = 228,
  kKrExecErrorGoNoDestination = 231,
  kKrExecErrorGoWidget = 879,
  // push: a chunk that names no object, or no card; pop: the card's id
  // could not be stored; lock screen: an area that is no rectangle.
  kKrExecErrorPushNotCard = 463,
  kKrExecErrorPushNoObject = 464,
  kKrExecErrorPopStore = 397,
  kKrExecErrorLockArea = 754,

  // Security: randomBytes without the security library.
  kKrExecErrorSecurityLibraryMissing = 720,

  // Processes, the shell and the registry: a wait for a process to end that
  // the user aborted, the shell while processes are restricted, a type
  // argument of queryRegistry that is no container, and the registry
  // restricted.
  kKrExecErrorProcessWaitAborted = 538,
  kKrExecErrorShellRestricted = 541,
  kKrExecErrorRegistryTypeContainer = 677,
  kKrExecErrorSecureRegistry = 682,

  // The small system operations: compact of an object not found or not a
  // stack, import of a file into a stack that cannot be changed, that cannot
  // be opened or not be read, selectedButton's family and object, and an
  // event id of send to program that is not 8 characters long.
  kKrExecErrorCompactObject = 110,
  kKrExecErrorCompactNotStack = 111,
  kKrExecErrorImportCantModify = 264,
  kKrExecErrorImportOpen = 262,
  kKrExecErrorImportRead = 263,
  kKrExecErrorSelectedButtonFamily = 526,
  kKrExecErrorSelectedButtonObject = 527,
  kKrExecErrorSendToProgramEventId = 529,

  // Playing: a clip, stack or video id that is not what it must be.
  kKrExecErrorPlayClip = 391,
  // mciSendString's command that is no text.
  kKrExecErrorMciSendStringCommand = 307,
  // print and the printer: the from and to points, the count, the into
  // rectangle, an object that is no card or stack, a stack without an open
  // window, an object that does not resolve; a printerOutput or printRanges
  // text that does not read; no printer for the document format; the
  // anchor's point, the link's target and rectangle, the bookmark's title,
  // level, point and initial state. The anchor's name shares do's 163.
  kKrExecErrorPrintPoints = 403,
  kKrExecErrorPrintCount = 404,
  kKrExecErrorPrintRect = 405,
  kKrExecErrorPrintNotCardOrStack = 410,
  kKrExecErrorPrintingStackNotOpen = 411,
  kKrExecErrorPrintObject = 412,
  kKrExecErrorPrintingBadValue = 438,
  kKrExecErrorPrintingNoCustomPrinter = 709,
  kKrExecErrorPrintAnchorPoint = 712,
  kKrExecErrorPrintLinkTarget = 714,
  kKrExecErrorPrintLinkRect = 715,
  kKrExecErrorPrintBookmarkTitle = 724,
  kKrExecErrorPrintBookmarkLevel = 725,
  kKrExecErrorPrintBookmarkPoint = 726,
  kKrExecErrorPrintBookmarkState = 727,
  // open, close, read, write and seek: the stream's name, an encoding that
  // is not known or not Unicode, a socket's message, local address and
  // host, the printing options; the object of close that is no stack; the
  // read's time-out, position, count and sentinel and a form the kind
  // cannot take; the message slot and data of write; the seek's name and
  // position.
  kKrExecErrorStreamName = 368,
  kKrExecErrorOpenEncoding = 842,
  kKrExecErrorOpenEncodingNotUnicode = 843,
  kKrExecErrorOpenMessage = 367,
  kKrExecErrorOpenFrom = 900,
  kKrExecErrorOpenHost = 809,
  kKrExecErrorOpenOptions = 707,
  kKrExecErrorCloseName = 107,
  kKrExecErrorCloseNotStack = 108,
  kKrExecErrorReadTimeout = 473,
  kKrExecErrorReadAt = 471,
  kKrExecErrorStreamMessage = 629,
  kKrExecErrorReadCount = 478,
  kKrExecErrorReadSentinel = 476,
  kKrExecErrorReadForm = 472,
  kKrExecErrorSeekName = 521,

  // Simulated input, editing and saving (click, drag, type, focus, revert):
  // a click whose wait the user aborted or with the default stack not open
  // in a window, an aborted drag or typing, focus on a control that takes
  // no traversal, a revert of the first main stack or of no stack.
  kKrExecErrorClickAborted = 98,
  kKrExecErrorClickNoWindow = 102,
  kKrExecErrorDragAborted = 171,
  kKrExecErrorFocusNotTraversable = 213,
  kKrExecErrorRevertHomeStack = 512,
  kKrExecErrorTypeAborted = 604,
  kKrExecErrorRevertNotStack = 888,
  // binaryDecode: no variable left, a letter of no field, no data (or too
  // few variables for a repeated number), the format; binaryEncode: a
  // letter of no field or a value that does not fit it, no value left, the
  // format. matchText and matchChunk: a parameter that is no container, the
  // text.
  kKrExecErrorBinaryDecodeNoVariable = 45,
  kKrExecErrorBinaryDecodeLetter = 46,
  kKrExecErrorBinaryDecodeData = 47,
  kKrExecErrorBinaryDecodeFormat = 48,
  kKrExecErrorBinaryEncodeValue = 49,
  kKrExecErrorBinaryEncodeNoValue = 50,
  kKrExecErrorBinaryEncodeFormat = 51,
  kKrExecErrorMatchContainer = 299,
  kKrExecErrorMatchText = 300,

  // beep, click, drag, type, save, revert, replace and relayer: each
  // clause's value; save or revert of no object, save of an object that is
  // no stack; a replace with styles outside a field's text. Relayer: a
  // target that is no card or group, no target (or no control at the
  // layer), no object, an object that is no control, object and target
  // on other cards, a target that is no control, the layer, a group moved
  // into itself, an object or target deleted while moving.
  kKrExecErrorBeepCount = 44,
  kKrExecErrorClickButton = 99,
  kKrExecErrorClickLocation = 100,
  kKrExecErrorDragButton = 172,
  kKrExecErrorDragEnd = 173,
  kKrExecErrorDragStart = 175,
  kKrExecErrorReplacePattern = 498,
  kKrExecErrorReplaceReplacement = 499,
  kKrExecErrorReplaceContainer = 500,
  kKrExecErrorSavePath = 517,
  kKrExecErrorSaveRevertNoObject = 519,
  kKrExecErrorSaveNotStack = 520,
  kKrExecErrorTypeText = 605,
  kKrExecErrorRelayerNotContainer = 767,
  kKrExecErrorRelayerNoTarget = 768,
  kKrExecErrorRelayerNoObject = 769,
  kKrExecErrorRelayerNotControl = 770,
  kKrExecErrorRelayerOtherCard = 771,
  kKrExecErrorRelayerLayer = 773,
  kKrExecErrorRelayerTargetNotControl = 774,
  kKrExecErrorRelayerIntoItself = 775,
  kKrExecErrorRelayerGone = 776,
  kKrExecErrorSaveVersion = 883,
  kKrExecErrorReplaceNotField = 884,
  // The system and multimedia commands: kill's name and signal, launch's
  // program or document and a target that is no widget, rename's two
  // paths, secure's socket and host, reply's keyword and text, request's
  // data, expression and program, encrypt's arguments and source, play's
  // position and options, record's path, and stop's object that does not
  // resolve, an editing target that is no group, a session, the font file.
  kKrExecErrorKillName = 278,
  kKrExecErrorKillSignal = 279,
  kKrExecErrorLaunchArgument = 280,
  kKrExecErrorLaunchNotWidget = 880,
  kKrExecErrorRenameOld = 486,
  kKrExecErrorRenameNew = 487,
  kKrExecErrorSecureName = 805,
  kKrExecErrorSecureHost = 808,
  kKrExecErrorReplyKeyword = 503,
  kKrExecErrorReplyText = 504,
  kKrExecErrorRequestData = 505,
  kKrExecErrorRequestExpression = 506,
  kKrExecErrorRequestProgram = 507,
  kKrExecErrorEncryptArgument = 368,
  kKrExecErrorEncryptSource = 471,
  kKrExecErrorPlayPosition = 392,
  kKrExecErrorPlayOptions = 393,
  kKrExecErrorRecordPath = 480,
  kKrExecErrorStopObject = 575,
  kKrExecErrorStopNotGroup = 576,
  kKrExecErrorStopSession = 749,
  kKrExecErrorStopFontPath = 798,

  // import and export: a path or mask path that is no text, a file that
  // cannot be written, an image writer that failed, no image (or a
  // snapshot, window id or object that failed), an object that is not an
  // image; import's window id, rectangle or path, its size, a widget's
  // description that is no array or lacks its kind or state; the object
  // snapshots of export and import and the screen snapshot of import.
  kKrExecErrorExportPath = 188,
  kKrExecErrorExportOpen = 189,
  kKrExecErrorExportWrite = 190,
  kKrExecErrorExportNoImage = 191,
  kKrExecErrorExportNotImage = 192,
  kKrExecErrorImportArgument = 261,
  kKrExecErrorImportSize = 812,
  kKrExecErrorImportWidgetArray = 872,
  kKrExecErrorImportWidgetDescription = 873,
  kKrExecErrorExportObjectSnapshot = 635,
  kKrExecErrorImportObjectSnapshot = 636,
  kKrExecErrorImportScreenSnapshot = 903,


  // The system functions' arguments (files, registry, resources, fonts,
  // shell, memory, textHeightSum, measureText) and the operand of "there is".
  kKrExecErrorAliasReferencePath = 13,
  kKrExecErrorMeasureTextText = 73,
  kKrExecErrorFontNamesType = 214,
  kKrExecErrorFontSizesFont = 215,
  kKrExecErrorFontStylesFont = 216,
  kKrExecErrorFontStylesSize = 217,
  kKrExecErrorHasMemoryCount = 244,
  kKrExecErrorIsNumberText = 273,
  kKrExecErrorLongFilePathPath = 295,
  kKrExecErrorQueryRegistryPath = 468,
  kKrExecErrorResourceArgument = 509,
  kKrExecErrorRegistryArgument = 537,
  kKrExecErrorShellCommand = 540,
  kKrExecErrorShortFilePathPath = 542,
  kKrExecErrorSpecialFolderPathName = 553,
  kKrExecErrorTextHeightSumObject = 590,
  kKrExecErrorThereOperand = 591,
  kKrExecErrorRandomBytesCount = 717,
  kKrExecErrorMeasureTextObject = 797,
  kKrExecErrorFontLanguageFont = 908,
  // crop, flip and rotate: no image (or one that shows a file), the
  // rectangle; no object, no image (or one drawn mirrored); no image (or
  // one that shows a file), the angle.
  kKrExecErrorCropImage = 136,
  kKrExecErrorCropRectangle = 137,
  kKrExecErrorFlipObject = 210,
  kKrExecErrorFlipImage = 211,
  kKrExecErrorRotateImage = 514,
  kKrExecErrorRotateAngle = 515,
  // Gradient fills: ramp text that does not read, a key outside the nine.
  kKrExecErrorGradientRamp = 661,
  kKrExecErrorGradientKey = 664,
  // The clipboard and drag data: data that cannot be read or written, no
  // contents item could be made, raw access outside lock clipboard, raw
  // writing into contents that came from another program.
  kKrExecErrorClipboardData = 874,
  kKrExecErrorClipboardNoItem = 875,
  kKrExecErrorClipboardNotLocked = 876,
  kKrExecErrorClipboardExternal = 878,
};

// focus on an object that is no group or control: the number of a control
// that takes no traversal.
constexpr KrExecError kKrExecErrorFocusNotControl = kKrExecErrorFocusNotTraversable;

// beep: aborted between two beeps, as an aborted wait.
constexpr KrExecError kKrExecErrorBeepAborted = kKrExecErrorWaitAborted;
// The same number as do's script.
constexpr KrExecError kKrExecErrorPrintAnchorName = kKrExecErrorDoScript;

// import: a container that is neither a group nor a card, and a widget
// imported into a stack that cannot be changed, as create's numbers.
constexpr KrExecError kKrExecErrorImportContainer = kKrExecErrorCreateMainStack;
constexpr KrExecError kKrExecErrorImportWidgetCantModify = kKrExecErrorCreateCantModify;
