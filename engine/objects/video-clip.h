// The video clip: a movie file's bytes kept in its stack, with a frame rate
// and a scale for playing it. The clip never decodes them: to play it, the
// bytes are written to a temporary file that a player opens.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

class KrStream;

// Bits of the object flags word with a video clip meaning.
enum : uint32_t {
  // The frame rate is set (the record then carries it).
  kKrVideoClipFlagFrameRate = 0x4000,
  // The scale is set (the record then carries it).
  kKrVideoClipFlagScale = 0x8000,
  kKrVideoClipFlagDontRefresh = 0x10000,
};

class KrVideoClip : public KrObject {
 public:
  KrVideoClip() = default;
  // The bytes are copied; a copy that cannot have them is empty.
  KrVideoClip(const KrVideoClip &other);
  ~KrVideoClip() override;

  uint32_t getType() const override { return kKrObjectTypeVideoClip; }
  const char *getTypeName() const override { return "videoclip"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onVideoClip(this); }
  const KrPropertyTable *getPropertyTable() override;

  uint32_t getSize() const { return m_size; }
  const uint8_t *getBytes() const { return m_data; }
  // Takes a copy of the bytes in place of the old ones; false, with the
  // error pending and the old bytes kept, when memory runs out.
  bool setBytes(const uint8_t *bytes, uint32_t count);
  double getScale() const { return m_scale; }
  void setScale(double scale);
  // Meaningful while kKrVideoClipFlagFrameRate is set.
  uint16_t getFrameRate() const { return m_frame_rate; }
  // Null for none.
  void setFrameRate(const uint16_t *rate);

  // Takes the whole file's bytes, and the file's last path component as
  // its name; false, the clip unchanged, for an empty file, one of 1 GiB or
  // more, or one that cannot be read.
  bool importFromFile(__KrString *path, KrStream *stream);
  // Writes the bytes to a new temporary file, whose path it answers; the
  // caller deletes the file. False, no file left behind, for a clip without
  // bytes or a write that fails.
  bool writeToTemporaryFile(__KrString *&r_path) const;

  // Tag 21's body: the object record, the bytes, then the frame rate and
  // the scale when they are set.
  KrIOStatus save(KrStream *stream, uint32_t part, bool force_extended, uint32_t version) override;
  KrIOStatus load(KrStream *stream, uint32_t version) override;

 private:
  double m_scale = 1.0;
  uint16_t m_frame_rate = 0;
  uint8_t *m_data = nullptr;
  uint32_t m_size = 0;
};
