#ifndef KIV_ENGINE_DESCRIPTOR_H
#define KIV_ENGINE_DESCRIPTOR_H

// The acoustic data of this engine is a short text descriptor of "key = value" lines that
// names the recogniser backend and its model (engine/README.md describes the format).

#include <cstddef>
#include <string>

namespace kiv::engine {

enum class Backend { PocketSphinx, Scripted };

struct Descriptor {
  Backend backend = Backend::PocketSphinx;
  std::string model = "/usr/share/pocketsphinx/model/en-us/en-us";
  std::string dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
  std::string phoneModel = "/usr/share/pocketsphinx/model/en-us/en-us-phone.lm.bin";
  int sampleRate = 16000;
  std::string g2pLanguage = "es";
};

// False with a message naming the line and the problem when the text is not a descriptor.
bool parseDescriptor(const void* data, std::size_t size, Descriptor* descriptor, std::string* error);

// The text of a descriptor, as the tool writes it; parseDescriptor reads it back unchanged.
std::string formatDescriptor(const Descriptor& descriptor);

// False with a message when the model files a descriptor names are not there (the scripted
// backend needs none).
bool checkModelFiles(const Descriptor& descriptor, std::string* error);

}  // namespace kiv::engine

#endif
