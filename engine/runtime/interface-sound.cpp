// The end of a played sound: the clip is let go, the waiting stack hears
// "playStopped", and a clip made only for the one play is deleted.
#include "engine/runtime/interface.h"
#include "engine/runtime/predefined-names.h"

KrHeldObject KrPlayingAudioClip;
KrHeldObject KrPlayStack;

void KrSoundPoll() {
  KrObject *clip = KrPlayingAudioClip.get();
  if (clip != nullptr && !KrTheInterfaceServices->playAudioClip(clip))
    KrSoundFinish();
}

void KrSoundStop() {
  KrObject *clip = KrPlayingAudioClip.get();
  if (clip == nullptr) return;
  KrTheInterfaceServices->stopAudioClip(clip);
  KrSoundFinish();
}

void KrSoundFinish() {
  KrObject *clip = KrPlayingAudioClip.get();
  KrPlayingAudioClip.clear();
  if (clip == nullptr) return;
  KrInterfaceServices &services = *KrTheInterfaceServices;
  if (KrObject *stack = KrPlayStack.get()) {
    KrPlayStack.clear();
    KrObject *card = services.getCurrentCard(stack);
    KrAutoValue<__KrString> name;
    if (card != nullptr && services.getShortName(clip, name.out())) {
      __KrValue *arguments[] = {*name};
      services.send(card, KrNamePlayStopped, arguments, 1);
    }
  }
  if (services.isDisposable(clip)) services.deleteObject(clip);
}
