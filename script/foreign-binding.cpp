// The binding-string grammar. Each part ends at the first occurrence of its
// separator in what remains; a missing separator leaves its part empty and
// the text to the next part. Language prefixes, "<builtin>", the Java
// accessors and the method names "new" and "interface" compare exactly;
// conventions, calling words and the thread word caselessly.
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/record.h"
#include "foundation/string.h"
#include "script/foreign-binding.h"

namespace {

using View = std::u16string_view;

const char *const kConventions[] = {"",         "default", "sysv",   "stdcall", "thiscall",
                                    "fastcall", "cdecl",   "pascal", "register"};

// Takes the text before the separator as the part and leaves what follows
// it; without the separator the part is empty and the text stays.
View Take(View &x_rest, char16_t separator) {
  size_t at = x_rest.find(separator);
  if (at == View::npos) return View();
  View part = x_rest.substr(0, at);
  x_rest.remove_prefix(at + 1);
  return part;
}

// Everything before the separator, or all of it; the rest follows it.
View Until(View &x_rest, char16_t separator) {
  size_t at = x_rest.find(separator);
  View part = x_rest.substr(0, at);
  x_rest = at == View::npos ? View() : x_rest.substr(at + 1);
  return part;
}

// The part before an optional "!" and the word after it, both ending at
// "?"; what follows the "?" stays for the thread word.
void TakeQualified(View &x_rest, View &r_part, View &r_word) {
  r_word = View();
  if (x_rest.find(u'!') != View::npos) {
    r_part = Take(x_rest, u'!');
    r_word = Until(x_rest, u'?');
  } else {
    r_part = Until(x_rest, u'?');
  }
}

bool IsExactly(View text, const char *word) {
  size_t i = 0;
  for (; word[i] != '\0'; ++i)
    if (i >= text.size() || text[i] != static_cast<unsigned char>(word[i])) return false;
  return i == text.size();
}

bool Make(View text, KrAutoValue<__KrString> &r_string) {
  return KrStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), r_string.out());
}

// Whether the text is the word, ignoring case as strings compare.
bool IsWord(View text, const char *word, bool &r_equal) {
  KrAutoValue<__KrString> string, other;
  if (!Make(text, string) || !KrStringCreateWithCString(word, other.out())) return false;
  r_equal = KrStringIsEqualTo(*string, *other, kKrStringOptionCompareCaseless);
  return true;
}

bool Refuse(const char *reason) {
  KrAutoValue<__KrString> text;
  if (!KrStringCreateWithCString(reason, text.out())) return false;
  return KrErrorThrowGeneric(*text);
}

bool CheckThread(View word, bool &r_ui) {
  r_ui = false;
  if (word.empty()) return true;
  if (!IsWord(word, "ui", r_ui)) return false;
  return r_ui || Refuse("unknown thread affinity specified in binding string");
}

bool CheckConvention(View word) {
  for (const char *name : kConventions) {
    bool equal;
    if (!IsWord(word, name, equal)) return false;
    if (equal) return true;
  }
  return Refuse("unknown calling convention");
}

// [library ">"] function ["!" convention] ["?" thread]
bool ParseC(View rest, KrScriptForeignBinding &r_binding) {
  View library = Take(rest, u'>');
  View function, convention;
  TakeQualified(rest, function, convention);
  if (!CheckConvention(convention)) return false;
  if (function.empty()) return Refuse("no function specified in binding string");
  if (!CheckThread(rest, r_binding.ui_thread)) return false;
  r_binding.convention = kKrScriptDefaultCallingConvention;
  return Make(library, r_binding.library) && Make(function, r_binding.function);
}

// [library ">"] class "." method ["?" thread]; a "+" before the method makes
// it a class method, a "-" or no sign an instance method.
bool ParseObjC(View rest, KrScriptForeignBinding &r_binding) {
  View library = Take(rest, u'>');
  View klass = Take(rest, u'.');
  View method = Until(rest, u'?');
  if (!CheckThread(rest, r_binding.ui_thread)) return false;
  if (!method.empty() && (method[0] == u'+' || method[0] == u'-')) {
    r_binding.class_method = method[0] == u'+';
    method.remove_prefix(1);
  }
  return Make(library, r_binding.library) && Make(klass, r_binding.function) && Make(method, r_binding.selector);
}

bool JavaCallType(View method, View accessor, View calling, KrJavaCallKind &r_type) {
  bool is_static = false, nonvirtual = false, instance = false;
  if (!IsWord(calling, "static", is_static) || !IsWord(calling, "nonvirtual", nonvirtual) ||
      !IsWord(calling, "instance", instance))
    return false;
  if (IsExactly(method, "new"))
    r_type = kKrJavaCallKindNew;
  else if (IsExactly(method, "interface"))
    r_type = kKrJavaCallKindInterface;
  else if (IsExactly(accessor, "get"))
    r_type = is_static ? kKrJavaCallKindGetStaticField : kKrJavaCallKindGetField;
  else if (IsExactly(accessor, "set"))
    r_type = is_static ? kKrJavaCallKindSetStaticField : kKrJavaCallKindSetField;
  else if (is_static)
    r_type = kKrJavaCallKindStatic;
  else if (nonvirtual)
    r_type = kKrJavaCallKindNonvirtual;
  else if (calling.empty() || instance)
    r_type = kKrJavaCallKindInstance;
  else
    return Refuse("unknown calling convention");
  return true;
}

// class ">" [accessor "."] name ["(" arguments ")" return] ["!" calling]
// ["?" thread]
bool ParseJava(View rest, KrScriptForeignBinding &r_binding) {
  View klass = Take(rest, u'>');
  View accessor = Take(rest, u'.');
  View signature, calling;
  TakeQualified(rest, signature, calling);
  View name = signature, arguments, result;
  size_t open = signature.find(u'(');
  if (open != View::npos) {
    name = signature.substr(0, open);
    size_t close = signature.find(u')', open);
    arguments = signature.substr(open, close == View::npos ? View::npos : close - open + 1);
    if (close != View::npos) result = signature.substr(close + 1);
  }
  if (!JavaCallType(name, accessor, calling, r_binding.java_call)) return false;
  if (!CheckThread(rest, r_binding.ui_thread)) return false;
  return Make(klass, r_binding.library) && Make(name, r_binding.function) && Make(arguments, r_binding.selector) &&
         Make(result, r_binding.return_signature);
}

}  // namespace

bool KrScriptParseForeignBinding(__KrString *binding, KrScriptForeignBinding &r_binding) {
  std::u16string units(KrStringGetLength(binding), u'\0');
  KrStringGetChars(binding, {0, static_cast<uint32_t>(units.size())}, units.data());
  View text(units);
  r_binding.language = KrScriptLanguageNone;
  if (IsExactly(text, "<builtin>")) {
    r_binding.language = KrScriptLanguageBuiltin;
    return Make(View(), r_binding.library) && Make(View(), r_binding.function);
  }
  bool prefixed = text.find(u':') != View::npos;
  View language = Take(text, u':');
  if (!prefixed || IsExactly(language, "c")) {
    if (!ParseC(text, r_binding)) return false;
    r_binding.language = KrScriptLanguageC;
    return true;
  }
  if (IsExactly(language, "objc")) {
    if (!ParseObjC(text, r_binding)) return false;
    r_binding.language = KrScriptLanguageObjC;
    return true;
  }
  if (IsExactly(language, "java")) {
    if (!ParseJava(text, r_binding)) return false;
    r_binding.language = KrScriptLanguageJava;
    return true;
  }
  return Make(language, r_binding.library) && Make(text, r_binding.function);
}

bool KrScriptForeignBindingIsShimIndex(__KrString *binding, int32_t &r_index) {
  return KrTypeConvertStringToLongInteger(binding, r_index);
}
