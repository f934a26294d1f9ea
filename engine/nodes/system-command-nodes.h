// The statements that reach the system and the media: kill and launch
// processes, rename files, compact stacks, secure sockets, exchange events
// with other programs (reply, request), encrypt and decrypt, play and
// prepare sounds, videos, players and images, record sound, and stop what
// start began. Each node owns what it parsed and hands the work to one
// operation of the files, network, security, engine, interface or
// multimedia domain.
#pragma once

#include <cstdint>

#include "engine/script/chunk.h"
#include "engine/script/expression.h"

// kill [signal] process name.
class KrKillCommand final : public KrStatement {
 public:
  ~KrKillCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool hasSignal() const { return m_signal != nullptr; }

 private:
  KrExpression *m_signal = nullptr;
  KrExpression *m_name = nullptr;
};

// launch [document|url] d [in widget], launch p, launch d with p.
class KrLaunchCommand final : public KrStatement {
 public:
  ~KrLaunchCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isUrl() const { return m_url; }
  bool hasProgram() const { return m_program != nullptr; }
  bool hasDocument() const { return m_document != nullptr; }
  bool hasWidget() const { return m_widget != nullptr; }

 private:
  // The document, or the URL of the url form.
  KrExpression *m_document = nullptr;
  KrExpression *m_program = nullptr;
  KrChunk *m_widget = nullptr;
  bool m_url = false;
};

// rename [file|folder] old [to] new.
class KrRenameCommand final : public KrStatement {
 public:
  ~KrRenameCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrExpression *m_old_path = nullptr;
  KrExpression *m_new_path = nullptr;
};

// compact stack.
class KrCompactCommand final : public KrStatement {
 public:
  ~KrCompactCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

 private:
  KrChunk *m_object = nullptr;
};

// secure socket s [with verification [for host h]] [without verification].
class KrSecureCommand final : public KrStatement {
 public:
  ~KrSecureCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool verifies() const { return m_verification; }
  bool hasHost() const { return m_host != nullptr; }

 private:
  KrExpression *m_socket = nullptr;
  KrExpression *m_host = nullptr;
  bool m_verification = true;
};

// reply [error] text [with [keyword] k].
class KrReplyCommand final : public KrStatement {
 public:
  ~KrReplyCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isError() const { return m_error; }
  bool hasKeyword() const { return m_keyword != nullptr; }

 private:
  KrExpression *m_text = nullptr;
  KrExpression *m_keyword = nullptr;
  bool m_error = false;
};

// request appleevent kind [with [keyword] data], request e [from] [of]
// [program] p.
class KrRequestCommand final : public KrStatement {
 public:
  ~KrRequestCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  // The event word's id; 0 for the program form.
  uint16_t getEventKind() const { return m_event_kind; }

 private:
  KrExpression *m_expression = nullptr;
  // The program, or the event's data.
  KrExpression *m_program = nullptr;
  uint16_t m_event_kind = 0;
};

// encrypt and decrypt: with a named cipher by password (salted) or by key,
// or with RSA by a public or private key.
class KrEncryptCommand final : public KrStatement {
 public:
  explicit KrEncryptCommand(bool decrypt) : m_decrypt(decrypt) {}
  ~KrEncryptCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool isDecrypt() const { return m_decrypt; }
  bool isRsa() const { return m_rsa; }
  bool isPasswordMode() const { return m_password_mode; }
  // Public 0, private 2.
  uint16_t getRsaKeyKind() const { return m_rsa_key_kind; }
  bool hasSalt() const { return m_salt != nullptr; }
  bool hasIv() const { return m_iv != nullptr; }
  bool hasKeySize() const { return m_key_size != nullptr; }
  bool hasPassphrase() const { return m_passphrase != nullptr; }

 private:
  KrParseStatus parseRsa(KrScriptPoint &reader);
  KrParseStatus parseCipher(KrScriptPoint &reader);
  void execRsa(KrExecContext &context);
  void execCipher(KrExecContext &context);

  KrExpression *m_source = nullptr;
  KrExpression *m_cipher = nullptr;
  KrExpression *m_key = nullptr;
  KrExpression *m_key_size = nullptr;
  KrExpression *m_salt = nullptr;
  KrExpression *m_iv = nullptr;
  KrExpression *m_rsa_key = nullptr;
  KrExpression *m_passphrase = nullptr;
  uint16_t m_rsa_key_kind = 0;
  bool m_password_mode = false;
  bool m_rsa = false;
  bool m_decrypt;
};

// play and prepare: an audio clip (the default), a video clip or a player,
// by name or id, with the controls of a video or player (pause, resume,
// step, stop); prepare also takes an image or an image file.
class KrPlayCommand final : public KrStatement {
 public:
  explicit KrPlayCommand(bool prepare) : m_prepare(prepare) {}
  ~KrPlayCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;

  bool isPrepare() const { return m_prepare; }
  // A player's card (46) or background (45).
  uint16_t getOwnerType() const { return m_owner_type; }
  // By name (28) or by id (27), as the multimedia domain counts them.
  uint32_t getNameKind() const { return m_name_kind; }
  bool isAudioClip() const { return m_audio_clip; }
  bool isVideoClip() const { return m_video_clip; }
  bool isPlayer() const { return m_player; }
  bool isLooping() const { return m_looping; }
  bool hasClip() const { return m_clip != nullptr; }
  bool hasStack() const { return m_stack != nullptr; }
  bool preparesImage() const { return m_image_reference != nullptr || m_image_file != nullptr; }
  // The action on a video or player, as the multimedia domain numbers them.
  uint32_t getAction() const;

 private:
  KrParseStatus parseImage(KrScriptPoint &reader, bool &r_done);
  KrParseStatus parseWords(KrScriptPoint &reader);
  KrParseStatus parseClauses(KrScriptPoint &reader);
  void execImage(KrExecContext &context);
  void execClip(KrExecContext &context);

  KrExpression *m_clip = nullptr;
  KrExpression *m_tempo = nullptr;
  // The position of a video, or the notes of an audio clip.
  KrExpression *m_position = nullptr;
  KrExpression *m_options = nullptr;
  KrChunk *m_stack = nullptr;
  KrChunk *m_image_reference = nullptr;
  KrExpression *m_image_file = nullptr;
  uint32_t m_name_kind = 28;
  uint16_t m_owner_type = 46;
  bool m_audio_clip = false;
  bool m_video_clip = false;
  bool m_player = false;
  bool m_pause = false;
  bool m_resume = false;
  bool m_step_forward = false;
  bool m_step_back = false;
  bool m_stop = false;
  bool m_looping = false;
  bool m_prepare;
};

// record [sound] [file] path, record pause, record resume.
class KrRecordCommand final : public KrStatement {
 public:
  ~KrRecordCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  bool isPause() const { return m_pause; }
  bool isResume() const { return !m_pause && m_path == nullptr; }

 private:
  KrExpression *m_path = nullptr;
  bool m_pause = false;
};

// stop (or release) drag, editing, moving, a player, playing, recording, a
// session, or using a library stack or font file.
class KrReleaseCommand final : public KrStatement {
 public:
  // The stop words (table 26).
  enum Word : uint16_t {
    kDrag = 1,
    kEditing = 2,
    kMoving = 3,
    kPlayer = 4,
    kPlaying = 5,
    kRecording = 6,
    kSession = 7,
    kUsing = 8,
  };

  ~KrReleaseCommand() override;
  KrParseStatus parse(KrScriptPoint &reader) override;
  KrExecStatus exec(KrExecContext &context) override;
  uint16_t getWord() const { return m_word; }
  bool hasObject() const { return m_object != nullptr; }
  bool hasFontFile() const { return m_font_file != nullptr; }
  bool hasLibraryName() const { return m_library != nullptr; }

 private:
  KrParseStatus parseUsing(KrScriptPoint &reader);
  void execEditing(KrExecContext &context, KrObject *object);
  void execUsing(KrExecContext &context);

  uint16_t m_word = 0;
  KrChunk *m_object = nullptr;
  KrExpression *m_library = nullptr;
  KrExpression *m_font_file = nullptr;
};
