// uniEncode and uniDecode in the legacy language charsets over the Windows
// system's code pages, against the bytes python3's codecs give for the code
// page of each language.
#include "engine/exec/strings.h"
#include "engine/exec/tests/strings-fixture.h"
#include "engine/runtime/system.h"
#include "engine/win32/system-interface-win32.h"
#include "foundation/name.h"
#include "foundation/string.h"

namespace {

class StringsLanguageTest : public KrStringsTest {
 protected:
  void SetUp() override {
    KrStringsTest::SetUp();
    // The system object lives as long as the program, as the engine's does.
    static KrSystemInterface *const s_system = KrSystemInterfaceCreate();
    // The static is set up in the first test's SetUp and reused by later ones, so the global is
    // only pointed at it again.
    KrTheSystem = s_system;
  }
  void TearDown() override {
    // The object is detached but not destroyed, since the static still refers to it and the next
    // SetUp installs it again.
    KrTheSystem = KrSystemNone();
    KrStringsTest::TearDown();
  }
  // Lays out UTF-16 units low byte first, whatever the host's byte order: U+041F becomes 1F 04. A
  // character outside the basic plane would give two units, so four bytes.
  static KrTestBytes unitBytes(const std::u16string &text) {
    KrTestBytes bytes;
    for (char16_t unit : text) {
      bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
      bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    return bytes;
  }
};

TEST_F(StringsLanguageTest, EachLanguageUsesItsCodePage) {
  struct Case {
    const char *language;
    std::u16string text;
    const char *bytes;
  };
  // The bytes are in hexadecimal. "chinese" and "simpleChinese" share one text but not its bytes,
  // a4a4a4e5 against d6d0cec4, so a mix-up of the two code pages would show. The utf8 row takes
  // three bytes for each character.
  const Case kCases[] = {
      {"russian", u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", "cff0e8e2e5f22c20ece8f0"},  // cp1251
      {"bulgarian", u"\u0417\u0434\u0440\u0430\u0432\u0435\u0439", "c7e4f0e0e2e5e9"},                   // cp1251
      {"ukrainian", u"\u041f\u0440\u0438\u0432\u0456\u0442", "cff0e8e2b3f2"},                            // cp1251
      {"greek", u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", "cae1ebe7ecddf1e1"},                // cp1253
      {"hebrew", u"\u05e9\u05dc\u05d5\u05dd", "f9ece5ed"},                                               // cp1255
      {"arabic", u"\u0645\u0631\u062d\u0628\u0627", "e3d1cdc8c7"},                                       // cp1256
      {"turkish", u"G\u00fcnayd\u0131n", "47fc6e617964fd6e"},                                            // cp1254
      {"polish", u"Dzie\u0144 dobry", "447a6965f120646f627279"},                                         // cp1250
      {"thai", u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", "cac7d1cab4d5"},                                 // cp874
      {"japanese", u"\u65e5\u672c\u8a9e", "93fa967b8cea"},                                               // cp932
      {"korean", u"\uc548\ub155", "bec8b3e7"},                                                           // cp949
      {"chinese", u"\u4e2d\u6587", "a4a4a4e5"},                                                          // cp950
      {"simpleChinese", u"\u4e2d\u6587", "d6d0cec4"},                                                    // cp936
      {"ansi", u"caf\u00e9 \u20ac", "636166e92080"},                                                     // cp1252
      {"English", u"na\u00efve", "6e61ef7665"},                                                          // cp1252
      {"utf8", u"\u65e5\u672c", "e697a5e69cac"},
  };
  for (const Case &test : kCases) {
    KrAutoValue<__KrName> language;
    // The temporary string lives until the end of the full expression, so it is still valid while
    // KrNameCreate runs.
    ASSERT_TRUE(KrNameCreate(KrAutoValue<__KrString>(KrTestString(test.language)).get(), language.out()));
    KrAutoValue<__KrData> units, bytes_back;
    // The direction is easy to get backwards: encoding turns the charset's bytes into UTF-16, and
    // decoding turns UTF-16 into the charset's bytes. For "russian", cf goes in and 1F 04 comes
    // out.
    ASSERT_TRUE(KrStringsEvalUniEncodeLanguage(context, KrAutoValue<__KrData>(data(hex(test.bytes))).get(),
                                               language.get(), units.out()))
        << test.language;
    EXPECT_EQ(bytes(units.get()), unitBytes(test.text)) << test.language;
    // Decodes what encoding just produced and not the table's text, so the last check is a round
    // trip back to the starting bytes. A failed call ends the test at that language, while a mere
    // difference in bytes lets the remaining rows run.
    ASSERT_TRUE(KrStringsEvalUniDecodeLanguage(context, units.get(), language.get(), bytes_back.out()))
        << test.language;
    EXPECT_EQ(bytes(bytes_back.get()), hex(test.bytes)) << test.language;
  }
}

}  // namespace
