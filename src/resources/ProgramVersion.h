#pragma once
// The version both programs report.

namespace velmora {

inline constexpr const char* kProgramVersion = "0.1.0";

}  // namespace velmora
