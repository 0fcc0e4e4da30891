#pragma once

// Pins what every test depends on: time zone, language, offscreen windows, default locale.
namespace testsupport {
void pinEnvironment();
} // namespace testsupport
