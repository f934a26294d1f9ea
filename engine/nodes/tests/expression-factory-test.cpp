// The function and operator factories over every function and operator word
// of table 8: the class each id makes, its argument slots and what the
// constructors fix, the template words left to the build flavour, and the
// operators' classes and ranks.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/nodes/array-function-nodes.h"
#include "engine/nodes/date-function-nodes.h"
#include "engine/nodes/engine-function-nodes.h"
#include "engine/nodes/function-nodes.h"
#include "engine/nodes/interface-state-function-nodes.h"
#include "engine/nodes/math-function-nodes.h"
#include "engine/nodes/multimedia-function-nodes.h"
#include "engine/nodes/network-nodes.h"
#include "engine/nodes/operator-nodes.h"
#include "engine/nodes/system-function-nodes.h"
#include "engine/nodes/text-function-nodes.h"
#include "engine/nodes/text-list-nodes.h"
#include "engine/nodes/there-operator.h"
#include "engine/nodes/tests/nodes-fixture.h"
#include "engine/script/expression-nodes.h"
#include "engine/script/operator-private.h"

namespace {

// Looks a word up in the expression keyword table and accepts a row only under one of the given
// token types. The result can be null, so a caller must check it before reading the id.
const KrKeywordEntry *ExpressionRow(const char *word, std::initializer_list<KrTokenType> types) {
  return KrTestKeywordRow(kKrKeywordTableExpression, word, types);
}

// Turns a function word into the id that KrNewFunction takes. A word without a function row gives
// 0, an id the factory answers with null, so a misspelt word in a case table shows up as a failed
// node and not as some other function's class.
uint16_t FunctionId(const char *word) {
  const KrKeywordEntry *row = ExpressionRow(word, {kKrTokenTypeFunction});
  return row != nullptr ? row->id : 0;
}

class ExpressionFactoryTest : public KrNodesTest {
 protected:
  // Goes from word to id to node and hands the node to the caller, who must delete it. The check
  // in here is an EXPECT because a fatal gtest assertion can only stand in a function returning
  // void. The helper can therefore still return null, and each caller that dereferences the result
  // has to assert on it first.
  static KrFunction *makeFunction(const char *word) {
    KrExpression *node = KrNewFunction(FunctionId(word));
    EXPECT_NE(node, nullptr) << word;
    KrFunction *function = dynamic_cast<KrFunction *>(node);
    // A node that is not a KrFunction is freed here, since the caller gets null and would have no
    // pointer left to free it by. When the factory itself returned null the delete does nothing.
    if (function == nullptr) delete node;
    return function;
  }
};

// One expected result of the function factory. Several rows may name the same class: ceil and
// ceiling both expect KrCeilFunction, and each is still looked up and built through its own
// keyword row.
struct FunctionCase {
  const char *word;
  // Held as a pointer because std::type_info cannot be copied. The object that typeid refers to
  // lives until the program ends, so the address may be kept in a static table.
  const std::type_info *node_class;
  // The size of the argument list straight after construction, not the number of arguments filled
  // in. A fresh setresource node has 6 slots, the most in this table, and all six are still null.
  size_t slots;
};

// Every function word but the template words, with the class of its id and
// its argument slots; synonyms are rows of their own.
const FunctionCase kFunctionCases[] = {
    {"abs", &typeid(KrAbsFunction), 1},
    {"acos", &typeid(KrAcosFunction), 1},
    {"aliasreference", &typeid(KrAliasreferenceFunction), 1},
    {"alternatelanguages", &typeid(KrAlternatelanguagesFunction), 0},
    {"altkey", &typeid(KrAltKeyFunction), 0},
    {"annuity", &typeid(KrAnnuityFunction), 2},
    {"arithmeticmean", &typeid(KrAverageFunction), 0},
    {"arraydecode", &typeid(KrArrayDecodeFunction), 1},
    {"arrayencode", &typeid(KrArrayEncodeFunction), 2},
    {"asin", &typeid(KrAsinFunction), 1},
    {"atan", &typeid(KrAtanFunction), 1},
    {"atan2", &typeid(KrAtan2Function), 2},
    {"average", &typeid(KrAverageFunction), 0},
    {"averagedeviation", &typeid(KrAverageDeviationFunction), 0},
    {"avg", &typeid(KrAverageFunction), 0},
    {"avgdev", &typeid(KrAverageDeviationFunction), 0},
    {"backscripts", &typeid(KrFrontScriptsFunction), 0},
    {"base64decode", &typeid(KrBase64DecodeFunction), 1},
    {"base64encode", &typeid(KrBase64EncodeFunction), 1},
    {"baseconvert", &typeid(KrBaseConvertFunction), 3},
    {"bididirection", &typeid(KrBidiDirectionFunction), 1},
    {"binarydecode", &typeid(KrBinaryDecodeFunction), 0},
    {"binaryencode", &typeid(KrBinaryEncodeFunction), 0},
    {"buildnumber", &typeid(KrBuildnumberFunction), 0},
    {"byteoffset", &typeid(KrByteOffsetFunction), 3},
    {"bytetonum", &typeid(KrByteToNumFunction), 1},
    {"cachedurl", &typeid(KrCachedUrlFunction), 0},
    {"cachedurls", &typeid(KrCachedUrlFunction), 0},
    {"capslockkey", &typeid(KrCapsLockKeyFunction), 0},
    {"ceil", &typeid(KrCeilFunction), 1},
    {"ceiling", &typeid(KrCeilFunction), 1},
    {"chartonum", &typeid(KrCharToNumFunction), 1},
    {"ciphernames", &typeid(KrCiphernamesFunction), 0},
    {"clickchar", &typeid(KrClickCharFunction), 0},
    {"clickcharchunk", &typeid(KrClickCharChunkFunction), 0},
    {"clickchunk", &typeid(KrClickChunkFunction), 0},
    {"clickfield", &typeid(KrClickFieldFunction), 0},
    {"clickh", &typeid(KrClickHFunction), 0},
    {"clickline", &typeid(KrClickLineFunction), 0},
    {"clickloc", &typeid(KrClickLocFunction), 0},
    {"clickstack", &typeid(KrClickStackFunction), 0},
    {"clicktext", &typeid(KrClickTextFunction), 0},
    {"clickv", &typeid(KrClickVFunction), 0},
    {"clipboard", &typeid(KrClipboardFunction), 0},
    {"cmdargs", &typeid(KrCommandArgumentsFunction), 1},
    {"cmdkey", &typeid(KrCmdKeyFunction), 0},
    {"cmdname", &typeid(KrCmdnameFunction), 0},
    {"codepointoffset", &typeid(KrByteOffsetFunction), 3},
    {"codepointproperty", &typeid(KrCodepointPropertyFunction), 2},
    {"codepointtonum", &typeid(KrCodepointToNumFunction), 1},
    {"codeunitoffset", &typeid(KrByteOffsetFunction), 3},
    {"colornames", &typeid(KrColorNamesFunction), 0},
    {"commandarguments", &typeid(KrCommandArgumentsFunction), 1},
    {"commandkey", &typeid(KrCmdKeyFunction), 0},
    {"commandname", &typeid(KrCmdnameFunction), 0},
    {"commandnames", &typeid(KrCommandnamesFunction), 0},
    {"compound", &typeid(KrCompoundFunction), 2},
    {"compress", &typeid(KrCompressFunction), 1},
    {"constantnames", &typeid(KrConstantnamesFunction), 0},
    {"controlatloc", &typeid(KrControlAtLocFunction), 1},
    {"controlatscreenloc", &typeid(KrControlAtLocFunction), 1},
    {"controlkey", &typeid(KrControlKeyFunction), 0},
    {"copyresource", &typeid(KrCopyresourceFunction), 5},
    {"cos", &typeid(KrCosFunction), 1},
    {"ctrlkey", &typeid(KrControlKeyFunction), 0},
    {"currentwindow", &typeid(KrCurrentWindowFunction), 1},
    {"date", &typeid(KrDateFunction), 0},
    {"dateformat", &typeid(KrDateformatFunction), 0},
    {"decompress", &typeid(KrDecompressFunction), 1},
    {"deleteregistry", &typeid(KrDeleteregistryFunction), 1},
    {"deleteresource", &typeid(KrDeleteresourceFunction), 3},
    {"directories", &typeid(KrFilesFunction), 2},
    {"diskspace", &typeid(KrDiskspaceFunction), 0},
    {"dnsservers", &typeid(KrDnsServersFunction), 0},
    {"dragdestination", &typeid(KrDragDestinationFunction), 0},
    {"dragsource", &typeid(KrDragSourceFunction), 0},
    {"drivernames", &typeid(KrDrivernamesFunction), 1},
    {"drives", &typeid(KrDrivesFunction), 1},
    {"dropchunk", &typeid(KrDropChunkFunction), 0},
    {"environment", &typeid(KrEnvironmentFunction), 0},
    {"eventaltkey", &typeid(KrEventAltKeyFunction), 0},
    {"eventcapslockkey", &typeid(KrEventCapsLockKeyFunction), 0},
    {"eventcommandkey", &typeid(KrEventCommandKeyFunction), 0},
    {"eventcontrolkey", &typeid(KrEventControlKeyFunction), 0},
    {"eventoptionkey", &typeid(KrEventAltKeyFunction), 0},
    {"eventshiftkey", &typeid(KrEventShiftKeyFunction), 0},
    {"existence", &typeid(KrExistsFunction), 1},
    {"exists", &typeid(KrExistsFunction), 1},
    {"exp", &typeid(KrExpFunction), 1},
    {"exp1", &typeid(KrExp1Function), 1},
    {"exp10", &typeid(KrExp10Function), 1},
    {"exp2", &typeid(KrExp2Function), 1},
    {"extents", &typeid(KrExtentsFunction), 1},
    {"files", &typeid(KrFilesFunction), 2},
    {"floor", &typeid(KrFloorFunction), 1},
    {"flushevents", &typeid(KrFlushEventsFunction), 1},
    {"focusedobject", &typeid(KrFocusedObjectFunction), 0},
    {"folders", &typeid(KrFilesFunction), 2},
    {"fontlanguage", &typeid(KrFontlanguageFunction), 1},
    {"fontnames", &typeid(KrFontnamesFunction), 1},
    {"fontsizes", &typeid(KrFontsizesFunction), 1},
    {"fontstyles", &typeid(KrFontstylesFunction), 2},
    {"format", &typeid(KrFormatFunction), 0},
    {"foundchunk", &typeid(KrFoundChunkFunction), 0},
    {"foundfield", &typeid(KrFoundFieldFunction), 0},
    {"foundline", &typeid(KrFoundLineFunction), 0},
    {"foundloc", &typeid(KrFoundLocFunction), 0},
    {"foundtext", &typeid(KrFoundTextFunction), 0},
    {"frontscripts", &typeid(KrFrontScriptsFunction), 0},
    {"functionnames", &typeid(KrFunctionnamesFunction), 0},
    {"geometricmean", &typeid(KrGeometricMeanFunction), 0},
    {"getresource", &typeid(KrGetresourceFunction), 3},
    {"getresources", &typeid(KrGetresourcesFunction), 2},
    {"globalloc", &typeid(KrGlobalLocFunction), 1},
    {"globalnames", &typeid(KrGlobalnamesFunction), 0},
    {"globals", &typeid(KrGlobalnamesFunction), 0},
    {"harmonicmean", &typeid(KrHarmonicMeanFunction), 0},
    {"hasmemory", &typeid(KrHasmemoryFunction), 1},
    {"heapspace", &typeid(KrHeapspaceFunction), 0},
    {"hilitedtext", &typeid(KrHilitedTextFunction), 1},
    {"hostaddress", &typeid(KrHostAddressFunction), 1},
    {"hostaddresstoname", &typeid(KrHostAddressToNameFunction), 1},
    {"hostname", &typeid(KrHostNameFunction), 0},
    {"hostnametoaddress", &typeid(KrHostNameToAddressFunction), 2},
    {"httpproxyforurl", &typeid(KrHttpProxyForUrlFunction), 3},
    {"interrupt", &typeid(KrInterruptFunction), 0},
    {"intersect", &typeid(KrIntersectFunction), 3},
    {"isnumber", &typeid(KrIsnumberFunction), 1},
    {"isotomac", &typeid(KrIsoToMacFunction), 1},
    {"itemoffset", &typeid(KrByteOffsetFunction), 3},
    {"keys", &typeid(KrKeysFunction), 1},
    {"keysdown", &typeid(KrKeysDownFunction), 0},
    {"krencrypt", &typeid(KrKrencryptFunction), 1},
    {"len", &typeid(KrLengthFunction), 1},
    {"length", &typeid(KrLengthFunction), 1},
    {"lineoffset", &typeid(KrByteOffsetFunction), 3},
    {"listregistry", &typeid(KrListregistryFunction), 1},
    {"ln", &typeid(KrLnFunction), 1},
    {"ln1", &typeid(KrLn1Function), 1},
    {"localloc", &typeid(KrLocalLocFunction), 1},
    {"localnames", &typeid(KrLocalnamesFunction), 0},
    {"log10", &typeid(KrLog10Function), 1},
    {"log2", &typeid(KrLog2Function), 1},
    {"longfilepath", &typeid(KrLongfilepathFunction), 1},
    {"lower", &typeid(KrLowerFunction), 1},
    {"machine", &typeid(KrMachineFunction), 0},
    {"mactoiso", &typeid(KrMacToIsoFunction), 1},
    {"mainstacks", &typeid(KrMainStacksFunction), 0},
    {"matchchunk", &typeid(KrMatchChunkFunction), 0},
    {"matchtext", &typeid(KrMatchChunkFunction), 0},
    {"matrixmultiply", &typeid(KrMatrixMultiplyFunction), 2},
    {"max", &typeid(KrMaxFunction), 0},
    {"mcisendstring", &typeid(KrMcisendstringFunction), 1},
    {"md5digest", &typeid(KrMd5DigestFunction), 1},
    {"me", &typeid(KrMeFunction), 0},
    {"mean", &typeid(KrAverageFunction), 0},
    {"measuretext", &typeid(KrMeasureTextFunction), 3},
    {"measureunicodetext", &typeid(KrMeasureTextFunction), 3},
    {"median", &typeid(KrMedianFunction), 0},
    {"menubutton", &typeid(KrMenubuttonFunction), 0},
    {"menuobject", &typeid(KrMenubuttonFunction), 0},
    {"menus", &typeid(KrMenusFunction), 0},
    {"merge", &typeid(KrMergeFunction), 1},
    {"messagedigest", &typeid(KrMessageDigestFunction), 2},
    {"millisec", &typeid(KrMillisecFunction), 0},
    {"millisecond", &typeid(KrMillisecFunction), 0},
    {"milliseconds", &typeid(KrMillisecFunction), 0},
    {"millisecs", &typeid(KrMillisecFunction), 0},
    {"min", &typeid(KrMinFunction), 0},
    {"monthnames", &typeid(KrMonthnamesFunction), 0},
    {"mouse", &typeid(KrMouseFunction), 1},
    {"mousechar", &typeid(KrMouseCharFunction), 0},
    {"mousecharchunk", &typeid(KrMouseCharChunkFunction), 0},
    {"mousechunk", &typeid(KrMouseChunkFunction), 0},
    {"mouseclick", &typeid(KrMouseClickFunction), 0},
    {"mousecolor", &typeid(KrMouseColorFunction), 0},
    {"mousecontrol", &typeid(KrMouseControlFunction), 0},
    {"mouseh", &typeid(KrMouseHFunction), 0},
    {"mouseline", &typeid(KrMouseLineFunction), 0},
    {"mouseloc", &typeid(KrMouseLocFunction), 0},
    {"mousestack", &typeid(KrMouseStackFunction), 0},
    {"mousetext", &typeid(KrMouseTextFunction), 0},
    {"mousev", &typeid(KrMouseVFunction), 0},
    {"movie", &typeid(KrMovieFunction), 0},
    {"movies", &typeid(KrMovieFunction), 0},
    {"movingcontrols", &typeid(KrMovingControlsFunction), 0},
    {"nativechartonum", &typeid(KrNativeCharToNumFunction), 1},
    {"normalizetext", &typeid(KrNormalizeTextFunction), 2},
    {"numtobyte", &typeid(KrNumToByteFunction), 1},
    {"numtochar", &typeid(KrNumToCharFunction), 1},
    {"numtocodepoint", &typeid(KrNumToCodepointFunction), 1},
    {"numtonativechar", &typeid(KrNumToNativeCharFunction), 1},
    {"offset", &typeid(KrByteOffsetFunction), 3},
    {"openfiles", &typeid(KrOpenfilesFunction), 0},
    {"openprocesses", &typeid(KrOpenprocessesFunction), 0},
    {"openprocessids", &typeid(KrOpenprocessidsFunction), 0},
    {"opensockets", &typeid(KrOpenSocketsFunction), 0},
    {"openstacks", &typeid(KrOpenStacksFunction), 0},
    {"optionkey", &typeid(KrAltKeyFunction), 0},
    {"owner", &typeid(KrOwnerFunction), 1},
    {"paragraphoffset", &typeid(KrByteOffsetFunction), 3},
    {"param", &typeid(KrParamFunction), 1},
    {"paramcount", &typeid(KrParamcountFunction), 0},
    {"params", &typeid(KrParamsFunction), 0},
    {"peeraddress", &typeid(KrPeerAddressFunction), 1},
    {"pendingmessages", &typeid(KrPendingmessagesFunction), 0},
    {"platform", &typeid(KrPlatformFunction), 0},
    {"popstddev", &typeid(KrPopulationStandardDeviationFunction), 0},
    {"populationstandarddeviation", &typeid(KrPopulationStandardDeviationFunction), 0},
    {"populationvariance", &typeid(KrPopulationVarianceFunction), 0},
    {"popvariance", &typeid(KrPopulationVarianceFunction), 0},
    {"processid", &typeid(KrProcessidFunction), 0},
    {"processor", &typeid(KrProcessorFunction), 0},
    {"propertynames", &typeid(KrPropertynamesFunction), 0},
    {"qteffects", &typeid(KrQteffectsFunction), 0},
    {"qtversion", &typeid(KrQtversionFunction), 0},
    {"queryregistry", &typeid(KrQueryregistryFunction), 2},
    {"random", &typeid(KrRandomFunction), 1},
    {"randombytes", &typeid(KrRandombytesFunction), 1},
    {"recordcompressiontypes", &typeid(KrRecordcompressiontypesFunction), 0},
    {"recordformats", &typeid(KrRecordformatsFunction), 0},
    {"recordloudness", &typeid(KrRecordloudnessFunction), 0},
    {"replacetext", &typeid(KrReplaceTextFunction), 3},
    {"result", &typeid(KrResultFunction), 0},
    {"round", &typeid(KrRoundFunction), 2},
    {"samplestandarddeviation", &typeid(KrSampleStandardDeviationFunction), 0},
    {"samplevariance", &typeid(KrSampleVarianceFunction), 0},
    {"sampstddev", &typeid(KrSampleStandardDeviationFunction), 0},
    {"sampvariance", &typeid(KrSampleVarianceFunction), 0},
    {"screencolors", &typeid(KrScreenColorsFunction), 0},
    {"screendepth", &typeid(KrScreenDepthFunction), 0},
    {"screenloc", &typeid(KrScreenLocFunction), 0},
    {"screenname", &typeid(KrScreenNameFunction), 0},
    {"screenrect", &typeid(KrScreenRectFunction), 0},
    {"screenrects", &typeid(KrScreenRectFunction), 0},
    {"screentype", &typeid(KrScreentypeFunction), 0},
    {"screenvendor", &typeid(KrScreenvendorFunction), 0},
    {"sec", &typeid(KrSecFunction), 0},
    {"seconds", &typeid(KrSecFunction), 0},
    {"secs", &typeid(KrSecFunction), 0},
    {"segmentoffset", &typeid(KrByteOffsetFunction), 3},
    {"selectedbutton", &typeid(KrSelectedbuttonFunction), 2},
    {"selectedchunk", &typeid(KrSelectedChunkFunction), 1},
    {"selectedfield", &typeid(KrSelectedFieldFunction), 0},
    {"selectedgraphic", &typeid(KrSelectedGraphicFunction), 0},
    {"selectedimage", &typeid(KrSelectedImageFunction), 0},
    {"selectedline", &typeid(KrSelectedLineFunction), 1},
    {"selectedlines", &typeid(KrSelectedLineFunction), 1},
    {"selectedloc", &typeid(KrSelectedLocFunction), 1},
    {"selectedobject", &typeid(KrSelectedGraphicFunction), 0},
    {"selectedobjects", &typeid(KrSelectedGraphicFunction), 0},
    {"selectedtext", &typeid(KrHilitedTextFunction), 1},
    {"selection", &typeid(KrHilitedTextFunction), 1},
    {"selobj", &typeid(KrSelectedGraphicFunction), 0},
    {"selobjs", &typeid(KrSelectedGraphicFunction), 0},
    {"sentenceoffset", &typeid(KrByteOffsetFunction), 3},
    {"setregistry", &typeid(KrSetregistryFunction), 3},
    {"setresource", &typeid(KrSetresourceFunction), 6},
    {"sha1digest", &typeid(KrSha1DigestFunction), 1},
    {"shell", &typeid(KrShellFunction), 1},
    {"shiftkey", &typeid(KrShiftKeyFunction), 0},
    {"shortfilepath", &typeid(KrShortfilepathFunction), 1},
    {"sin", &typeid(KrSinFunction), 1},
    {"sound", &typeid(KrSoundFunction), 0},
    {"specialfolderpath", &typeid(KrSpecialfolderpathFunction), 1},
    {"sqrt", &typeid(KrSqrtFunction), 1},
    {"stacks", &typeid(KrStacksFunction), 0},
    {"stackspace", &typeid(KrStackspaceFunction), 0},
    {"standarddeviation", &typeid(KrSampleStandardDeviationFunction), 0},
    {"statround", &typeid(KrStatRoundFunction), 2},
    {"stddev", &typeid(KrSampleStandardDeviationFunction), 0},
    {"sum", &typeid(KrSumFunction), 0},
    {"syserror", &typeid(KrSyserrorFunction), 0},
    {"systemversion", &typeid(KrSystemversionFunction), 0},
    {"tan", &typeid(KrTanFunction), 1},
    {"target", &typeid(KrTargetFunction), 0},
    {"tempname", &typeid(KrTempnameFunction), 0},
    {"textdecode", &typeid(KrTextDecodeFunction), 2},
    {"textencode", &typeid(KrTextEncodeFunction), 2},
    {"textheightsum", &typeid(KrTextheightsumFunction), 1},
    {"tick", &typeid(KrTickFunction), 0},
    {"ticks", &typeid(KrTickFunction), 0},
    {"time", &typeid(KrTimeFunction), 0},
    {"tokenoffset", &typeid(KrByteOffsetFunction), 3},
    {"tolower", &typeid(KrLowerFunction), 1},
    {"topstack", &typeid(KrCurrentWindowFunction), 1},
    {"topwindow", &typeid(KrCurrentWindowFunction), 1},
    {"toupper", &typeid(KrUpperFunction), 1},
    {"transpose", &typeid(KrTransposeFunction), 1},
    {"truewordoffset", &typeid(KrByteOffsetFunction), 3},
    {"trunc", &typeid(KrTruncFunction), 1},
    {"unidecode", &typeid(KrUniDecodeFunction), 2},
    {"uniencode", &typeid(KrUniEncodeFunction), 2},
    {"upper", &typeid(KrUpperFunction), 1},
    {"urldecode", &typeid(KrUrlDecodeFunction), 1},
    {"urlencode", &typeid(KrUrlEncodeFunction), 1},
    {"urlstatus", &typeid(KrUrlStatusFunction), 1},
    {"uuid", &typeid(KrUuidFunction), 3},
    {"value", &typeid(KrValueFunction), 2},
    {"variablenames", &typeid(KrVariablenamesFunction), 0},
    {"variance", &typeid(KrSampleVarianceFunction), 0},
    {"vectordotproduct", &typeid(KrVectorDotProductFunction), 2},
    {"version", &typeid(KrVersionFunction), 0},
    {"volumes", &typeid(KrDrivesFunction), 1},
    {"waitdepth", &typeid(KrWaitDepthFunction), 0},
    {"weekdaynames", &typeid(KrWeekdaynamesFunction), 0},
    {"windows", &typeid(KrOpenStacksFunction), 0},
    {"within", &typeid(KrWithinFunction), 2},
    {"wordoffset", &typeid(KrByteOffsetFunction), 3},
};

// Checks each word for two things: that the id leads to exactly the listed class, and that the
// constructor leaves the node empty, with no operands and only null argument slots. Words that
// share a class cannot be told apart here; SharedClassesTakeTheirValueFromTheWord covers what
// differs between them.
TEST_F(ExpressionFactoryTest, EveryFunctionWordMakesItsClass) {
  for (const FunctionCase &test : kFunctionCases) {
    // Adds the word to any failure reported further down in this round of the loop, so the checks
    // below need not name it themselves.
    SCOPED_TRACE(test.word);
    KrFunction *node = makeFunction(test.word);
    // Must be fatal: the next line applies typeid to *node, which throws std::bad_typeid for a
    // null pointer, and the calls after it would dereference null. A failure here ends the test,
    // so the words later in the table are then not tried.
    ASSERT_NE(node, nullptr);
    // Compares the dynamic type exactly, so a class derived from the expected one fails where a
    // dynamic_cast would let it pass. The type_info objects are compared by value and not by
    // address, as the language does not promise a single object for each type.
    EXPECT_EQ(typeid(*node), *test.node_class) << typeid(*node).name();
    EXPECT_EQ(node->getRank(), kKrRankOperand);
    EXPECT_EQ(node->getLeft(), nullptr);
    EXPECT_EQ(node->getRight(), nullptr);
    // The slot count is fixed by the constructor before any argument is known. For example, offset
    // must come with 3 slots and average with 0.
    EXPECT_EQ(node->getArguments().size(), test.slots);
    for (KrExpression *argument : node->getArguments()) EXPECT_EQ(argument, nullptr);
    delete node;
  }
}

// A node frees whatever its slots hold, and its operands.
TEST_F(ExpressionFactoryTest, AFunctionNodeFreesItsArguments) {
  // Runs over the whole table because the classes differ in their number of slots, from none to
  // six. No expectation follows the delete: a child freed twice would corrupt the heap, and a
  // child left behind is something for a leak checker to report.
  for (const FunctionCase &test : kFunctionCases) {
    KrFunction *node = makeFunction(test.word);
    ASSERT_NE(node, nullptr);
    // The loop variable is a reference to the pointer, so the assignment lands in the node's own
    // slot. With a plain pointer the slots would stay null, the literals would be lost and the
    // delete below would have no arguments to free.
    for (KrExpression *&argument : node->getArguments()) {
      // Every slot gets a literal of its own. The node frees what each slot holds, so one literal
      // put into two slots would be deleted twice. The nothrow form returns null on failure, which
      // the assertion below can then catch.
      argument = new (std::nothrow) KrLiteral(KrSTR("x"));
      ASSERT_NE(argument, nullptr);
    }
    // Function nodes start without operands, so one is set by hand to exercise that side of the
    // destructor as well. For words with no slots, such as altkey, this literal is the only child
    // the node has to free.
    node->setRight(new (std::nothrow) KrLiteral(KrSTR("y")));
    delete node;
  }
}

// Covers words whose class and slot count are the same, so that the class table alone would not
// notice a mix-up. For instance, lineoffset and itemoffset both make a KrByteOffsetFunction with 3
// slots, and only getChunkType tells them apart.
TEST_F(ExpressionFactoryTest, SharedClassesTakeTheirValueFromTheWord) {
  struct ChunkCase {
    const char *word;
    KrChunkId chunk_type;
  };
  // Holds the same twelve words that kFunctionCases maps to KrByteOffsetFunction, so a new word
  // for that class belongs in both tables. The values are not all different: segmentoffset and
  // wordoffset both stand for kKrChunkWord, while truewordoffset has a value of its own.
  const ChunkCase kChunkCases[] = {
      {"byteoffset", kKrChunkByte},         {"codepointoffset", kKrChunkCodepoint},
      {"codeunitoffset", kKrChunkCodeunit}, {"itemoffset", kKrChunkItem},
      {"lineoffset", kKrChunkLine},         {"offset", kKrChunkChar},
      {"paragraphoffset", kKrChunkParagraph}, {"sentenceoffset", kKrChunkSentence},
      {"tokenoffset", kKrChunkToken},       {"truewordoffset", kKrChunkTrueWord},
      {"segmentoffset", kKrChunkWord},      {"wordoffset", kKrChunkWord},
  };
  for (const ChunkCase &test : kChunkCases) {
    KrFunction *node = makeFunction(test.word);
    // A dynamic_cast of a null pointer gives null, so the one assertion below catches both a word
    // that makes no node and a word that makes a node of another class.
    auto *offset = dynamic_cast<KrByteOffsetFunction *>(node);
    ASSERT_NE(offset, nullptr) << test.word;
    EXPECT_EQ(offset->getChunkType(), test.chunk_type) << test.word;
    delete node;
  }
  // One yes-or-no property of a freshly made node. The accessors belong to unrelated classes with
  // different method names, so each row brings a function that casts to its own class and asks the
  // right question.
  struct FlagCase {
    const char *word;
    // A plain function pointer is enough, as the lambdas in the table capture nothing and convert
    // to it. A lambda that captured a variable would not compile here.
    bool (*flag)(KrFunction *);
    bool value;
  };
  // Most rows come in sets where the words of one class must give opposite answers: files is true,
  // while its synonyms folders and directories are false. The rows for selectedbutton and target
  // stand alone and pin the value their class starts with. The casts are to references, so a node
  // of the wrong class throws std::bad_cast instead of yielding a null pointer.
  const FlagCase kFlagCases[] = {
      {"files", [](KrFunction *f) { return dynamic_cast<KrFilesFunction &>(*f).listsFiles(); }, true},
      {"folders", [](KrFunction *f) { return dynamic_cast<KrFilesFunction &>(*f).listsFiles(); }, false},
      {"directories", [](KrFunction *f) { return dynamic_cast<KrFilesFunction &>(*f).listsFiles(); }, false},
      {"frontscripts", [](KrFunction *f) { return dynamic_cast<KrFrontScriptsFunction &>(*f).isFront(); }, true},
      {"backscripts", [](KrFunction *f) { return dynamic_cast<KrFrontScriptsFunction &>(*f).isFront(); }, false},
      {"screenrect", [](KrFunction *f) { return dynamic_cast<KrScreenRectFunction &>(*f).isPlural(); }, false},
      {"screenrects", [](KrFunction *f) { return dynamic_cast<KrScreenRectFunction &>(*f).isPlural(); }, true},
      {"controlatloc", [](KrFunction *f) { return dynamic_cast<KrControlAtLocFunction &>(*f).isScreen(); }, false},
      {"controlatscreenloc", [](KrFunction *f) { return dynamic_cast<KrControlAtLocFunction &>(*f).isScreen(); },
       true},
      {"measuretext", [](KrFunction *f) { return dynamic_cast<KrMeasureTextFunction &>(*f).isUnicode(); }, false},
      {"measureunicodetext", [](KrFunction *f) { return dynamic_cast<KrMeasureTextFunction &>(*f).isUnicode(); },
       true},
      {"matchchunk", [](KrFunction *f) { return dynamic_cast<KrMatchChunkFunction &>(*f).isChunk(); }, true},
      {"matchtext", [](KrFunction *f) { return dynamic_cast<KrMatchChunkFunction &>(*f).isChunk(); }, false},
      {"selectedbutton", [](KrFunction *f) { return dynamic_cast<KrSelectedbuttonFunction &>(*f).isOfObject(); },
       false},
      {"target", [](KrFunction *f) { return dynamic_cast<KrTargetFunction &>(*f).isPlain(); }, false},
  };
  for (const FlagCase &test : kFlagCases) {
    KrFunction *node = makeFunction(test.word);
    // The accessors dereference the node without looking, so a null has to stop the test before
    // the flag is read.
    ASSERT_NE(node, nullptr) << test.word;
    EXPECT_EQ(test.flag(node), test.value) << test.word;
    delete node;
  }
  // Kept out of the flag table because the kind is a number and not a bool. What is pinned is the
  // value a keys node has when it leaves the factory.
  KrFunction *keys = makeFunction("keys");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(dynamic_cast<KrKeysFunction &>(*keys).getKind(), 0);
  delete keys;
}

// Every function row of the table has a class, except the template words,
// which the build flavour is asked for: it has none in this build, and a
// node it makes is answered as it is.
KrExpression *gFlavourNode = nullptr;
// The ids the hook was asked for, in call order and with repeats kept, so that comparing it with a
// list proves both the order and the number of calls. It is a global that outlives a single test
// run, so the test clears it before counting.
std::vector<uint16_t> gFlavourAsked;
// Stands in for the build flavour's own factory. It records the id before deciding anything, so
// refused ids are logged too, and it makes a node for templatebutton alone. That node is
// deliberately of a class that has nothing to do with the word, which shows that the factory
// passes it on without checking its type. Whoever called the factory owns the node; gFlavourNode
// only remembers its address for comparison.
KrExpression *FlavourFunction(uint16_t id) {
  gFlavourAsked.push_back(id);
  if (id != kKrFunctionTemplatebutton) return nullptr;
  gFlavourNode = new (std::nothrow) KrAbsFunction;
  return gFlavourNode;
}

// Works in two passes. The first walks the real keyword table, expects null for the template words
// and gathers their ids; the second installs a hook and replays those ids. The order matters,
// because with the hook in place templatebutton would make a node and the first pass would fail.
TEST_F(ExpressionFactoryTest, TemplateWordsAreTheBuildFlavours) {
  const KrKeywordEntry *rows = KrKeywordTables[kKrKeywordTableExpression];
  std::vector<uint16_t> templates;
  // Walks the table itself and not kFunctionCases, so a function word added to the table without a
  // class in the factory fails here even when nobody has added a case for it.
  for (uint16_t i = 0; i < KrKeywordTableCounts[kKrKeywordTableExpression]; ++i) {
    // The expression table also holds rows of other token types, such as the operators. Their ids
    // are numbered for another factory and would mean something else to KrNewFunction.
    if (rows[i].type != kKrTokenTypeFunction) continue;
    KrExpression *node = KrNewFunction(rows[i].id);
    // Compares just the 8 letters of "template" and leaves out the terminating zero, so any word
    // that begins with them counts, templatebutton among them.
    if (strncmp(rows[i].name, "template", 8) == 0) {
      EXPECT_EQ(node, nullptr) << rows[i].name;
      templates.push_back(rows[i].id);
    } else {
      EXPECT_NE(dynamic_cast<KrFunction *>(node), nullptr) << rows[i].name;
    }
    // Reached for both kinds of word. For a template word the node is null and the delete does
    // nothing.
    delete node;
  }
  // Counts rows, so two words sharing an id would count twice. It also guards the second pass: if
  // the prefix matched nothing, the list would be empty and the loop over it would prove nothing.
  EXPECT_EQ(templates.size(), 12u);

  // From here on KrNewFunction has a hook to turn to for ids it has no class for.
  KrTheModeHooks.createFunction = FlavourFunction;
  gFlavourAsked.clear();
  // The factory must settle every ordinary word by itself. If it asked the hook first, or also
  // asked it for ids it knows, the list checked on the next line would not be empty.
  for (const FunctionCase &test : kFunctionCases) delete KrNewFunction(FunctionId(test.word));
  EXPECT_TRUE(gFlavourAsked.empty());
  for (uint16_t id : templates) {
    KrExpression *node = KrNewFunction(id);
    // Compares addresses, so the node has to be the very one the hook made, not a copy or a
    // wrapper. For the other template ids the hook's null must come through as null. The
    // comparison has to come before the delete.
    EXPECT_EQ(node, id == kKrFunctionTemplatebutton ? gFlavourNode : nullptr) << id;
    delete node;
  }
  // Equal lists mean that each template id reached the hook exactly once, unchanged and in the
  // order of the calls.
  EXPECT_EQ(gFlavourAsked, templates);
  // Ids outside the function range make no node even with a hook installed. These calls come after
  // the list comparison, so it does not matter here whether the hook is asked about them.
  EXPECT_EQ(KrNewFunction(0), nullptr);
  EXPECT_EQ(KrNewFunction(kKrFunctionWithin + 1), nullptr);
}

// One expected result of the operator factory. Different spellings may lead to one class, as not
// and no do.
struct OperatorCase {
  const char *word;
  const std::type_info *node_class;
  // The expected rank written as a plain number, not as a named constant, so a shift in the
  // constants themselves fails the test. In this table * has 11 and + has 10, or has 2, and the
  // opening parenthesis has the lowest rank, 1.
  uint32_t rank;
};

// Every operator word, the one-byte signs among them, with its class and
// rank.
const OperatorCase kOperatorCases[] = {
    {"(", &typeid(KrGroupingOperator), 1},
    {"not", &typeid(KrNotOperator), 13},
    {"no", &typeid(KrNotOperator), 13},
    {"bitnot", &typeid(KrBitNotOperator), 13},
    {"^", &typeid(KrPowOperator), 12},
    {"there", &typeid(KrThereOperator), 13},
    {"*", &typeid(KrTimesOperator), 11},
    {"/", &typeid(KrOverOperator), 11},
    {"div", &typeid(KrDivOperator), 11},
    {"mod", &typeid(KrModOperator), 11},
    {"+", &typeid(KrPlusOperator), 10},
    {"-", &typeid(KrMinusOperator), 10},
    {"&", &typeid(KrConcatOperator), 9},
    {"&&", &typeid(KrConcatSpaceOperator), 9},
    {"<", &typeid(KrLessThanOperator), 8},
    {"<=", &typeid(KrLessOrEqualOperator), 8},
    {"\xB2", &typeid(KrLessOrEqualOperator), 8},
    {">=", &typeid(KrGreaterOrEqualOperator), 8},
    {"\xB3", &typeid(KrGreaterOrEqualOperator), 8},
    {">", &typeid(KrGreaterThanOperator), 8},
    {"contains", &typeid(KrContainsOperator), 8},
    {"<>", &typeid(KrNotEqualOperator), 7},
    {"\xAD", &typeid(KrNotEqualOperator), 7},
    {"=", &typeid(KrEqualOperator), 7},
    {"is", &typeid(KrIsOperator), 7},
    {"bitand", &typeid(KrBitAndOperator), 6},
    {"bitxor", &typeid(KrBitXorOperator), 5},
    {"bitor", &typeid(KrBitOrOperator), 4},
    {"and", &typeid(KrAndOperator), 3},
    {"or", &typeid(KrOrOperator), 2},
    {"wrap", &typeid(KrWrapOperator), 11},
    {"begins", &typeid(KrBeginsWithOperator), 8},
    {"ends", &typeid(KrEndsWithOperator), 8},
};

// Goes through the keyword row of each spelling, so it checks the word's id in the table as well
// as the class and rank the factory gives for that id. A wrong id on a synonym's row would surface
// here as the wrong class.
TEST_F(ExpressionFactoryTest, EveryOperatorWordMakesItsClassAndRank) {
  for (const OperatorCase &test : kOperatorCases) {
    SCOPED_TRACE(test.word);
    // Operator words are spread over several token types, so the lookup has to allow four of them,
    // where function words need only one.
    const KrKeywordEntry *row = ExpressionRow(
        test.word, {kKrTokenTypeUnaryOperator, kKrTokenTypeBinaryOperator, kKrTokenTypePlusMinus,
                    kKrTokenTypeOpenParen});
    // The row is dereferenced on the next line, so a word the table does not know must end the
    // test here. Unlike FunctionId, this path has no fallback id.
    ASSERT_NE(row, nullptr);
    KrExpression *node = KrNewOperator(row->id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(typeid(*node), *test.node_class) << typeid(*node).name();
    EXPECT_EQ(node->getRank(), test.rank);
    delete node;
  }
  // Ids that belong to no operator must give null and not some default node: zero, the largest
  // 16-bit value, and 30, where the table above names 29 different classes.
  for (uint16_t id : {uint16_t(0), uint16_t(30), uint16_t(0xFFFF)}) EXPECT_EQ(KrNewOperator(id), nullptr) << id;
}

// Of the arithmetic operators only plus and minus, which also stand as
// signs, say they are additive.
TEST_F(ExpressionFactoryTest, PlusAndMinusAloneAreAdditive) {
  // Uses operator ids directly, so this test does not depend on the keyword table.
  const std::pair<KrOperatorId, bool> kCases[] = {
      {kKrOperatorPlus, true}, {kKrOperatorMinus, true}, {kKrOperatorTimes, false}, {kKrOperatorOver, false},
      {kKrOperatorDiv, false}, {kKrOperatorMod, false}, {kKrOperatorWrap, false},
  };
  for (const auto &[id, additive] : kCases) {
    KrExpression *node = KrNewOperator(id);
    // The cast is a check in itself: all seven operators, wrap included, must derive from
    // KrArithmeticOperator, or the assertion below fails before isAdditive is called.
    auto *arithmetic = dynamic_cast<KrArithmeticOperator *>(node);
    ASSERT_NE(arithmetic, nullptr) << id;
    EXPECT_EQ(arithmetic->isAdditive(), additive) << id;
    delete node;
  }
}

// Pins the form and kind that a there node has straight from the factory, before anything has set
// them. Code that relies on these starting values would be affected by a change in the
// constructor, and this test makes such a change visible.
TEST_F(ExpressionFactoryTest, ThereIsStartsPlain) {
  KrExpression *node = KrNewOperator(kKrOperatorThere);
  auto *there = dynamic_cast<KrThereOperator *>(node);
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(there->getForm(), 3u);
  EXPECT_EQ(there->getKind(), kKrThereKindObject);
  delete node;
}

// A node still lacking an evaluation (the base's) says so and fails the
// evaluation.
TEST_F(ExpressionFactoryTest, AMissingEvaluationSaysSo) {
  // The base class can be created on its own, so its eval is not pure virtual. A derived class
  // that forgets to override it still compiles, and the gap only shows when the node is evaluated.
  KrExpression *node = new (std::nothrow) KrExpression;
  ASSERT_NE(node, nullptr);
  // The base evaluation is run with a context built from three null pointers, so the test needs no
  // object or handler around it.
  KrExecContext context(nullptr, nullptr, nullptr);
  KrExecValue value = {};
  // Capturing has to start before eval runs, or the message would go to the real stderr and the
  // captured text would be empty. GetCapturedStderr below ends the capture, so the two calls must
  // stay paired.
  testing::internal::CaptureStderr();
  node->eval(context, value);
  // The whole output is compared, including the final newline, so any extra or reworded text on
  // stderr fails the test.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: eval method for expression not implemented properly\n");
  // The message alone is not enough: the error has to be set in the context too, since that is
  // where a caller can find out that the value was not produced.
  EXPECT_TRUE(context.hasError());
  delete node;
}

}  // namespace
