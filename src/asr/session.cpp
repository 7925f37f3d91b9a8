// The session record and the engine instance made from the acoustic data file.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "asr/adapter.h"
#include "asr/label_list.h"
#include "asr/result_set.h"
#include "platform/files.h"

namespace {

// An engine instance exists. Written only on the host's thread.
bool engineInitialized = false;

// The library path of a UTF-16 path, unit for unit; false when a unit does not fit in 8 bits
// (no path the library forms has one).
bool libraryPath(const char16_t* path, std::string* out) {
  if (path == nullptr) return false;
  for (const char16_t* p = path; *p != 0; ++p) {
    if (*p > 0xFF) return false;
    out->push_back(static_cast<char>(static_cast<unsigned char>(*p)));
  }
  return true;
}

}  // namespace

_ASRUserData* asrNewUserData() {
  auto* userData = new (std::nothrow) _ASRUserData{};
  if (userData == nullptr) return nullptr;
  userData->loopEnded = 1;
  userData->trailingSilence = kAsrDefaultTrailingSilence;
  userData->sensitivity = kAsrDefaultSensitivity;
  userData->accuracy = kAsrDefaultAccuracy;
  userData->absoluteThreshold = kAsrDefaultAbsoluteThreshold;
  userData->confidenceLevel = kAsrDefaultConfidenceLevel;
  return userData;
}

void asrDeleteUserData(_ASRUserData* userData) {
  if (userData == nullptr) return;
  kiv::asr::releaseResults(userData);
  kiv::asr::releaseLabelList(userData);
  std::free(userData->grammars);
  std::free(userData->acousticData);
  delete userData;
}

unsigned char* ReadFileToMem(const char16_t* path, std::int32_t* size) {
  std::string file;
  std::FILE* stream = libraryPath(path, &file) ? kiv::platform::openFile(file.c_str(), "rb") : nullptr;
  if (stream == nullptr) {
    asrLog("_ReadFileToMem", "Invalid file handle", kAsrError);
    return nullptr;
  }
  kiv::platform::FileAttributes attributes;
  const bool sized = kiv::platform::fileAttributes(file.c_str(), &attributes) && !attributes.directory &&
                     attributes.size <= 0x7FFFFFFFu;
  const std::size_t bytes = sized ? static_cast<std::size_t>(attributes.size) : 0;
  // One byte more than asked keeps an empty file from looking like a failed allocation.
  auto* buffer = sized ? static_cast<unsigned char*>(std::malloc(bytes + 1)) : nullptr;
  if (buffer == nullptr) {
    asrLog("_ReadFileToMem", "Could not allocate buffer.", kAsrError);
    std::fclose(stream);
    return nullptr;
  }
  if (std::fread(buffer, 1, bytes, stream) != bytes) {
    asrLog("_ReadFileToMem", "Could not read file.", kAsrError);
    std::fclose(stream);
    std::free(buffer);
    return nullptr;
  }
  std::fclose(stream);
  if (size != nullptr) *size = static_cast<std::int32_t>(bytes);
  return buffer;
}

bool asrInitialize(_ASRUserData* userData, const char16_t* acousticDataPath) {
  if (userData == nullptr) {
    asrLog("asrInitialize", "Invalid user data.", kAsrError);
    return false;
  }
  kiv::asr::releaseResults(userData);
  userData->breakRequested = 0;
  kiv::asr::releaseLabelList(userData);
  userData->listening = 1;

  userData->acousticData = ReadFileToMem(acousticDataPath, &userData->acousticDataSize);
  if (userData->acousticData == nullptr) {
    userData->acousticDataSize = 0;
    asrLog("asrInitialize", "Could not read acoustic data.", kAsrError);
    return false;
  }
  bool ok =
      asrCheckStatus(u"lhs_Initialize", lhs_Initialize(nullptr, userData->acousticData,
                                                       static_cast<std::uint32_t>(userData->acousticDataSize),
                                                       &userData->instance));
  if (ok) {
    ok = asrCheckStatus(u"lhs_GetFrequency", lhs_GetFrequency(userData->instance, &userData->frequency));
    // The instance reads the acoustic data for as long as it exists: end it before the data
    // goes.
    if (!ok) lhs_UnInitialize(&userData->instance);
  }
  if (!ok) {
    std::free(userData->acousticData);
    userData->acousticData = nullptr;
    userData->acousticDataSize = 0;
    return false;
  }
  engineInitialized = true;
  return true;
}

bool asrUnInitialize(_ASRUserData* userData) {
  if (userData == nullptr) return false;
  if (!asrCheckStatus(u"lhs_UnInitialize", lhs_UnInitialize(&userData->instance))) return false;
  std::free(userData->acousticData);
  userData->acousticData = nullptr;
  userData->acousticDataSize = 0;
  engineInitialized = false;
  return true;
}

bool asrIsInitialized() { return engineInitialized; }
