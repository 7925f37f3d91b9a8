/*
 * Keeps one start function, null until installed; a later install replaces it.
 */
#include "frame/recognizer_start.h"

namespace {

kiv::RecognizerStart g_start = nullptr;

}  // namespace

void kiv::setRecognizerStart(RecognizerStart start) { g_start = start; }

void kiv::startRecognizer() {
  if (g_start != nullptr) g_start();
}
