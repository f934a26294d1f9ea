// The numeric function nodes: rounding, trigonometry, exponentials and
// logarithms, random, annuity, atan2, compound, baseconvert and the
// statistics over a list of numbers.
#pragma once

#include "engine/nodes/function-nodes.h"

class KrAbsFunction final : public KrFunctionNode<1> {};
class KrAcosFunction final : public KrFunctionNode<1> {};
class KrAnnuityFunction final : public KrFunctionNode<2> {};
class KrAsinFunction final : public KrFunctionNode<1> {};
class KrAtan2Function final : public KrFunctionNode<2> {};
class KrAtanFunction final : public KrFunctionNode<1> {};
class KrAverageDeviationFunction final : public KrFunctionNode<1> {};
class KrAverageFunction final : public KrFunctionNode<1> {};
class KrBaseConvertFunction final : public KrFunctionNode<3> {};
class KrCeilFunction final : public KrFunctionNode<1> {};
class KrCompoundFunction final : public KrFunctionNode<2> {};
class KrCosFunction final : public KrFunctionNode<1> {};
class KrExp10Function final : public KrFunctionNode<1> {};
class KrExp1Function final : public KrFunctionNode<1> {};
class KrExp2Function final : public KrFunctionNode<1> {};
class KrExpFunction final : public KrFunctionNode<1> {};
class KrFloorFunction final : public KrFunctionNode<1> {};
class KrGeometricMeanFunction final : public KrFunctionNode<1> {};
class KrHarmonicMeanFunction final : public KrFunctionNode<1> {};
class KrLn1Function final : public KrFunctionNode<1> {};
class KrLnFunction final : public KrFunctionNode<1> {};
class KrLog10Function final : public KrFunctionNode<1> {};
class KrLog2Function final : public KrFunctionNode<1> {};
class KrMaxFunction final : public KrFunctionNode<1> {};
class KrMedianFunction final : public KrFunctionNode<1> {};
class KrMinFunction final : public KrFunctionNode<1> {};
class KrPopulationStandardDeviationFunction final : public KrFunctionNode<1> {};
class KrPopulationVarianceFunction final : public KrFunctionNode<1> {};
class KrRandomFunction final : public KrFunctionNode<1> {};
class KrRoundFunction final : public KrFunctionNode<2> {};
class KrSampleStandardDeviationFunction final : public KrFunctionNode<1> {};
class KrSampleVarianceFunction final : public KrFunctionNode<1> {};
class KrSinFunction final : public KrFunctionNode<1> {};
class KrSqrtFunction final : public KrFunctionNode<1> {};
class KrStatRoundFunction final : public KrFunctionNode<2> {};
class KrSumFunction final : public KrFunctionNode<1> {};
class KrTanFunction final : public KrFunctionNode<1> {};
class KrTruncFunction final : public KrFunctionNode<1> {};
