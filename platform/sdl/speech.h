// SPDX-License-Identifier: MIT
// The window's voice: speech-dispatcher, reached through libspeechd, which
// is loaded only when reading aloud is asked for (lapozo --speak), so the
// reader starts and reads on where neither the library nor the service is.
#ifndef LAPOZO_PLATFORM_SDL_SPEECH_H
#define LAPOZO_PLATFORM_SDL_SPEECH_H

#include <memory>
#include <string>

#include "platform/sdl/read_aloud.h"

namespace sdl_backend {

// An utterance came to its end. Called on the speech service's own thread:
// the callee must hand it to the window's thread.
using utterance_end = void (*)(int utterance);

// A connection to speech-dispatcher, or nullptr with the reason in why
// (the library missing, the service not starting, this build without it).
std::unique_ptr<voice> open_speech_dispatcher(utterance_end ended, std::string& why);

}  // namespace sdl_backend

#endif
