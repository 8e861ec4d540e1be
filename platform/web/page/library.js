// Emscripten helpers that SDL's Web Audio output calls from its inline JavaScript, which the linker
// cannot see: autoResumeAudioContext starts the sound at the player's first touch, click or key.
mergeInto(LibraryManager.library, {
  TarvaneSdlHelpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  TarvaneSdlHelpers: function () {},
});
