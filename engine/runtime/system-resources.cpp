// Resources, resource forks, the process type and events between programs,
// through the platform's resource extension. Windows has none: each wrapper
// then answers "not supported", in its error output or as the result.
#include "engine/runtime/system-private.h"

namespace {

KrResourceSystemExtension *Extension() {
  return static_cast<KrResourceSystemExtension *>(KrTheSystem->getExtension(kKrSystemResourceExtension));
}

// The answer of an operation with an error output; a true answer always
// comes with every output set.
bool ErrorNotSupported(__KrString *&r_error) {
  r_error = KrValueRetain(KrSTR("not supported"));
  return true;
}

// The answer of an operation that reports as the result.
bool ResultNotSupported(bool answer) {
  KrSystemSetResult("not supported");
  return answer;
}

}  // namespace

bool KrSystemSetResource(__KrString *path, __KrString *type, __KrString *id, __KrString *name, __KrString *flags,
                         __KrData *value, __KrString *&r_error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return ErrorNotSupported(r_error);
  KrSystemNativePath native;
  return native.make(path) && extension->setResource(native.get(), type, id, name, flags, value, r_error);
}

bool KrSystemGetResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrData *&r_value,
                         __KrString *&r_error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) {
    r_value = KrValueRetain(kKrEmptyData);
    return ErrorNotSupported(r_error);
  }
  KrSystemNativePath native;
  return native.make(path) && extension->getResource(native.get(), type, id_or_name, r_value, r_error);
}

bool KrSystemGetResources(__KrString *path, __KrString *type, __KrString *&r_list, __KrString *&r_error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) {
    r_list = KrValueRetain(kKrEmptyString);
    return ErrorNotSupported(r_error);
  }
  KrSystemNativePath native;
  return native.make(path) && extension->getResources(native.get(), type, r_list, r_error);
}

bool KrSystemCopyResource(__KrString *source, __KrString *destination, __KrString *type, __KrString *id_or_name,
                          __KrString *new_id, __KrString *&r_error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return ErrorNotSupported(r_error);
  KrSystemNativePath native_source, native_destination;
  return native_source.make(source) && native_destination.make(destination) &&
         extension->copyResource(native_source.get(), native_destination.get(), type, id_or_name, new_id, r_error);
}

bool KrSystemDeleteResource(__KrString *path, __KrString *type, __KrString *id_or_name, __KrString *&r_error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return ErrorNotSupported(r_error);
  KrSystemNativePath native;
  return native.make(path) && extension->deleteResource(native.get(), type, id_or_name, r_error);
}

void KrSystemCopyResourceFork(__KrString *source, __KrString *destination) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return;
  KrSystemNativePath native_source, native_destination;
  if (native_source.make(source) && native_destination.make(destination))
    extension->copyResourceFork(native_source.get(), native_destination.get());
}

bool KrFileLoadResourceFork(__KrString *path, __KrData *&r_data) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return ResultNotSupported(false);
  KrSystemNativePath native;
  return native.make(path) && extension->loadResourceFork(native.get(), r_data);
}

bool KrFileSaveResourceFork(__KrString *path, __KrData *data) {
  KrResourceSystemExtension *extension = Extension();
  if (extension == nullptr) return ResultNotSupported(false);
  KrSystemNativePath native;
  return native.make(path) && extension->saveResourceFork(native.get(), data);
}

bool KrSystemGetProcessType(__KrString *&r_type) {
  KrResourceSystemExtension *extension = Extension();
  if (extension != nullptr) return extension->getProcessType(r_type);
  r_type = KrValueRetain(kKrEmptyString);
  return ResultNotSupported(true);
}

bool KrSystemSetProcessType(__KrString *type) {
  KrResourceSystemExtension *extension = Extension();
  return extension != nullptr ? extension->setProcessType(type) : ResultNotSupported(true);
}

void KrSystemSendToProgram(__KrString *program, __KrString *event_type, __KrString *message, bool wait_for_reply) {
  KrResourceSystemExtension *extension = Extension();
  if (extension != nullptr)
    extension->sendToProgram(program, event_type, message, wait_for_reply);
  else
    ResultNotSupported(false);
}

void KrSystemReply(__KrString *text, __KrString *keyword, bool error) {
  KrResourceSystemExtension *extension = Extension();
  if (extension != nullptr)
    extension->reply(text, keyword, error);
  else
    ResultNotSupported(false);
}

void KrSystemRequestEvent(__KrString *text, uint16_t item, __KrString *&r_text) {
  KrResourceSystemExtension *extension = Extension();
  if (extension != nullptr) return extension->requestEvent(text, item, r_text);
  r_text = KrValueRetain(kKrEmptyString);
  ResultNotSupported(false);
}

bool KrSystemRequestFromProgram(__KrString *text, __KrString *program, __KrString *&r_text) {
  KrResourceSystemExtension *extension = Extension();
  if (extension != nullptr) return extension->requestFromProgram(text, program, r_text);
  r_text = KrValueRetain(kKrEmptyString);
  return ResultNotSupported(true);
}

KrHook<bool(__KrString *&r_path)> KrSystemDefaultStackFileHook;
KR_WIRING_SLOT(KrSystemDefaultStackFileHook);

void KrSystemGetResourcesFolder(bool use_special_folder, __KrString *&r_path) {
  if (use_special_folder) {
    if (!KrSystemGetSpecialFolder(KrSTR("resources"), r_path)) r_path = KrValueRetain(kKrEmptyString);
    return;
  }
  __KrString *file;
  if (!KrSystemDefaultStackFileHook(file)) {
    r_path = KrValueRetain(kKrEmptyString);
    return;
  }
  uint32_t slash;
  if (!KrStringLastIndexOfChar(file, u'/', KrStringGetLength(file), kKrStringOptionCompareExact, slash))
    slash = KrStringGetLength(file);
  if (!KrStringCopySubstringAndRelease(file, {0, slash}, r_path)) {
    KrValueRelease(file);
    r_path = KrValueRetain(kKrEmptyString);
  }
}
