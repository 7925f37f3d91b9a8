#ifndef KIV_ENGINE_TELEPHONE_BAND_H
#define KIV_ENGINE_TELEPHONE_BAND_H

// Telephone and other narrowband speech (sampled at 8 kHz) reaches a 16 kHz decoder resampled:
// nothing above 4 kHz but the faint dither. The acoustic model never heard such a gap; its
// upper filterbank bands then hold a level some 60 dB under the speech, which no training
// utterance had. Filling the gap with noise that follows the speech's level brings those
// bands back to what the model knows. Wideband speech is left exactly as it is.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv::engine {

// True when samples at sampleRate (above 8 kHz) carry next to no energy above the telephone
// band against the whole: kEmptyBandDb or less. Telephone recordings brought up to 16 kHz
// measure -80 to -87 dB (rounding noise alone); wideband speech, recorded or synthesised, -57 dB
// at the least (a voiced word such as "mano"), most of it -15 to -40 dB.
inline constexpr double kEmptyBandDb = -65.0;
bool isTelephoneBand(const std::int16_t* samples, std::size_t count, int sampleRate);

// Adds white noise above the telephone band to a telephone-band utterance, kGapFloorDb under its
// loudest 25 ms frame: a spectral floor such as a wideband microphone's own noise leaves. The
// same samples always get the same noise. Between -30 and -50 dB recorded telephone speech
// decoded alike; from -25 dB up, right answers lost their confidence.
inline constexpr double kGapFloorDb = -40.0;
void fillTelephoneGap(std::vector<std::int16_t>* samples, int sampleRate);

}  // namespace kiv::engine

#endif
