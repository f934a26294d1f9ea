// The remembered command line, and the splitting of a Windows command line by
// the rules of the shell's own splitter (CommandLineToArgvW).
#include "foundation/proper-list.h"
#include "foundation/string.h"
#include "foundation/system-private.h"
#include "foundation/system.h"

namespace {

__KrString *s_name = nullptr;
__KrProperList *s_arguments = nullptr;
__KrString *s_filename = nullptr;

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// Reads a command line up to its end or its first NUL, one argument at a time.
class Splitter {
 public:
  Splitter(const char16_t *line, uint32_t count) : m_at(line), m_end(line + count) {
    for (const char16_t *unit = line; unit < m_end; ++unit)
      if (*unit == 0) m_end = unit;
  }

  bool AtEnd() const { return m_at == m_end; }

  void SkipBlanks() {
    while (m_at < m_end && IsBlank(*m_at)) ++m_at;
  }

  // The program name takes no escapes: a quoted name ends at the next quote,
  // a bare one at the first blank.
  bool ReadName(__KrString *&r_name) {
    const char16_t *start = m_at;
    const char16_t *stop;
    if (m_at < m_end && *m_at == u'"') {
      start = ++m_at;
      while (m_at < m_end && *m_at != u'"') ++m_at;
      stop = m_at;
      if (m_at < m_end) ++m_at;
    } else {
      while (m_at < m_end && !IsBlank(*m_at)) ++m_at;
      stop = m_at;
    }
    return KrStringCreateWithChars(start, static_cast<uint32_t>(stop - start), r_name);
  }

  // An argument: 2n backslashes before a quote give n backslashes and the
  // quote opens or closes quoting, 2n+1 give n and a literal quote; other
  // backslashes are literal. Within a run of quotes every third one is a
  // literal quote, and a run that leaves two pending closes the quoting.
  bool ReadArgument(__KrString *&r_argument) {
    KrAutoValue<__KrString> argument;
    if (!KrStringCreateMutable(0, argument.out())) return false;
    uint32_t backslashes = 0;
    uint32_t quotes = 0;
    while (m_at < m_end && !(quotes == 0 && IsBlank(*m_at))) {
      char16_t unit = *m_at++;
      if (unit == u'\\') {
        ++backslashes;
        continue;
      }
      if (unit != u'"') {
        if (!AppendBackslashes(argument.get(), backslashes) || !KrStringAppendChars(argument.get(), &unit, 1))
          return false;
        backslashes = 0;
        continue;
      }
      if (!AppendBackslashes(argument.get(), backslashes / 2)) return false;
      bool escaped = backslashes % 2 == 1;
      backslashes = 0;
      if (escaped && !KrStringAppendChars(argument.get(), u"\"", 1)) return false;
      if (!escaped) ++quotes;
      for (; m_at < m_end && *m_at == u'"'; ++m_at) {
        if (++quotes == 3) {
          if (!KrStringAppendChars(argument.get(), u"\"", 1)) return false;
          quotes = 0;
        }
      }
      if (quotes == 2) quotes = 0;
    }
    if (!AppendBackslashes(argument.get(), backslashes)) return false;
    return KrStringCopyAndRelease(argument.take(), r_argument);
  }

 private:
  static bool AppendBackslashes(__KrString *argument, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
      if (!KrStringAppendChars(argument, u"\\", 1)) return false;
    return true;
  }

  const char16_t *m_at;
  const char16_t *m_end;
};

bool CreateWithUTF8(const char *text, __KrString *&r_string) {
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return KrStringCreateWithBytes(text, length, kKrStringEncodingUTF8, false, r_string);
}

bool CopyOrEmpty(__KrString *remembered, __KrString *&r_copy) {
  return KrStringCopy(remembered != nullptr ? remembered : kKrEmptyString, r_copy);
}

}  // namespace

void KrSCommandLineClear() {
  KrValueRelease(s_name);
  KrValueRelease(s_arguments);
  KrValueRelease(s_filename);
  s_name = nullptr;
  s_arguments = nullptr;
  s_filename = nullptr;
}

bool KrSCommandLineSplit(const char16_t *line, uint32_t count, __KrString *&r_name, __KrProperList *&r_arguments) {
  Splitter splitter(line, count);
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  if (!splitter.ReadName(name.out()) || !KrProperListCreateMutable(arguments.out())) return false;
  for (splitter.SkipBlanks(); !splitter.AtEnd(); splitter.SkipBlanks()) {
    KrAutoValue<__KrString> argument;
    if (!splitter.ReadArgument(argument.out()) || !KrProperListPushElementOntoBack(arguments.get(), argument.get()))
      return false;
  }
  if (!KrProperListCopyAndRelease(arguments.get(), r_arguments)) return false;
  arguments.take();
  r_name = name.take();
  return true;
}

bool KrSCommandLineCapture(uint32_t argc, const char *const *argv) {
  KrAutoValue<__KrString> name;
  KrAutoValue<__KrProperList> arguments;
  if (argc == 0) {
    name.reset(KrValueRetain(kKrEmptyString));
  } else if (!CreateWithUTF8(argv[0], name.out())) {
    return false;
  }
  if (!KrProperListCreateMutable(arguments.out())) return false;
  for (uint32_t i = 1; i < argc; ++i) {
    KrAutoValue<__KrString> argument;
    if (!CreateWithUTF8(argv[i], argument.out()) || !KrProperListPushElementOntoBack(arguments.get(), argument.get()))
      return false;
  }
  KrAutoValue<__KrProperList> list;
  if (!KrProperListCopy(arguments.get(), list.out())) return false;
  return KrSCommandLineSetName(name.get()) && KrSCommandLineSetArguments(list.get());
}

bool KrSCommandLineSetName(__KrString *name) {
  KrValueAssign(s_name, name);
  return true;
}

bool KrSCommandLineSetArguments(__KrProperList *arguments) {
  KrValueAssign(s_arguments, arguments);
  return true;
}

bool KrSCommandLineSetFilename(__KrString *filename) {
  KrValueAssign(s_filename, filename);
  return true;
}

bool KrSCommandLineGetName(__KrString *&r_name) { return CopyOrEmpty(s_name, r_name); }

bool KrSCommandLineGetFilename(__KrString *&r_filename) { return CopyOrEmpty(s_filename, r_filename); }

bool KrSCommandLineGetArguments(__KrProperList *&r_arguments) {
  return KrProperListCopy(s_arguments != nullptr ? s_arguments : kKrEmptyProperList, r_arguments);
}

bool KrSInfoGetArchitecture(__KrString *&r_architecture) {
  return KrStringCreateWithCString("x86_64", r_architecture);
}
