#pragma once

// The program's version, the one value that the splash, the information line and the about box show.
namespace common {

inline constexpr int kProgramMajorVersion = 2005;
inline constexpr int kProgramRevision = 5;

} // namespace common
