// HeadlessAudio: recording voices on top of the shared mixer.
#include "platform/headless/HeadlessAudio.h"

namespace tarvane {

namespace {
// Each RecordingVoice override passes the request to MixerVoice first and then appends a
// VoiceCall, so the volume and pitch it reads back are those after the change. HeadlessAudio makes
// its voices through NewVoice and hands them out by index, and tests read or clear their calls.
std::string NameOf(const ClipRef& clip) {
    return clip ? clip->Name() : std::string();
}
}  // namespace

void RecordingVoice::SetVolume(float v) {
    // Music fades set the volume every frame: only changes are worth a record.
    float before = Volume();
    MixerVoice::SetVolume(v);
    // Compares what the mixer reports before and after, not v itself, so setting 0.5 twice in a
    // row adds at most one record.
    if (Volume() != before) calls.push_back({VoiceCall::Kind::Volume, NameOf(Clip()), Volume(), Pitch()});
}

void RecordingVoice::SetPitch(float p) {
    MixerVoice::SetPitch(p);
    calls.push_back({VoiceCall::Kind::Pitch, NameOf(Clip()), Volume(), Pitch()});
}

void RecordingVoice::SetLoop(bool on) {
    MixerVoice::SetLoop(on);
    calls.push_back({VoiceCall::Kind::Loop, NameOf(Clip()), Volume(), Pitch()});
}

void RecordingVoice::SetClip(ClipRef clip) {
    // The name is read first because the move below may leave clip empty.
    std::string name = NameOf(clip);
    MixerVoice::SetClip(std::move(clip));
    calls.push_back({VoiceCall::Kind::SetClip, name, Volume(), Pitch()});
}

void RecordingVoice::Play() {
    MixerVoice::Play();
    calls.push_back({VoiceCall::Kind::Play, NameOf(Clip()), Volume(), Pitch()});
}

void RecordingVoice::Pause() {
    MixerVoice::Pause();
    calls.push_back({VoiceCall::Kind::Pause, NameOf(Clip()), Volume(), Pitch()});
}

void RecordingVoice::PlayOneShot(const ClipRef& clip, float volume) {
    MixerVoice::PlayOneShot(clip, volume);
    // Records the one-shot's own clip and volume; Clip() and Volume() would describe the voice
    // instead.
    calls.push_back({VoiceCall::Kind::OneShot, NameOf(clip), volume, Pitch()});
}

std::vector<VoiceCall> RecordingVoice::OneShots() const {
    std::vector<VoiceCall> shots;
    for (const VoiceCall& c : calls)
        if (c.kind == VoiceCall::Kind::OneShot) shots.push_back(c);
    return shots;
}

RecordingVoice* HeadlessAudio::Voice(size_t index) const {
    const auto& all = VoicesUnlocked();
    // The cast holds only because NewVoice makes every voice a RecordingVoice.
    return index < all.size() ? static_cast<RecordingVoice*>(all[index].get()) : nullptr;
}

void HeadlessAudio::ClearCalls() {
    for (size_t i = 0; i < Voices(); ++i) Voice(i)->calls.clear();
}

std::shared_ptr<MixerVoice> HeadlessAudio::NewVoice(std::shared_ptr<std::mutex> voiceLock) {
    return std::make_shared<RecordingVoice>(std::move(voiceLock));
}

}  // namespace tarvane
