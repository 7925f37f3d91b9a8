#ifndef KIV_CONTENT_RECORD_MEMORY_H
#define KIV_CONTENT_RECORD_MEMORY_H

#include <cstddef>
#include <new>

// Memory for the records a dialog is made of. A load makes thousands of phrases, audio clips
// and help entries and a later one frees as many, so they come from the pool of equal blocks
// the table items use rather than the global heap. Each record is still made and destroyed
// on its own (new and delete), by the library and by the host alike.
namespace kiv::content {

// Throws std::bad_alloc when memory runs out, as a plain new does.
void* allocateRecord(std::size_t size);
void* allocateRecord(std::size_t size, const std::nothrow_t&) noexcept;
void releaseRecord(void* block, std::size_t size) noexcept;

}  // namespace kiv::content

#endif
