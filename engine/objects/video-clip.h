// The video clip: a movie file's bytes kept in its stack. Nothing here
// plays them; the clip holds them so that they travel with the stack.
#pragma once

#include <cstdint>

#include "engine/objects/object.h"

class KrStream;

class KrVideoClip : public KrObject {
 public:
  KrVideoClip() = default;
  // The bytes are copied; a copy that cannot have them is empty.
  KrVideoClip(const KrVideoClip &other);
  ~KrVideoClip() override;

  uint32_t getType() const override { return kKrObjectTypeVideoClip; }
  const char *getTypeName() const override { return "videoclip"; }
  bool visitSelf(uint32_t part, KrObjectVisitor *visitor) override { return visitor->onVideoClip(this); }

  uint32_t getSize() const { return m_size; }
  const uint8_t *getBytes() const { return m_data; }

  // Takes the whole file's bytes, and the file's last path component as
  // its name; false, the clip unchanged, for an empty file, one of 1 GiB or
  // more, or one that cannot be read.
  bool importFromFile(__KrString *path, KrStream *stream);

 private:
  uint8_t *m_data = nullptr;
  uint32_t m_size = 0;
};
