#pragma once
// The collecting walk's work buffer: one flat array of entries for one walk, sized from a fixed
// budget of bytes. A measure with more selected events than the buffer holds keeps the rest as
// they were ("Not enough memory to edit measure!"). Tests make the budget small.
#include <cstddef>
#include <memory>

#include "transform/WorkEntry.h"

namespace velmora {

inline constexpr std::size_t kDefaultWorkBufferBytes = std::size_t{4} << 20;

// Bytes a walk may take for its buffer; setting 0 restores the default.
void SetWorkBufferBudget(std::size_t bytes);
std::size_t WorkBufferCapacity();  // whole entries in the budget, at least 1

struct WorkBuffer {
    std::unique_ptr<WorkEntry[]> Entries;  // null when the memory could not be had
    std::size_t Capacity = 0;
};
WorkBuffer AllocateWorkBuffer();

}  // namespace velmora
