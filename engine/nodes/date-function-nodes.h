// The function nodes of the clock and the date forms: date, time,
// dateFormat, monthNames, weekdayNames (texts), and milliseconds, seconds
// and ticks (numbers). Each takes no parameters: the bare word after "the",
// else the word followed by "()".
#pragma once

#include "engine/exec/dates.h"
#include "engine/nodes/engine-function-nodes.h"

class KrDateFunction final : public KrEngineNoParameterFunction<__KrString *, KrDatesEvalDateFunction> {};
class KrDateformatFunction final : public KrEngineNoParameterFunction<__KrString *, KrDatesEvalDateFormatFunction> {};
class KrMonthnamesFunction final : public KrEngineNoParameterFunction<__KrString *, KrDatesEvalMonthNamesFunction> {};
class KrTimeFunction final : public KrEngineNoParameterFunction<__KrString *, KrDatesEvalTimeFunction> {};
class KrWeekdaynamesFunction final
    : public KrEngineNoParameterFunction<__KrString *, KrDatesEvalWeekdayNamesFunction> {};
class KrMillisecFunction final : public KrEngineNoParameterFunction<double, KrDatesEvalMilliseconds> {};
class KrSecFunction final : public KrEngineNoParameterFunction<double, KrDatesEvalSeconds> {};
class KrTickFunction final : public KrEngineNoParameterFunction<double, KrDatesEvalTicks> {};
