// The function nodes of the multimedia domain: the sound and the videos
// being played, the player back end's version and effects, the recording
// queries and media-control command strings.
#pragma once

#include "engine/exec/multimedia.h"
#include "engine/nodes/engine-function-nodes.h"

class KrMovieFunction final : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalMovie> {};
class KrQteffectsFunction final : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalQTEffects> {};
class KrQtversionFunction final : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalQTVersion> {};
class KrRecordcompressiontypesFunction final
    : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalRecordCompressionTypes> {};
class KrRecordformatsFunction final : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalRecordFormats> {
};
class KrRecordloudnessFunction final : public KrEngineNoParameterFunction<int32_t, KrMultimediaEvalRecordLoudness> {};
class KrSoundFunction final : public KrEngineNoParameterFunction<__KrString *, KrMultimediaEvalSound> {};

// mciSendString: one command text.
class KrMcisendstringFunction final : public KrFunctionNode<1> {
 public:
  KrParseStatus parse(KrScriptPoint &reader, bool the_read) override;
  void eval(KrExecContext &context, KrExecValue &r_value) override;
};
